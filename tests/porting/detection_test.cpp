// Platform detection, stage set-up, the iOS ad start date, the status line, and the singletons'
// rules, through the simulator.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <stdexcept>

#include "game/porting/AndroidAdBridge.h"
#include "game/porting/BackKeyHandler.h"
#include "game/porting/EventBroadcaster.h"
#include "game/porting/PlatformServices.h"
#include "support/sim_driver.h"

using nlohmann::json;
using simtest::SimDriver;

namespace {

// Each flag and its value are separate entries, as in an argument list. Tests hold the returned
// driver for as long as they need its run.
SimDriver startWith(const std::vector<std::string>& flags) { return SimDriver(simtest::options(flags)); }

// Counts recorded calls to one service. An empty call name matches every call of that service, so
// a result of 0 then means the service was not touched at all.
int countCalls(const json& porting, const std::string& service, const std::string& call = "") {
    int n = 0;
    for (const auto& c : porting["calls"])
        if (c["service"] == service && (call.empty() || c["call"] == call)) ++n;
    return n;
}

// Compares whole lines, so a message that merely contains the text does not count.
int countLines(const json& log, const std::string& line) {
    int n = 0;
    for (const auto& l : log["lines"])
        if (l == line) ++n;
    return n;
}

// One simulated system name followed by what start-up must make of it.
struct DetectionRow {
    const char* system;
    bool forAndroid;
    const char* devicetype;   // nullptr: not set
    bool backKey;
    // False for the rows whose stage must keep its defaults: Windows 8, Mac OS 10.9.2 and iPhone
    // Windows.
    bool stageSetUp;
};

// GoogleTest finds this overload through the argument's namespace and uses it to name the row in
// its output, instead of dumping the struct's bytes.
void PrintTo(const DetectionRow& row, std::ostream* os) { *os << '"' << row.system << '"'; }

class Detection : public ::testing::TestWithParam<DetectionRow> {};

TEST_P(Detection, SetsThePlatformTheHandlerAndTheStage) {
    const DetectionRow& row = GetParam();
    // The date lies after the 16 October 2014 start date, so the ad delay plays no part in these
    // rows.
    SimDriver d = startWith({"--system", row.system, "--date", "2015-03-01"});
    json p = d.cmd("porting");
    json f = p["fields"];
    EXPECT_EQ(f["isForAndroid"], row.forAndroid);
    // A null pointer in the row stands for a JSON null in the answer. It needs its own branch
    // because the two cannot be compared directly.
    if (row.devicetype) {
        EXPECT_EQ(f["_devicetype"], row.devicetype);
    } else {
        EXPECT_TRUE(f["_devicetype"].is_null());
    }

    EXPECT_EQ(f["backKeyHandler"], row.backKey);
    if (row.backKey) {
        EXPECT_EQ(f["initialised"], true);
    }
    // The handler logs this line when it adds its quit listener, so one line means one
    // registration, and none means the handler was not started.
    EXPECT_EQ(countLines(d.cmd("log"), "quit game listener added..."), row.backKey ? 1 : 0);

    EXPECT_EQ(f["scaleMode"], row.stageSetUp ? "exactFit" : "showAll");
    EXPECT_EQ(f["quality"], row.stageSetUp ? "medium" : "high");
    // Only iOS locks the orientation, when it sets the stage up at all.
    EXPECT_EQ(f["autoOrients"], !(row.stageSetUp && !row.forAndroid));
    // iOS sets the stage up once in detection and once more when its ads start.
    int setUps = !row.stageSetUp ? 0 : row.forAndroid ? 1 : 2;
    // By this rule iPad OS 8.1 expects 2 calls, Linux 1, and Windows 8 and iPhone Windows 0.
    EXPECT_EQ(countCalls(p, "app", "setScaleMode"), setUps);

    // Start-up: Android asks for its banner, iOS starts watching the network, a desktop asks
    // for nothing.
    bool android = row.forAndroid && row.stageSetUp;
    // Windows 8 has forAndroid true but no stage set-up, so it must not ask for a banner. The
    // forAndroid flag alone is not enough here.
    EXPECT_EQ(countCalls(p, "androidAds", "showBanner"), android ? 1 : 0);
    // This depends on forAndroid alone: iPhone Windows still starts watching the network although
    // its stage is left as it is.
    EXPECT_EQ(countCalls(p, "reachability", "start"), row.forAndroid ? 0 : 1);
    // No network command has been sent yet, so ad mediation must still be untouched on every
    // system.
    EXPECT_EQ(countCalls(p, "adMediation"), 0);
    if (!row.forAndroid) {
        // The parts of the start date are kept as text, hence the quoted numbers.
        EXPECT_EQ(f["assign_year"], "2014");
        EXPECT_EQ(f["assign_month"], "10");
        EXPECT_EQ(f["assign_date"], "16");
        EXPECT_EQ(f["_relPos"], 2);
    } else {
        // The start date is set only on the iOS path. Elsewhere the field stays unset and is
        // reported as null.
        EXPECT_TRUE(f["assign_year"].is_null());
    }
}

// The upper-case rows check that letter case does not matter. The Windows and Mac rows expect
// forAndroid to be true, so that flag really means "not iOS", and code that needs a phone must
// look further.
INSTANTIATE_TEST_SUITE_P(
    Systems, Detection,
    ::testing::Values(DetectionRow{"iPad OS 8.1", false, "iPad", false, true},
                      DetectionRow{"iPhone OS 8.1", false, "iPhone", false, true},
                      DetectionRow{"IPAD", false, "iPad", false, true},
                      DetectionRow{"Linux 3.4.0 Android", true, nullptr, true, true},
                      DetectionRow{"LINUX", true, nullptr, true, true},
                      DetectionRow{"Windows 8", true, nullptr, true, false},
                      DetectionRow{"Mac OS 10.9.2", true, nullptr, true, false},
                      // Both "ip" and "linux": the iOS test comes first.
                      DetectionRow{"iPhone Linux", false, "iPhone", false, true},
                      // iOS, but "win" keeps the stage as it is.
                      DetectionRow{"iPhone Windows", false, "iPhone", false, false}));

// Start-up has already begun the handler. Two more reads and a direct init() give it three chances
// to register again, and the listener counts must stay at one.
TEST(Detection, RepeatedReadsStartTheBackKeyHandlerOnce) {
    SimDriver d = startWith({"--system", "Linux"});
    game::PlatformServices& ps = game::PlatformServices::getIns();
    EXPECT_TRUE(ps.isForAndroid());
    EXPECT_TRUE(ps.isForAndroid());
    game::BackKeyHandler::getIns().init();
    json f = d.cmd("porting")["fields"];
    EXPECT_EQ(f["keyListeners"], 1);
    EXPECT_EQ(f["busListeners"]["QUIT"], 1);
    EXPECT_EQ(countLines(d.cmd("log"), "quit game listener added..."), 1);
    // One Back key, one dialog.
    d.cmd("key back");
    // A second registration would show here as two dialogs for a single key press.
    EXPECT_EQ(countCalls(d.cmd("porting"), "dialogs", "showMultipleChoice"), 1);
}

// The screen is given in portrait, 750 wide and 1334 high. The landscape stage must report the
// longer side as its width.
TEST(Screen, LandscapeStageSwapsTheScreenSides) {
    SimDriver d = startWith({"--system", "iPhone OS 8", "--screen", "750x1334"});
    json f = d.cmd("porting")["fields"];
    EXPECT_EQ(f["_landscapeMode"], true);
    EXPECT_EQ(f["_screenW"], 1334);
    EXPECT_EQ(f["_screenH"], 750);
}

// ---- the iOS ad start date ----

struct DateRow {
    // Passed as --date, the day the device's own calendar shows.
    const char* local;
    // Passed as --utc-date. It differs from the local day only in the first two rows.
    const char* utc;
    bool delayed;
};

void PrintTo(const DateRow& row, std::ostream* os) { *os << "local " << row.local << ", UTC " << row.utc; }

class StartDate : public ::testing::TestWithParam<DateRow> {};

// The gate reads the local calendar, whatever UTC says.
TEST_P(StartDate, HoldsAdsBackBeforeSixteenOctober2014ByTheLocalDate) {
    const DateRow& row = GetParam();
    SimDriver d = startWith({"--system", "iPhone OS 8", "--date", row.local, "--utc-date", row.utc});
    EXPECT_EQ(d.cmd("porting")["fields"]["_delay_AD"], row.delayed);
}

// The first two rows put local and UTC on opposite sides of the start date, so reading UTC would
// fail both. The others catch a comparison made part by part: 2013-12-31 has a later month and day
// but an earlier year, 2014-09-30 a later day but an earlier month, and 2015-01-01 a smaller month
// and day but a later year.
INSTANTIATE_TEST_SUITE_P(Days, StartDate,
                         ::testing::Values(DateRow{"2014-10-15", "2014-10-16", true},
                                           DateRow{"2014-10-16", "2014-10-15", false},
                                           DateRow{"2014-10-17", "2014-10-17", false},
                                           DateRow{"2013-12-31", "2013-12-31", true},
                                           DateRow{"2014-09-30", "2014-09-30", true},
                                           DateRow{"2015-01-01", "2015-01-01", false},
                                           DateRow{"2026-12-23", "2026-12-23", false}));

TEST(StartDate, BadDatesFailWithTheirMessageAndStoreNothing) {
    // Start-up stores the regular start date, 2014-10-16, which is what each rejected call below
    // must leave in place.
    SimDriver d = startWith({"--system", "iPhone OS 8", "--date", "2015-01-01"});
    game::PlatformServices& ps = game::PlatformServices::getIns();
    const std::string year = "现在已经是2014年了 (#‵′)凸";
    const std::string month = "月份哪能小于1或者大于12？耍我呢？(#‵′)凸";
    const std::string day = "日期哪能小于1或者大于31？(#‵′)凸";
    struct Case {
        int y, m, dd;
        // A reference, so the three message strings above must outlive the cases.
        const std::string& message;
    };
    // Some cases are wrong in more than one part, which fixes the order of the checks: 2013-13-0
    // must complain about the year, and 2014-13-0 about the month.
    for (const Case& c : {Case{2013, 10, 16, year}, Case{2013, 13, 0, year}, Case{2014, 0, 1, month},
                          Case{2014, 13, 1, month}, Case{2014, 13, 0, month}, Case{2014, 1, 0, day},
                          Case{2014, 1, 32, day}}) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.dd));
        try {
            ps.show_ad_at(c.y, c.m, c.dd);
            // Reached only if nothing was thrown. It records a failure without leaving the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        // Checked after each rejected call: all parts must be validated before any is stored, or a
        // bad day could leave a new month behind.
        EXPECT_EQ(ps.assign_year, "2014");
        EXPECT_EQ(ps.assign_month, "10");
        EXPECT_EQ(ps.assign_date, "16");
    }
    // Only 1 to 31 is tested, not the calendar; single digits get their "0".
    EXPECT_NO_THROW(ps.show_ad_at(2014, 2, 31));
    ps.show_ad_at(2014, 3, 5);
    // Read after the second valid call, so the fields show 5 March and not the 31 February
    // accepted just before.
    json f = d.cmd("porting")["fields"];
    EXPECT_EQ(f["assign_month"], "03");
    EXPECT_EQ(f["assign_date"], "05");
}

