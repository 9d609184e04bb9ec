// The simulator's protocol, checked from outside on a small fixture document: every command, its
// answer's shape, and its errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "simulator.h"

using nlohmann::json;

namespace {

// Also the base for the missing-art test, which changes only assetDir. The executable test passes
// the same two values as flags, --assets and --document.
sim::Options fixtureOptions() {
    sim::Options o;
    o.assetDir = QUOBY_SIM_FIXTURE_ASSETS;
    o.documentClass = "Doc";
    return o;
}

// Runs a simulator inside the test process. A failed start throws from the constructor, so a test
// stops there with the start error instead of sending commands to a simulator that never started.
// Each call sends one command and returns the parsed answer; a line break inside the answer fails
// the test, and an answer that is not JSON throws from json::parse.
struct Sim {
    sim::Simulator s;
    explicit Sim(sim::Options o = fixtureOptions()) : s(std::move(o)) {
        std::string error;
        if (!s.start(error)) throw std::runtime_error(error);
    }
    json operator()(const std::string& command) {
        std::string line = s.handle(command);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        return json::parse(line);
    }
};

}  // namespace

TEST(SimProtocol, GetReportsEveryFieldOfAClip) {
    Sim sim;
    json b = sim("get @doc.button");
    EXPECT_EQ(b["path"], "@doc.button");
    EXPECT_EQ(b["name"], "button");
    EXPECT_EQ(b["class"], "Button");
    EXPECT_EQ(b["frame"], 1);
    EXPECT_EQ(b["totalFrames"], 2);
    EXPECT_EQ(b["label"], "up");
    EXPECT_EQ(b["frameLabel"], "up");
    EXPECT_EQ(b["visible"], true);
    EXPECT_EQ(b["alpha"], 1);
    EXPECT_EQ(b["x"], 100);
    EXPECT_EQ(b["y"], 100);
    EXPECT_EQ(b["mouseEnabled"], true);
    EXPECT_EQ(b["mouseChildren"], true);
    // Asserted because the next lines index into the array. The left edge of about 99 and the
    // width of about 52 give the range 99 to 151 that the pointer test expects the button's centre
    // to lie in.
    ASSERT_EQ(b["bounds"].size(), 4u);
    EXPECT_NEAR(b["bounds"][0].get<double>(), 99, 1.5);
    EXPECT_NEAR(b["bounds"][2].get<double>(), 52, 2);
    ASSERT_EQ(b["children"].size(), 1u);
    EXPECT_NE(b["children"][0].get<std::string>().find("instance"), std::string::npos);
    EXPECT_FALSE(b.contains("text"));

    json t = sim("get @doc.caption");
    EXPECT_EQ(t["text"], "Score: 0");
    // The non-const operator[] gives null for an absent key too, so this holds whether the text
    // field reports null or leaves the key out.
    EXPECT_TRUE(t["mouseChildren"].is_null());
}

TEST(SimProtocol, GotoTickAndPlayFollowTheTimeline) {
    Sim sim;
    EXPECT_TRUE(sim("get @doc.*btnNext").contains("error"));   // the panel comes on frame 5
    EXPECT_EQ(sim("goto @doc mid"), json::object());
    json next = sim("get @doc.*btnNext");
    EXPECT_EQ(next["path"], "@doc.*btnNext");
    EXPECT_EQ(sim("get @doc.panel.btnNext")["name"], "btnNext");
    EXPECT_EQ(sim("get @doc")["playing"], false);

    // Three ticks from frame 1 end on frame 4, and at 25 frames a second each tick is 40 ms, hence
    // 120. Frame 4 still reports the label "start": "label" is the last one passed, while
    // "frameLabel" belongs to the frame itself.
    sim("goto @doc 1 play");
    json t = sim("tick 3");
    EXPECT_EQ(t["tick"], 3);
    EXPECT_EQ(t["ms"], 120);
    EXPECT_EQ(sim("get @doc")["frame"], 4);
    EXPECT_EQ(sim("get @doc")["label"], "start");
    sim("tick");
    EXPECT_EQ(sim("get @doc")["frameLabel"], "mid");
    EXPECT_EQ(sim("get @doc.panel")["frame"], 1);   // fresh at its own frame 1
    sim("goto @doc 5");                              // the frame it stands on: only stops it
    EXPECT_EQ(sim("get @doc")["playing"], false);
    // The document is stopped on frame 5, but the panel inside it has its own timeline and keeps
    // running, so these ticks carry it on to its "middle" label.
    sim("tick 13");
    EXPECT_EQ(sim("get @doc.panel")["label"], "middle");
}

