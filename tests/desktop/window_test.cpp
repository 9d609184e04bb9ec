// The desktop game as a player meets it: a real window under Xvfb, a frame read back from the
// screen, a click through SDL's event queue; and the ways it refuses to start.
#include <gtest/gtest.h>

#ifdef QUOBY_DESKTOP_EXE

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>

#include "engine/image.h"
#include "engine/integrity.h"
#include "engine/library_io.h"
#include "engine/sound_file.h"
#include "stage_view.h"
#include "support/damaged_assets.h"
#include "support/sim_driver.h"
#include "support/test_library.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;   // exit status; -1 when killed or not started
    std::string output;   // standard output and error together
};

std::optional<std::string> onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        fs::path candidate = fs::path(all.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

// Runs a program (no shell) with some variables set (a value) or removed (nullopt); kills its
// whole process group if it outlives the timeout.
Result run(const std::vector<std::string>& argv, const std::map<std::string, std::optional<std::string>>& env,
           int timeoutMs = 60000) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        if (!env.count(kv.substr(0, kv.find('=')))) envStrings.push_back(kv);
    }
    for (const auto& [k, v] : env)
        if (v) envStrings.push_back(k + "=" + *v);
    std::vector<char*> envp, args;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvCopy = argv;
    for (auto& s : argvCopy) args.push_back(s.data());
    args.push_back(nullptr);

    int pipefd[2];
    if (pipe(pipefd) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &fa, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(pipefd[1]);
    Result r;
    if (rc != 0) {
        close(pipefd[0]);
        r.output = "cannot start " + argv[0];
        return r;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool killed = false;
    char buf[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(-pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd p{pipefd[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        ssize_t n = read(pipefd[0], buf, sizeof buf);
        if (n <= 0) break;
        r.output.append(buf, static_cast<size_t>(n));
    }
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!killed && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (killed) r.output += "\n[killed after " + std::to_string(timeoutMs) + " ms]";
    return r;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A stage of three colours: blue ground, a red square in the top left corner and a green button
// named "target" at (600, 300) - (700, 400). The colours show where the stage landed; the
// button shows where a click landed.
fs::path writeFixture(const fs::path& dir) {
    fs::create_directories(dir / "art");
    auto lib = std::make_shared<eng::Library>();
    eng::Image atlas(64, 16);
    const uint8_t colours[3][3] = {{40, 90, 220}, {230, 30, 30}, {30, 200, 60}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            int block = x / 20;
            if (block > 2 || x % 20 >= 16) continue;
            uint8_t* p = atlas.at(x, y);
            p[0] = colours[block][0];
            p[1] = colours[block][1];
            p[2] = colours[block][2];
            p[3] = 255;
        }
    lib->atlases.push_back(atlas);
    auto square = [](const std::string& name, int block, double size) {
        eng::Drawing d = testlib::box(name, 0, 0, size, size);
        d.sprite.atlas = 0;
        d.sprite.px = block * 20 + 2;   // the middle of the block: no neighbour bleeds in
        d.sprite.py = 2;
        d.sprite.pw = d.sprite.ph = 12;
        d.sprite.scale = size / 12;
        return d;
    };
    testlib::Builder b(lib);
    b.drawing(square("ground", 0, 800))
        .drawing(square("corner", 1, 100))
        .drawing(square("button", 2, 100))
        .cls("Target", 1)
        .shape("button", 1, 1)
        .cls("DesktopStage", 1)
        .shape("ground", 1, 1)
        .shape("corner", 1, 1)
        .clip("target", "Target", 1, 1, 600, 300);
    std::string error;
    EXPECT_TRUE(eng::writeLibrary((dir / "art").string(), *lib, error)) << error;
    return dir;
}

// A backdrop wider and taller than the stage, opaque but for a soft see-through rim (as baked art
// has), over a red square and under a green one; a second backdrop with a hole over the red one.
// Three stages place them: "Opaque", "Faded" (the backdrop at half opacity) and "Holed". Two more
// lay the backdrop out of its left and right halves, as a background of pieces: "Pieces" meeting
// (between them they hide the stage), "Gapped" with the stage showing between them.
fs::path writeBackdropFixture(const fs::path& dir) {
    fs::create_directories(dir / "art");
    auto lib = std::make_shared<eng::Library>();
    constexpr int kW = 420, kH = 260, kRim = 4;
    eng::Image backdrops(2 * kW, kH);
    for (int b = 0; b < 2; ++b)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                int rim = std::min({x, y, kW - 1 - x, kH - 1 - y});
                bool hole = b == 1 && x >= 120 && x < 150 && y >= 120 && y < 150;
                int a = hole ? 0 : rim >= kRim ? 255 : rim * 255 / kRim;
                uint8_t* p = backdrops.at(b * kW + x, y);
                p[0] = static_cast<uint8_t>(250 * a / 255);
                p[1] = static_cast<uint8_t>(220 * a / 255);
                p[2] = static_cast<uint8_t>(120 * a / 255);
                p[3] = static_cast<uint8_t>(a);
            }
    eng::Image squares(40, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t* p = squares.at(x, y);
            bool red = x < 16, green = x >= 20 && x < 36;
            if (!red && !green) continue;
            p[0] = red ? 230 : 30;
            p[1] = red ? 30 : 200;
            p[2] = red ? 30 : 60;
            p[3] = 255;
        }
    lib->atlases = {backdrops, squares};
    auto backdrop = [&](const std::string& name, int b) {
        // 2 stage units a pixel from (-20, -20): the opaque inside runs from -12 to 812 and 492.
        eng::Drawing d = testlib::box(name, 0, 0, 2 * kW, 2 * kH);
        d.sprite = {0, b * kW, 0, kW, kH, 0, 0, 2};
        return d;
    };
    auto square = [](const std::string& name, int block) {
        eng::Drawing d = testlib::box(name, 0, 0, 100, 100);
        d.sprite = {1, block * 20 + 2, 2, 12, 12, 0, 0, 100.0 / 12};
        return d;
    };
    auto half = [&](const std::string& name, int x0) {
        eng::Drawing d = testlib::box(name, 0, 0, kW, 2 * kH);
        d.sprite = {0, x0, 0, kW / 2, kH, 0, 0, 2};
        return d;
    };
    testlib::Builder b(lib);
    b.drawing(backdrop("backdrop", 0)).drawing(backdrop("holed", 1)).drawing(square("red", 0)).drawing(square("green", 1));
    b.drawing(half("left", 0)).drawing(half("right", kW / 2));
    // The left half's opaque inside ends at 400 (its cut edge), the right one's starts where it lies.
    b.cls("Pieces", 1).shape("red", 1, 1, 200, 200).shape("left", 1, 1, -20, -20).shape("right", 1, 1, 400, -20);
    b.cls("Gapped", 1).shape("red", 1, 1, 200, 200).shape("left", 1, 1, -20, -20).shape("right", 1, 1, 440, -20);
    b.cls("Opaque", 1).shape("red", 1, 1, 200, 200).shape("backdrop", 1, 1, -20, -20).shape("green", 1, 1, 600, 300);
    b.cls("Faded", 1).shape("red", 1, 1, 200, 200).shape("backdrop", 1, 1, -20, -20).key(1, -20, -20, false, 0.5);
    b.cls("Holed", 1).shape("red", 1, 1, 200, 200).shape("holed", 1, 1, -20, -20);
    std::string error;
    EXPECT_TRUE(eng::writeLibrary((dir / "art").string(), *lib, error)) << error;
    return dir;
}

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quoby-desktop-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The game under a virtual X screen of 1920 x 1080.
    Result underXvfb(std::vector<std::string> args, std::map<std::string, std::optional<std::string>> env = {}) {
        auto xvfb = onPath("xvfb-run");
        std::vector<std::string> argv = {*xvfb, "-a", "-s", "-screen 0 1920x1080x24", QUOBY_DESKTOP_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        env.emplace("SDL_AUDIODRIVER", "dummy");
        env.emplace("WAYLAND_DISPLAY", std::nullopt);
        env.emplace("SDL_VIDEODRIVER", std::nullopt);
        return run(argv, env);
    }
    bool haveXvfb() const { return onPath("xvfb-run").has_value(); }

    fs::path dir_;
};

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(const eng::Image& img, const desktop::StageMapping& m, double sx, double sy) {
    eng::Point p = m.toPixels({sx, sy});
    const uint8_t* px = img.at(static_cast<int>(p.x), static_cast<int>(p.y));
    return {px[0], px[1], px[2]};
}

bool near(Rgb a, Rgb b) { return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24; }

TEST_F(DesktopWindow, DrawsTheStageAndTakesAClick) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no virtual screen to test on";
    writeFixture(dir_);
    struct Case {
        const char* renderer;
        std::vector<std::string> flags;
    } cases[] = {{"accelerated", {}}, {"software", {"--software-renderer"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renderer);
        fs::path shot = dir_ / (std::string(c.renderer) + ".png");
        std::vector<std::string> args = {"--assets", dir_.string(), "--document-class", "DesktopStage", "--verbose",
                                         "--test-click", "650,350@300", "--screenshot-after-ms", "1000",
                                         shot.string()};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        Result r = underXvfb(args);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(has(r.output, "first frame after")) << r.output;
        EXPECT_TRUE(has(r.output, std::string("(") + c.renderer)) << r.output;
        // The click went through SDL's queue and the window-to-stage mapping onto the button.
        EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(pointer down at stage \(6[45]\d\.\d, 3[45]\d\.\d\) on target)")))
            << r.output;
        // The audio path ran on SDL's dummy device.
        EXPECT_TRUE(has(r.output, "audio: ")) << r.output;
        EXPECT_FALSE(has(r.output, "without sound")) << r.output;

        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(eng::readFileBytes(shot.string(), bytes, error)) << error;
        eng::Image img;
        ASSERT_TRUE(eng::decodePng(bytes.data(), bytes.size(), img, error)) << error;
        // The window opened at the largest comfortable 5:3 size of the 1920 x 1080 screen.
        EXPECT_EQ(img.width, 1620);
        EXPECT_EQ(img.height, 972);
        auto m = desktop::mapStage(eng::ScaleMode::ShowAll, img.width, img.height);
        EXPECT_TRUE(near(pixelAt(img, m, 400, 240), {40, 90, 220})) << "ground";
        EXPECT_TRUE(near(pixelAt(img, m, 50, 50), {230, 30, 30})) << "corner";
        EXPECT_TRUE(near(pixelAt(img, m, 650, 350), {30, 200, 60})) << "button";
        EXPECT_TRUE(near(pixelAt(img, m, 150, 50), {40, 90, 220})) << "right of the corner";
        EXPECT_TRUE(near(pixelAt(img, m, 795, 475), {40, 90, 220})) << "the stage's far corner";
    }
}

// Phone, tablet and wide window: the whole stage in its own proportions, centred, and beside it
// the stage's edges carried on a shade darker (the fixture's blue ground, its red corner at the
// top left), never black bars.
TEST_F(DesktopWindow, TheStageKeepsItsProportionsAndTheMarginsContinueIt) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no virtual screen to test on";
    writeFixture(dir_);
    struct Case {
        const char* what;
        int w, h;
    } windows[] = {{"phone", 844, 390}, {"tablet", 1024, 768}, {"wide desktop window", 1900, 600}};
    const Rgb blue{40, 90, 220}, red{230, 30, 30};
    auto shaded = [](Rgb c) {
        auto f = [](int v) { return static_cast<int>(v * desktop::kMarginShade + 0.5); };
        return Rgb{f(c.r), f(c.g), f(c.b)};
    };
    for (const char* renderer : {"accelerated", "software"}) {
        for (const auto& c : windows) {
            SCOPED_TRACE(std::string(renderer) + " " + c.what);
            fs::path shot = dir_ / (std::string(renderer) + c.what + ".png");
            std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
            auto m = desktop::mapStage(eng::ScaleMode::ExactFit, c.w, c.h);
            std::vector<std::string> args = {"--assets", dir_.string(), "--document-class", "DesktopStage",
                                             "--verbose", "--window-size", size, "--test-click", "650,350@300",
                                             "--screenshot-after-ms", "600", shot.string()};
            if (std::string(renderer) == "software") args.push_back("--software-renderer");
            Result r = underXvfb(args);
            ASSERT_EQ(r.status, 0) << r.output;
            std::vector<uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(eng::readFileBytes(shot.string(), bytes, error)) << error;
            eng::Image img;
            ASSERT_TRUE(eng::decodePng(bytes.data(), bytes.size(), img, error)) << error;
            ASSERT_EQ(img.width, c.w);
            ASSERT_EQ(img.height, c.h);
            // The square corner stays square: 100 x 100 stage units at the same scale both ways.
            eng::Point in = m.toPixels({95, 95}), out = m.toPixels({105, 105});
            EXPECT_TRUE(near(pixelAt(img, m, 95, 95), red)) << "corner";
            EXPECT_TRUE(near(pixelAt(img, m, 105, 50), blue) && near(pixelAt(img, m, 50, 105), blue))
                << "the corner ends as far right as down (" << in.x << ", " << out.y << ")";
            EXPECT_TRUE(near(pixelAt(img, m, 795, 475), blue)) << "the stage's far corner";
            // The margins: the stage's edge continued, darker.
            auto px = [&](double x, double y) {
                const uint8_t* p = img.at(static_cast<int>(x), static_cast<int>(y));
                return Rgb{p[0], p[1], p[2]};
            };
            eng::Rect st = m.pixelRect();
            bool sideways = st.x >= 2;
            ASSERT_TRUE(sideways || st.y >= 2) << "this window has margins";
            if (sideways) {
                EXPECT_TRUE(near(px(st.x / 2, m.toPixels({0, 240}).y), shaded(blue))) << "left margin beside the ground";
                EXPECT_TRUE(near(px(st.x / 2, m.toPixels({0, 50}).y), shaded(red))) << "left margin beside the corner";
                EXPECT_TRUE(near(px(c.w - st.x / 2, m.toPixels({0, 50}).y), shaded(blue))) << "right margin";
            } else {
                EXPECT_TRUE(near(px(m.toPixels({50, 0}).x, st.y / 2), shaded(red))) << "top margin above the corner";
                EXPECT_TRUE(near(px(m.toPixels({400, 0}).x, st.y / 2), shaded(blue))) << "top margin";
                EXPECT_TRUE(near(px(m.toPixels({50, 0}).x, c.h - st.y / 2), shaded(blue))) << "bottom margin";
            }
            // A click at a stage point goes through the window and back onto the button.
            EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(pointer down at stage \(6[45]\d\.\d, 3[45]\d\.\d\) on target)")))
                << r.output;
        }
    }
}

TEST_F(DesktopWindow, AClickMovesTheGameOn) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no virtual screen to test on";
    // Where the title's play button is, and what a press on it leads to, as the simulator sees it.
    std::optional<simtest::SimDriver> sim;
    try {
        sim.emplace();
    } catch (const std::exception& e) {
        GTEST_SKIP() << "the game does not start on this build's art yet: " << e.what();
    }
    sim->cmd("tick 25");
    if (sim->cmd("state").value("screen", "") != "welcome") GTEST_SKIP() << "the game has no title screen yet";
    auto centre = sim->cmd("center @screen.BtnPlay");
    ASSERT_TRUE(centre.contains("x")) << centre.dump();
    double x = centre["x"], y = centre["y"];
    sim->cmd("click " + std::to_string(x) + " " + std::to_string(y));
    sim->cmd("tick 37");
    std::string expected = sim->cmd("state").value("screen", "");
    ASSERT_NE(expected, "welcome");

    fs::path shot = dir_ / "game.png";
    char click[64];
    std::snprintf(click, sizeof click, "%.1f,%.1f@1000", x, y);
    // A window wider than the stage: the game asks for exact fit on this system; the stage keeps
    // its proportions between margins and the click is mapped back through the same scale.
    Result r = underXvfb({"--assets", QUOBY_TEST_ASSETS, "--verbose", "--window-size", "1200x480", "--test-click",
                          click, "--screenshot-after-ms", "2500", shot.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(has(r.output, "screen 'welcome'")) << "the title was up when the click came\n" << r.output;
    EXPECT_TRUE(has(r.output, "on BtnPlay")) << r.output;
    EXPECT_TRUE(has(r.output, "screen '" + expected + "'")) << r.output;

    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(eng::readFileBytes(shot.string(), bytes, error)) << error;
    eng::Image img;
    ASSERT_TRUE(eng::decodePng(bytes.data(), bytes.size(), img, error)) << error;
    ASSERT_EQ(img.width, 1200);
    int black = 0;
    for (int row = 0; row < img.height; row += 8)
        for (int col : {2, img.width - 3}) {
            const uint8_t* p = img.at(col, row);
            if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++black;
        }
    EXPECT_LT(black, img.height / 8) << "no letterbox bars at the window's edges";
}

// Damaged sounds on the desktop: each is named once on stderr, none crashes or holds up the game.
TEST_F(DesktopWindow, BrokenSoundsAreNamedOnceAndTheGameRuns) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no virtual screen to test on";
    const auto damage = damaged::makeAssets(QUOBY_TEST_ASSETS, dir_ / "assets");
    fs::path shot = dir_ / "shot.png";
    Result r = underXvfb({"--assets", (dir_ / "assets").string(), "--window-size", "800x480", "--screenshot-after-ms",
                          "2500", shot.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(shot)) << r.output;
    for (const auto& d : damage) {
        const std::string said = "sound " + d.sound + " is left out";
        size_t first = r.output.find(said);
        if (d.how == "missing" || d.how == "a folder" || d.how == "a pipe") {
            EXPECT_NE(first, std::string::npos) << d.how << "\n" << r.output;
        }
        if (first != std::string::npos) {
            EXPECT_EQ(r.output.find(said, first + 1), std::string::npos) << d.sound << " named twice\n" << r.output;
        }
    }
}

// The quit question is shown by a helper process, centred on the game's window, while the game
// runs on: SIGTERM with the question open ends the game at once, cleanly, and takes the box along.
TEST_F(DesktopWindow, SigtermWithTheQuitQuestionOpenEndsTheGameAtOnce) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no virtual screen to test on";
    std::optional<simtest::SimDriver> sim;
    try {
        sim.emplace();
    } catch (const std::exception& e) {
        GTEST_SKIP() << "the game does not start on this build's art yet: " << e.what();
    }
    sim->cmd("tick 25");
    auto close = sim->cmd("center @screen.btnClose");
    if (!close.contains("x")) GTEST_SKIP() << "the title has no close button";
    char click[64];
    std::snprintf(click, sizeof click, "%.1f,%.1f@500", close["x"].get<double>(), close["y"].get<double>());
    const fs::path script = dir_ / "sigterm.sh";
    {
        std::ofstream out(script);
        // "left" counts the live processes of this game's helper's group only: other games (other
        // tests, other people's) may have their own helpers up.
        out << "\"$@\" 2>&1 &\ng=$!\n"
               "for i in $(seq 100); do sleep 0.1; [ \"$(ps --ppid $g -o pid= | wc -l)\" -gt 0 ] && break; done\n"
               "echo \"helpers: $(ps --ppid $g -o pid= | wc -l)\"\n"
               "h=$(ps --ppid $g -o pid= | tr -d ' ' | head -1)\n"
               "sleep 0.5\nt0=$(date +%s%N)\nkill -TERM $g\nwait $g\nrc=$?\n"
               "echo \"ended $rc after $(( ($(date +%s%N) - t0) / 1000000 )) ms\"\n"
               "sleep 0.2\n"
               "echo \"left: $(ps -eo pgid=,stat= | awk -v h=${h:-0} '$1==h && $2 !~ /^Z/' | wc -l)\"\n";
    }
    auto xvfb = onPath("xvfb-run");
    Result r = run({*xvfb, "-a", "-s", "-screen 0 1920x1080x24", "/bin/sh", script.string(), QUOBY_DESKTOP_EXE, "--assets",
                    QUOBY_TEST_ASSETS, "--verbose", "--mute", "--window-size", "800x480", "--test-click", click},
                   {{"SDL_AUDIODRIVER", "dummy"}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
    EXPECT_TRUE(has(r.output, "showing a dialog")) << r.output;
    EXPECT_TRUE(has(r.output, "helpers: 1")) << "the question is in a helper while the game runs\n" << r.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, std::regex("ended (\\d+) after (\\d+) ms"))) << r.output;
    EXPECT_EQ(m[1].str(), "0") << r.output;
    EXPECT_LT(std::stoi(m[2].str()), 3000) << r.output;
    EXPECT_TRUE(has(r.output, "left: 0")) << "no box outlives the game\n" << r.output;
}

// Under a window manager, a window unmapped and mapped again and again makes some of SDL's X
// requests fail (the window went between a query and its answer): each kind is logged once and
// the game plays on. The quit question opened after that goes with the game however the game
// ends: killed outright, or its X connection cut.
TEST_F(DesktopWindow, AWindowManagerStormLeavesTheGameAndNoBoxBehind) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no virtual screen to test on";
    if (!onPath("openbox") || !onPath("xdotool"))
        GTEST_SKIP() << "openbox and xdotool are not installed (scripts/packages.txt): no window manager to storm";
    const fs::path script = dir_ / "storm.sh";
    {
        std::ofstream out(script);
        out << "how=$1; shift\n"
               "openbox >/dev/null 2>&1 &\nwm=$!\n"
               // The window is looked for once the first frame is up: SDL may make it again for
               // its renderer, and an earlier one is gone.
               "log=$(mktemp)\n"
               "\"$@\" >$log 2>&1 &\ng=$!\n"
               "for i in $(seq 400); do grep -q 'first frame after' $log && break; sleep 0.05; done\n"
               "w=$(xdotool search --onlyvisible --pid $g --name \"Quoby's Supper\" 2>/dev/null | tail -1)\n"
               "echo \"window: ${w:-none}\"\n"
               "sleep 0.5\nn=0\n"
               "for i in $(seq 200); do kill -0 $g 2>/dev/null || break;"
               " xdotool windowunmap $w 2>/dev/null; xdotool windowmap $w 2>/dev/null; n=$i; done\n"
               "sleep 0.3\nkill -0 $g 2>/dev/null && echo \"alive after $n cycles\"\n"
               "xdotool windowactivate --sync $w 2>/dev/null; xdotool key Escape\n"
               "h=\"\"\n"
               "for i in $(seq 100); do h=$(ps --ppid $g -o pid= | tr -d ' ' | head -1); [ -n \"$h\" ] && break; sleep 0.05; done\n"
               "sleep 0.5\necho \"helper: ${h:-none}\"\n"
               "case $how in kill) kill -KILL $g ;; xkill) xdotool windowkill $w 2>/dev/null || echo \"windowkill failed\" ;; esac\n"
               "for i in $(seq 100); do kill -0 $g 2>/dev/null || break; sleep 0.05; done\n"
               "kill -0 $g 2>/dev/null && { echo \"game still running\"; kill -KILL $g; }\n"
               "wait $g\necho \"game ended\"\ncat $log; rm -f $log\nsleep 0.5\n"
               // The helper's group: the helper and the box SDL forks off; zombies are gone.
               "echo \"left: $(ps -eo pgid=,stat= | awk -v h=${h:-0} '$1==h && $2 !~ /^Z/' | wc -l)\"\n"
               "kill $wm\n";
    }
    auto xvfb = onPath("xvfb-run");
    for (const char* how : {"kill", "xkill"}) {
        SCOPED_TRACE(how);
        Result r = run({*xvfb, "-a", "-s", "-screen 0 1920x1080x24", "/bin/sh", script.string(), how, QUOBY_DESKTOP_EXE,
                        "--assets", QUOBY_TEST_ASSETS, "--verbose", "--mute", "--window-size", "800x480"},
                       {{"SDL_AUDIODRIVER", "dummy"}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
        EXPECT_TRUE(has(r.output, "alive after 200 cycles")) << r.output;
        RecordProperty(std::string("x_errors_") + how, has(r.output, "the X server refused a request") ? "told" : "none");
        EXPECT_FALSE(has(r.output, "window: none")) << r.output;
        EXPECT_FALSE(has(r.output, "game still running")) << r.output;
        // Each kind of failed request is told once (the storm fails X_TranslateCoords, 40, many times).
        const std::string said = "the X server refused a request (error 3, request 40.";
        size_t first = r.output.find(said);
        if (first != std::string::npos) {
            EXPECT_EQ(r.output.find(said, first + 1), std::string::npos) << r.output;
        }
        EXPECT_TRUE(has(r.output, "showing a dialog")) << r.output;
        EXPECT_FALSE(has(r.output, "helper: none")) << "the quit question is in a helper\n" << r.output;
        EXPECT_TRUE(has(r.output, "game ended")) << r.output;
        EXPECT_TRUE(has(r.output, "left: 0")) << "no box outlives the game\n" << r.output;
    }
}

// A picture over the whole stage hides what lies under it, and the window shows exactly that:
// the backdrop, the square over it, its edge carried on beside the stage; a faded backdrop or one
// with a hole lets the square under it show.
TEST_F(DesktopWindow, WhatLiesUnderABackdropShowsOnlyWhereItShould) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no virtual screen to test on";
    writeBackdropFixture(dir_);
    const Rgb yellow{250, 220, 120}, red{230, 30, 30}, green{30, 200, 60};
    auto mix = [](Rgb a, Rgb b) { return Rgb{(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2}; };
    struct Case {
        const char* stage;
        Rgb atSquare, inCorner;
    } cases[] = {
        {"Opaque", yellow, yellow},
        {"Faded", mix(yellow, red), mix(yellow, {255, 255, 255})},
        {"Holed", red, yellow},
        {"Pieces", yellow, yellow},
        {"Gapped", yellow, yellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        fs::path shot = dir_ / (std::string(c.stage) + ".png");
        Result r = underXvfb({"--assets", dir_.string(), "--document-class", c.stage, "--mute", "--window-size",
                              "1200x600", "--screenshot-after-ms", "200", shot.string()});
        ASSERT_EQ(r.status, 0) << r.output;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(eng::readFileBytes(shot.string(), bytes, error)) << error;
        eng::Image img;
        ASSERT_TRUE(eng::decodePng(bytes.data(), bytes.size(), img, error)) << error;
        auto m = desktop::mapStage(eng::ScaleMode::ShowAll, img.width, img.height);
        EXPECT_TRUE(near(pixelAt(img, m, 250, 250), c.atSquare)) << "where the red square lies";
        EXPECT_TRUE(near(pixelAt(img, m, 1, 1), c.inCorner)) << "the stage's corner";
        EXPECT_TRUE(near(pixelAt(img, m, 798, 478), c.inCorner)) << "the stage's far corner";
        if (std::string(c.stage) == "Pieces") {
            EXPECT_TRUE(near(pixelAt(img, m, 420, 240), yellow)) << "where the halves meet";
        }
        if (std::string(c.stage) == "Gapped") {
            EXPECT_TRUE(near(pixelAt(img, m, 420, 240), {255, 255, 255})) << "the stage's clear colour between the halves";
        }
        if (std::string(c.stage) == "Opaque") {
            EXPECT_TRUE(near(pixelAt(img, m, 650, 350), green)) << "the square over the backdrop";
            const uint8_t* beside = img.at(20, img.height / 2);
            auto f = [](int v) { return static_cast<int>(v * desktop::kMarginShade + 0.5); };
            EXPECT_TRUE(near({beside[0], beside[1], beside[2]}, {f(yellow.r), f(yellow.g), f(yellow.b)}))
                << "beside the stage, its edge a shade darker";
        }
    }
}

// A damaged or incomplete install is told to the person at the screen, in a box that names the
// file, and in one line on standard error. A missing or damaged library, list or atlas file stops
// the start (every atlas file is looked for before a window opens); a damaged atlas found while
// playing is left out and the game plays on, the box beside it.
TEST_F(DesktopWindow, ADamagedInstallIsToldInABox) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no virtual screen to test on";
    if (!onPath("xdotool") || !onPath("xwininfo"))
        GTEST_SKIP() << "xdotool and xwininfo are not installed (scripts/packages.txt): no way to answer a box";
    // Runs the game and answers each of its boxes with Return, saying its title. After a box the
    // game shows while it plays on, it says whether the game still runs and ends it with SIGTERM.
    const fs::path script = dir_ / "boxes.sh";
    {
        std::ofstream out(script);
        out << "\"$@\" 2>&1 &\ng=$!\n"
               "while kill -0 $g 2>/dev/null; do\n"
               "  line=$(xwininfo -root -tree 2>/dev/null | grep -E \"\\\"Quoby's Supper( cannot start|: )\" | head -1)\n"
               "  if [ -n \"$line\" ]; then\n"
               "    echo \"box: $(echo \"$line\" | sed 's/^[^\"]*\"\\([^\"]*\\)\".*/\\1/')\"\n"
               "    xdotool key --window $(echo \"$line\" | awk '{print $1}') Return 2>/dev/null\n"
               "    sleep 0.5\n"
               "    case $line in *pictures*) kill -0 $g 2>/dev/null && echo \"playing on\"; kill -TERM $g ;; esac\n"
               "  fi\n"
               "  sleep 0.05\n"
               "done\n"
               "wait $g\necho \"status: $?\"\n";
    }
    const fs::path art = dir_ / "art";
    const fs::path atlas = art / eng::atlasFileName(0), library = art / eng::kLibraryFile, list = art / eng::kIntegrityFile;
    auto spoil = [](const fs::path& file) {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(40);
        f.write("damage", 6);
    };
    struct Case {
        const char* what;
        std::function<void()> damage;
        bool starts;
        std::vector<std::string> says;   // in the one line on standard error
    };
    const std::vector<Case> cases = {
        {"missing library", [&] { fs::remove(library); }, false, {library.string(), "missing"}},
        {"damaged library", [&] { spoil(library); }, false, {library.string(), "SHA-256"}},
        {"missing list", [&] { fs::remove(list); }, false, {list.string(), "incomplete"}},
        {"damaged list", [&] { spoil(list); }, false, {list.string(), "line 1"}},
        {"missing atlas", [&] { fs::remove(atlas); }, false, {atlas.string()}},
        {"damaged atlas", [&] { spoil(atlas); }, true, {"atlas 0: cannot read " + atlas.string(), "SHA-256"}},
    };
    // A shot of the first frame (the game then quits) shows it draws past the damage.
    {
        writeFixture(dir_);
        spoil(atlas);
        fs::path shot = dir_ / "shot.png";
        Result r = underXvfb({"--assets", dir_.string(), "--document-class", "DesktopStage", "--mute",
                              "--screenshot-after-ms", "100", shot.string()});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(fs::exists(shot)) << r.output;
    }
    auto xvfb = onPath("xvfb-run");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(art);
        writeFixture(dir_);
        c.damage();
        Result r = run({*xvfb, "-a", "-s", "-screen 0 1920x1080x24", "/bin/sh", script.string(), QUOBY_DESKTOP_EXE,
                        "--assets", dir_.string(), "--document-class", "DesktopStage", "--mute"},
                       {{"SDL_AUDIODRIVER", "dummy"}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
        EXPECT_TRUE(has(r.output, c.starts ? "box: Quoby's Supper: pictures are missing" : "box: Quoby's Supper cannot start"))
            << r.output;
        EXPECT_EQ(has(r.output, "playing on"), c.starts) << r.output;
        EXPECT_TRUE(has(r.output, c.starts ? "status: 0" : "status: 1")) << r.output;
        for (const auto& said : c.says) EXPECT_TRUE(has(r.output, said)) << r.output;
        size_t first = r.output.find("quoby: ");
        ASSERT_NE(first, std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("quoby: ", first + 1), std::string::npos) << "one line on standard error\n" << r.output;
        EXPECT_EQ(r.output.find("box: ", r.output.find("box: ") + 1), std::string::npos) << "one box\n" << r.output;
    }
}

TEST(DesktopStart, RefusesClearly) {
    fs::path missing = fs::temp_directory_path() / "quoby-no-such-assets";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::optional<std::string>> env;
        int status;
        std::vector<std::string> says;
    } cases[] = {
        {"a bad flag", {"--fulscreen"}, {}, 2, {"quoby: unknown option '--fulscreen'"}},
        {"missing art (no display for its box)",
         {"--assets", missing.string()},
         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}},
         1,
         {(missing / "art" / "library.qlib").string()}},
        {"no display",
         {"--assets", QUOBY_TEST_ASSETS},
         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
         1,
         {"quoby: no display found", "scripts/play-web.sh"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv = {QUOBY_DESKTOP_EXE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Result r = run(argv, c.env, 20000);
        EXPECT_EQ(r.status, c.status) << r.output;
        for (const auto& s : c.says) EXPECT_TRUE(has(r.output, s)) << r.output;
        // Our own word is one line (a system library may add its own).
        size_t at = r.output.find("quoby: ");
        ASSERT_NE(at, std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("quoby: ", at + 1), std::string::npos) << r.output;
    }
    Result help = run({QUOBY_DESKTOP_EXE, "--help"}, {});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(has(help.output, "--fullscreen") && has(help.output, "--mute")) << help.output;
    Result version = run({QUOBY_DESKTOP_EXE, "--version"}, {});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(has(version.output, "quoby ")) << version.output;
}

}  // namespace

#endif