TEST(StartDate, OnceSetTheDelayStays) {
    SimDriver d = startWith({"--system", "iPhone OS 8", "--date", "2014-10-15"});
    game::PlatformServices& ps = game::PlatformServices::getIns();
    // The rest means nothing unless the delay is on to begin with, so the test stops here
    // otherwise.
    ASSERT_TRUE(ps._delay_AD);
    // The new start date is long past on 15 October 2014. Judged afresh, the delay would be off,
    // yet the flag must keep its earlier value.
    ps.show_ad_at(2014, 1, 1);
    EXPECT_TRUE(ps._delay_AD);
}

// ---- the status line ----

TEST(StatusLine, IsTheLastMessageUntilAnIphone5ScreenFreezesIt) {
    {
        // The inner block ends this run before the next driver is created.
        SimDriver d = startWith({"--system", "Linux"});
        EXPECT_EQ(d.cmd("log")["status"], "quit game listener added...");
        game::PlatformServices::getIns().log("hello");
        EXPECT_EQ(d.cmd("log")["status"], "hello");
    }
    // Both orientations of the same screen must be recognised.
    for (const char* screen : {"640x1136", "1136x640"}) {
        SCOPED_TRACE(screen);
        SimDriver d = startWith({"--system", "iPhone OS 8", "--screen", screen, "--date", "2015-01-01"});
        EXPECT_EQ(d.cmd("porting")["fields"]["_freezeLog"], true);
        EXPECT_EQ(d.cmd("log")["status"], "isIphone5----------");
        d.cmd("network on");   // the relay logs, and nothing shows
        game::PlatformServices::getIns().log("later");
        json log = d.cmd("log");
        EXPECT_EQ(log["status"], "isIphone5----------");
        // The log must contain the freezing message itself once, while whatever is logged after it
        // is dropped from the lines as well as from the status.
        EXPECT_EQ(countLines(log, "isIphone5----------"), 1);
        EXPECT_EQ(countLines(log, "later"), 0);
        EXPECT_EQ(countLines(log, "network available"), 0);
    }
    // Screens with the same number of pixels are other phones.
    SimDriver d = startWith({"--system", "iPhone OS 8", "--screen", "1280x568"});
    // 1280 x 568 and 640 x 1136 both make 727,040 pixels, so a test by area would wrongly freeze
    // this one.
    EXPECT_EQ(d.cmd("porting")["fields"]["_freezeLog"], false);
}