TEST(SimProtocol, PointerCommandsNameTheirTargetAndPath) {
    Sim sim;
    // The point comes from the simulator's own answer, so the pointer checks below do not depend
    // on the exact size of the fixture's button.
    json c = sim("center @doc.button");
    double x = c["x"], y = c["y"];
    EXPECT_GT(x, 99);
    EXPECT_LT(x, 151);
    for (const char* cmd : {"down", "up", "move", "click"}) {
        json a = sim(std::string(cmd) + " " + std::to_string(x) + " " + std::to_string(y));
        EXPECT_EQ(a["target"], "button") << cmd;
        EXPECT_EQ(a["path"], "@doc.button") << cmd;
    }
    // A drawing counts as the clip that holds it: the document itself.
    json z = sim("down 620 320");
    EXPECT_EQ(z["target"], "root1");
    EXPECT_EQ(z["path"], "@doc");
    sim("goto @doc mid");
    // The "*" finds btnNext at any depth. The click then answers with the full path through the
    // panel, whereas "get" repeats the path it was asked for.
    json n = sim("center @doc.*btnNext");
    json a = sim("click " + n["x"].dump() + " " + n["y"].dump());
    EXPECT_EQ(a["path"], "@doc.panel.btnNext");
}

TEST(SimProtocol, ReportsOfStateSoundsLinksLogPortingAndDialog) {
    Sim sim;
    json st = sim("state");
    for (const char* k : {"screen", "pauseShown", "systemPointer", "level"}) EXPECT_TRUE(st.contains(k)) << k;
    json so = sim("sounds");
    for (const char* k : {"musicMaster", "soundMaster", "globalVolume", "currentMusic", "channels", "events"})
        EXPECT_TRUE(so.contains(k)) << k;
    EXPECT_EQ(sim("links")["opened"], json::array());
    json lg = sim("log");
    EXPECT_TRUE(lg["lines"].is_array());
    json po = sim("porting");
    EXPECT_EQ(po["frameRate"], 25);
    EXPECT_TRUE(po["calls"].is_array());
    EXPECT_EQ(sim("dialog")["open"], false);
    EXPECT_TRUE(sim("dialog 0").contains("error"));   // nothing to answer
    for (const char* cmd : {"key back", "key home", "deactivate", "activate", "network off", "network on"})
        EXPECT_EQ(sim(cmd), json::object()) << cmd;
}

TEST(SimProtocol, ScreenshotWritesAPictureOfTheStage) {
    Sim sim;
    std::string file = ::testing::TempDir() + "/sim_shot.png";
    // A picture left by an earlier run would let the signature check pass without anything being
    // written.
    std::remove(file.c_str());
    EXPECT_EQ(sim("screenshot " + file)["file"], file);
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // The letters stand at bytes 1 to 3 of a PNG signature, after a non-ASCII byte. The buffer
    // starts zeroed, so a file that could not be read fails the comparison.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_TRUE(sim("screenshot /nonexistent-dir/x.png").contains("error"));
}