// The flags as the command line gives them, through the executable.
TEST(Executable, AnswersThePortingCommandsForTheSystemAndDateGiven) {
    // The doubled backslashes leave \n for the shell's printf to turn into line ends, which gives
    // the simulator four commands, one a line.
    std::string command = std::string("printf 'network on\\ntick 200\\nporting\\nlog\\n' | '") + QUOBY_SIM_EXE +
                          "' --assets '" + QUOBY_TEST_ASSETS +
                          "' --system 'iPad OS 8.1' --date 2014-10-15 --utc-date 2014-10-16 --screen 2048x1536";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    // The status is that of the last program in the pipeline, the simulator. Zero means it ended
    // normally once its input ran out.
    ASSERT_EQ(pclose(pipe), 0);
    std::vector<json> answers;
    size_t start = 0;
    // Each answer is one line of JSON. Text after the last line end would not be parsed.
    for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
        answers.push_back(json::parse(out.substr(start, nl - start)));
    // One answer per command, in order: index 2 is the porting answer and index 3 the log.
    ASSERT_EQ(answers.size(), 4u);
    json f = answers[2]["fields"];
    EXPECT_EQ(f["_devicetype"], "iPad");
    // The local day is the 15th while UTC is already the 16th, so both date flags must have
    // reached the program for this to hold.
    EXPECT_EQ(f["_delay_AD"], true);
    EXPECT_EQ(f["_ad_x"], 148);
    EXPECT_EQ(countCalls(answers[2], "adMediation", "setupBanner"), 1);
    EXPECT_EQ(countCalls(answers[2], "adMediation", "showInterstitial"), 0);
    // A 2048x1536 screen does not freeze the log, so the network message shows.
    EXPECT_EQ(answers[3]["status"], "network available");
}

// ---- singletons and runs ----

TEST(Singletons, ASecondConstructionFailsAndLeavesTheInstance) {
    SimDriver d = startWith({"--system", "Linux"});
    // Only std::logic_error is caught. An exception of an unrelated type leaves the lambda and
    // fails the test.
    auto expectError = [](auto construct, const std::string& message) {
        try {
            construct();
            ADD_FAILURE() << "no error for " << message;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(e.what(), message);
        }
    };
    // Addresses taken before the failed constructions are compared afterwards, to show that none
    // of them replaced the registered instance.
    game::PlatformServices* ps = &game::PlatformServices::getIns();
    game::BackKeyHandler* bk = &game::BackKeyHandler::getIns();
    game::EventBroadcaster* bus = &game::EventBroadcaster::getIns();
    game::AndroidAdBridge* bridge = &game::AndroidAdBridge::getInstance();
    expectError([] { game::PlatformServices second; }, "PlatformServices ins exists already");
    expectError([] { game::BackKeyHandler second; }, "BackKeyHandler ins exists already");
    expectError([] { game::EventBroadcaster second; }, "EventBroadcaster ins exists already");
    expectError([] { game::AndroidAdBridge second; }, "AndroidAdBridge ins exists already");
    EXPECT_EQ(&game::PlatformServices::getIns(), ps);
    EXPECT_EQ(&game::BackKeyHandler::getIns(), bk);
    EXPECT_EQ(&game::EventBroadcaster::getIns(), bus);
    EXPECT_EQ(&game::AndroidAdBridge::getInstance(), bridge);
    // The failed handler registered nothing: one Home key, one pause notice.
    int paused = 0;
    // Added after the failed constructions, so the count covers only the key press below.
    bus->addEventListener(game::GlobalEvent::GAME_PAUSED, [&](const game::GlobalEvent&) { ++paused; });
    d.cmd("key home");
    EXPECT_EQ(paused, 1);
}