// A screenshot goes to a new file beside its target and is renamed over it: a write that cannot
// be made leaves whatever was there as it was, and only a regular file is ever replaced.
TEST(SimProtocol, AFailedScreenshotDestroysNothing) {
    Sim sim;
    // The process id keeps test processes running at the same time out of each other's directory.
    const std::string dir = ::testing::TempDir() + "/quoby_shots_" + std::to_string(getpid());
    ASSERT_EQ(::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str()), 0);
    const std::string old = dir + "/old.png";
    { std::ofstream(old) << "the old picture"; }
    // The old picture itself stays writable, so code that opened it directly and wrote into it
    // would succeed here and lose the old content. Only the way through a new file fails.
    ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);   // no new file can be made beside it
    const bool root = ::geteuid() == 0;       // root writes anyway: then the write must succeed whole
    // Write permission is put back right after this command, before any check, because the pipe
    // below must be created in the directory and the cleanup must be able to empty it.
    json a = sim("screenshot " + old);
    ::chmod(dir.c_str(), 0700);
    std::string now;
    {
        std::ifstream in(old, std::ios::binary);
        // One line is enough for both outcomes: the old text has no line break, and a PNG
        // signature holds its letters before its first one.
        std::getline(in, now);
    }
    if (!root) {
        EXPECT_TRUE(a.contains("error")) << a.dump();
        EXPECT_EQ(now, "the old picture");
    } else {
        EXPECT_EQ(now.substr(1, 3), "PNG");
    }
    // Not regular files: refused, left alone.
    const std::string fifo = dir + "/pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for writing blocks while nobody reads it, so a simulator that opened its
    // target before looking at its type would hang here. The stat afterwards shows that no target
    // was removed or replaced by a regular file.
    for (const std::string& target : {fifo, dir, std::string("/dev/null")}) {
        json b = sim("screenshot " + target);
        EXPECT_TRUE(b.contains("error")) << target;
        struct stat st {};
        EXPECT_EQ(::stat(target.c_str(), &st), 0) << target;
        EXPECT_FALSE(S_ISREG(st.st_mode)) << target;
    }
    // Nothing is left beside the targets.
    int files = 0;
    // Only old.png counts, as the pipe is not a regular file. A temporary file left behind would
    // make it 2.
    for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    ::system(("rm -rf " + dir).c_str());
}

TEST(SimProtocol, BadCommandsAnswerAnErrorAndTheSimulatorGoesOn) {
    Sim sim;
    // Several entries sit just outside a limit: 801 and 481 are one past the 800 by 480 stage, and
    // frames count from 1, so "goto @doc 0" is refused.
    const char* bad[] = {
        "",                        // empty
        "fly",                     // unknown command
        "tick -1", "tick 2.5", "tick x", "tick 1 2", "tick 999999999999",
        "down", "down 10", "down a b", "down 10 10 10", "click 801 10", "move -1 5", "up 10 481",
        "down nan 5", "down inf 5",
        "get", "get doc", "get @nowhere", "get @doc.ghost", "get @doc..button", "get @doc.button.inner",
        "get @level", "get @pause.x",
        "center @doc.ghost", "center",
        "goto @doc", "goto @doc 0", "goto @doc 11", "goto @doc nolabel", "goto @doc 2 jump",
        "goto @doc.caption 1",     // not a clip
        "state now", "sounds 1", "quit now", "key", "key up", "network", "network maybe", "dialog x", "screenshot",
    };
    for (const char* cmd : bad) {
        json a = sim(cmd);
        EXPECT_TRUE(a.contains("error")) << "'" << cmd << "' gave " << a.dump();
    }
    // The answer is 1 because none of the refused tick commands moved the clock, not even "tick 1
    // 2", which begins with a usable number.
    EXPECT_EQ(sim("tick")["tick"], 1);   // still alive and counting
}

// Whatever comes in, the answer is one line of valid UTF-8 JSON; numbers are read one way
// (decimal with an optional exponent, never hex); commands without arguments take none.
TEST(SimProtocol, EveryLineGetsValidJsonAndNumbersReadOneWay) {
    Sim sim;
    // "ok" tells whether the command is accepted, that is, answered without "error". Valid JSON is
    // demanded of every case, refused or not.
    struct Case {
        std::string line;
        bool ok;
    };
    // "1e300" reads as a number but is far over the tick limit, while the tiny "1e-320" must not
    // be refused as out of range. The last case passes its length, 14, because its zero byte would
    // otherwise end the string early.
    const Case cases[] = {
        {"quit now", false},
        {"activate 1", false},
        {"log x", false},
        {"tick 0x10", false},
        {"tick 1e3", true},
        {"tick 10.0", true},
        {"tick 1000001", false},
        {"tick 1e300", false},
        {"down 0x10 5", false},
        {"down 0x1p3 5", false},
        {"down 1e-320 5", true},
        {"down 10e-1 2.5E+1", true},
        {"down .5 5.", true},
        {"down 1e 5", false},
        {"down - 5", false},
        {"down +5 5", true},
        {"down 5,5 5", false},
        {"dialog 0x0", false},
        {"get @doc.\xff\xfe", false},
        {"fly \xc3\x28 \xed\xa0\x80 \xf4\x90\x80\x80 \xc0\xaf", false},
        {std::string("get @doc.a\x01\x7f\0b", 14), false},
    };
    for (const Case& c : cases) {
        // Calls handle directly: json::accept returns false on a bad answer, so the failure can
        // print the line, where Sim's own call would throw while parsing.
        std::string line = sim.s.handle(c.line);
        ASSERT_TRUE(json::accept(line)) << "'" << c.line << "' gave " << line;   // also checks UTF-8
        json a = json::parse(line);
        EXPECT_EQ(!a.contains("error"), c.ok) << "'" << c.line << "' gave " << line;
    }
    // The bad bytes come back as text that names them.
    std::string answer = json::parse(sim.s.handle("\xff\x01" "fly"))["error"];
    // Looks for the four characters backslash, x, f, f, not for the byte. The input literal is
    // split in two because "\x01f" would be read as a single hex escape.
    EXPECT_NE(answer.find("\\xff"), std::string::npos) << answer;
    // "quit now" was among the cases; being refused, it must not have ended the session.
    EXPECT_FALSE(sim.s.quitRequested());
}

TEST(SimProtocol, CommandLineFlagsAreChecked) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // "2014-02-30" has the right form but is no real day, so the calendar is checked as well as
    // the pattern. Zero channels is a valid setting.
    const Case cases[] = {
        {{"--seed", "42"}, true},
        {{"--seed", "-3"}, false},
        {{"--date", "2014-10-16"}, true},
        {{"--date", "2014-02-30"}, false},
        {{"--date", "16.10.2014"}, false},
        {{"--utc-date", "2014-10-15"}, true},
        {{"--screen", "2048x1536"}, true},
        {{"--screen", "2048"}, false},
        {{"--channels", "0"}, true},
        {{"--channels", "many"}, false},
        {{"--lang", "zh"}, true},
        {{"--system", "iPhone OS 7.0"}, true},
        {{"--seed"}, false},
        {{"--frobnicate"}, false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = sim::parseArgs(c.args, error);
        EXPECT_EQ(o.has_value(), c.ok) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
        }
    }
    std::string error;
    // Help gives no options either, but leaves the error empty, which is how a caller tells it
    // from a bad flag.
    EXPECT_FALSE(sim::parseArgs({"--help"}, error).has_value());
    EXPECT_TRUE(error.empty());
}

TEST(SimProtocol, TheExecutableAnswersEveryLineWithOneJsonLine) {
    // Through a real pipe, with garbage in between.
    std::string script = ::testing::TempDir() + "/sim_script.txt";
    {
        std::ofstream out(script);
        // Eight answers are due: tick, the empty line, the garbage, get, click, state, sounds and
        // quit. The final tick must get none.
        out << "tick 2\n\n\x01\x02 garbage\nget @doc.button\nclick 120 120\nstate\nsounds\nquit\ntick\n";
    }
    std::string cmd = std::string(QUOBY_SIM_EXE) + " --assets " + QUOBY_SIM_FIXTURE_ASSETS + " --document Doc < " +
                      script;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> lines;
    // An answer longer than this buffer would be split by fgets and counted as two lines.
    char buf[65536];
    while (fgets(buf, sizeof buf, p)) lines.emplace_back(buf);
    // pclose waits for the simulator to end and returns its wait status, from which WEXITSTATUS
    // takes the exit code.
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(lines.size(), 8u);   // nothing after quit
    for (const auto& l : lines) EXPECT_TRUE(json::accept(l)) << l;
    EXPECT_EQ(json::parse(lines[0])["tick"], 2);
    EXPECT_TRUE(json::parse(lines[1]).contains("error"));
    EXPECT_TRUE(json::parse(lines[2]).contains("error"));
    EXPECT_EQ(json::parse(lines[3])["name"], "button");
}