TEST(Singletons, EachRuntimeStartsAFreshPortingLayer) {
    {
        SimDriver android = startWith({"--system", "Linux"});
        // Leaves a recorded dialog behind, which must not turn up in the next run's calls.
        android.cmd("key back");
        EXPECT_EQ(android.cmd("porting")["fields"]["backKeyHandler"], true);
    }
    SimDriver ios = startWith({"--system", "iPhone OS 8"});
    json p = ios.cmd("porting");
    EXPECT_EQ(p["fields"]["backKeyHandler"], false);
    EXPECT_EQ(p["fields"]["isForAndroid"], false);
    EXPECT_EQ(countCalls(p, "dialogs"), 0);
    EXPECT_EQ(countCalls(p, "androidAds"), 0);
    // The Linux run had logged its quit listener line, so an empty status shows that the log
    // started anew too.
    EXPECT_EQ(ios.cmd("log")["status"], "");
}

TEST(Singletons, WithoutAStageThePlatformQuestionsFailClearly) {
    // No simulator is alive here, so the porting layer has no stage.
    EXPECT_THROW(game::PlatformServices::getIns().isForAndroid(), std::logic_error);
    // The bus needs no stage.
    int heard = 0;
    // The listener is registered for "x" only, so the "y" event below must pass it by and the
    // count stay at 1.
    game::EventBroadcaster::getIns().addEventListener("x", [&](const game::GlobalEvent&) { ++heard; });
    game::EventBroadcaster::getIns().dispatchEvent(game::GlobalEvent("x"));
    game::EventBroadcaster::getIns().dispatchEvent(game::GlobalEvent("y"));
    EXPECT_EQ(heard, 1);
}

}  // namespace