// Input is bounded: a line over 1 MiB is refused, read no further than its newline, with an error
// that quotes its start only; a line of more words than any command takes is refused before it is
// looked at; errors quote long words by their start; and the next line is read as usual.
TEST(SimProtocol, OverLongLinesAndWordsAreRefusedShortly) {
    Sim sim;
    const std::string mib(sim::kMaxLineBytes, 'x');
    std::string words;
    while (words.size() + 2 <= sim::kMaxLineBytes) words += "a ";
    struct Case {
        const char* what;
        std::string line;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"1 MiB, one word", mib, "unknown command \"xxxx"},
        {"a byte over 1 MiB", mib + "x", "a command line may have 1048576 bytes"},
        {"1 MiB of one-letter words", words, "no command takes more than 15 arguments"},
        {"a huge number", "tick " + std::string(sim::kMaxLineBytes - 5, '9'), "tick takes a whole number"},
        {"a huge path", "get @doc." + std::string(100000, 'q'), "no object \"qqq"},
        {"huge bytes that are no UTF-8", "\xff\xfe" + std::string(100000, '\xc3'), "unknown command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string answer = sim.s.handle(c.line);
        ASSERT_TRUE(json::accept(answer)) << answer.substr(0, 300);
        std::string e = json::parse(answer).value("error", "");
        EXPECT_NE(e.find(c.says), std::string::npos) << e;
        // An error's text has at most 256 bytes (a byte that is no UTF-8 reads as the 4 of \xNN).
        EXPECT_LE(e.size(), 4 * sim::kMaxErrorBytes + 3) << e;
        EXPECT_LT(answer.size(), 5 * sim::kMaxErrorBytes + 40) << answer;
    }
    EXPECT_EQ(sim("tick 2")["tick"], 2) << "the simulator goes on";

    // The reader keeps at most 1 MiB of a line and drops the rest up to its newline.
    std::istringstream in("tick 1\n" + std::string(3 * sim::kMaxLineBytes, 'y') + "\nstate\nlast");
    std::string line;
    bool overLong = true;
    ASSERT_TRUE(sim::readCommandLine(in, line, overLong));
    EXPECT_EQ(line, "tick 1");
    EXPECT_FALSE(overLong);
    ASSERT_TRUE(sim::readCommandLine(in, line, overLong));
    EXPECT_TRUE(overLong);
    EXPECT_EQ(line.size(), sim::kMaxLineBytes);
    ASSERT_TRUE(sim::readCommandLine(in, line, overLong));
    EXPECT_EQ(line, "state");
    EXPECT_FALSE(overLong);
    ASSERT_TRUE(sim::readCommandLine(in, line, overLong)) << "a last line without its newline";
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(sim::readCommandLine(in, line, overLong));

    // Through the executable: one short answer for the long line, then on as before.
    std::string script = ::testing::TempDir() + "/sim_long_line.txt";
    {
        std::ofstream out(script, std::ios::binary);
        out << "tick 2\n" << std::string(5 * sim::kMaxLineBytes, 'z') << "\nstate\n";
    }
    std::string cmd = std::string(QUOBY_SIM_EXE) + " --assets " + QUOBY_SIM_FIXTURE_ASSETS + " --document Doc < " +
                      script;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> lines;
    char buf[65536];
    while (fgets(buf, sizeof buf, p)) lines.emplace_back(buf);
    pclose(p);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("a command line may have 1048576 bytes"), std::string::npos) << lines[1];
    EXPECT_LT(lines[1].size(), 300u);
    EXPECT_TRUE(json::parse(lines[2]).contains("screen"));
}

TEST(SimProtocol, MissingArtIsAClearErrorAtStart) {
    sim::Options o = fixtureOptions();
    o.assetDir = ::testing::TempDir() + "/no-such-assets";
    // Built without the Sim wrapper, whose constructor would throw on the very failure this test
    // wants to look at.
    sim::Simulator s(o);
    std::string error;
    EXPECT_FALSE(s.start(error));
    EXPECT_NE(error.find("no-such-assets"), std::string::npos) << error;
}
