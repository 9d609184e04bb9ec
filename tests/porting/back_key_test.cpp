// The Back key and its quit dialog, the Home key, background and foreground modes, and quitting,
// through the simulator (and one bare runtime without a dialog service).
#include <gtest/gtest.h>

#include "engine/recording.h"
#include "engine/runtime.h"
#include "game/porting/BackKeyHandler.h"
#include "game/porting/EventBroadcaster.h"
#include "game/porting/PlatformServices.h"
#include "game/porting/PortingReport.h"
#include "game/porting/StartUp.h"
#include "support/sim_driver.h"

using nlohmann::json;
using simtest::SimDriver;

namespace {

SimDriver startWith(const std::vector<std::string>& flags) { return SimDriver(simtest::options(flags)); }

// The porting report lists calls from the start of the run, not since the last query, so the tests
// compare running totals: a step that makes no call leaves the number as it was.
int countCalls(SimDriver& d, const std::string& service, const std::string& call) {
    int n = 0;
    json answer = d.cmd("porting");   // kept: the loop reads inside it
    for (const auto& c : answer["calls"])
        if (c["service"] == service && c["call"] == call) ++n;
    return n;
}

// Counts whole lines that match exactly. A line that merely contains the text is not counted, so
// an extra word in the log makes the count 0.
int countLines(SimDriver& d, const std::string& line) {
    int n = 0;
    json answer = d.cmd("log");
    for (const auto& l : answer["lines"])
        if (l == line) ++n;
    return n;
}

const char* kEnglish = "Are you sure to quit game?";
const char* kChinese = "確認退出遊戲？";

TEST(QuitDialog, CancelKeepsPlayingAndOkQuitsOnce) {
    SimDriver d = startWith({"--system", "Linux"});
    EXPECT_EQ(d.cmd("dialog")["open"], false);
    d.cmd("key back");
    json dialog = d.cmd("dialog");
    EXPECT_EQ(dialog["open"], true);
    EXPECT_EQ(dialog["title"], kEnglish);
    EXPECT_EQ(dialog["buttons"], json::array({"OK", "Cancel"}));
    EXPECT_EQ(countLines(d, "Dialog Supported: true"), 1);
    EXPECT_EQ(countLines(d, "Dialog Version: 1.0"), 1);

    // The number is the button's index in the dialog's list, counted from 0: 1 is Cancel and 0 is
    // OK. Cancel must close the dialog without asking the app to exit.
    d.cmd("dialog 1");
    EXPECT_EQ(d.cmd("log")["status"], "Dialog Closed: id=0 button=1");
    EXPECT_EQ(countCalls(d, "app", "requestExit"), 0);
    EXPECT_EQ(d.cmd("tick 5")["tick"], 5);   // the game goes on

    // Again, twice before answering: one start of the service, one closing handler.
    d.cmd("key back");
    d.cmd("key back");
    // The first round started the service once, and these two presses must reuse it. Showing is
    // not held back in the same way: one press before Cancel and two now make 3 calls, the last of
    // them while the dialog is already open.
    EXPECT_EQ(countCalls(d, "dialogs", "start"), 1);
    EXPECT_EQ(countCalls(d, "dialogs", "showMultipleChoice"), 3);
    int quits = 0;
    game::EventBroadcaster::getIns().addEventListener(game::GlobalEvent::QUIT,
                                                      [&](const game::GlobalEvent&) { ++quits; });
    // One answer after two presses. Had each press added its own closing handler, quits would be 2
    // and the log would hold two closing lines. The earlier Cancel does not count below, as its
    // line ends in button=1.
    d.cmd("dialog 0");
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(countLines(d, "Dialog Closed: id=0 button=0"), 1);
    EXPECT_EQ(countLines(d, "quitGame executed..."), 1);
    EXPECT_EQ(countCalls(d, "app", "requestExit"), 1);
    ASSERT_NE(d.sim().runtime().platform().app, nullptr);
    // The static_cast is unchecked and relies on the simulator having installed a RecordingApp.
    // The assertion above stops the test before a null pointer could be read.
    EXPECT_EQ(static_cast<eng::RecordingApp*>(d.sim().runtime().platform().app)->exitRequests, 1);
    // auto copies the array out of the temporary answer, so the loop does not read from an object
    // that is already gone.
    auto shown = d.cmd("porting")["calls"];
    for (const auto& c : shown)
        if (c["call"] == "showMultipleChoice") {
            EXPECT_EQ(c["args"], json::array({0, kEnglish, "", json::array({"OK", "Cancel"})}));
        }
}

TEST(QuitDialog, TitleFollowsTheFoldedSystemLanguage) {
    struct Case {
        const char* lang;
        const char* title;
    };
    // Region forms such as zh-TW and zh-SG count as zh and get the Chinese question. zh-Hant is
    // not folded and falls to English, like fr. Every language gets a simulator of its own,
    // because the language is a start option.
    for (const Case& c : {Case{"zh-TW", kChinese}, Case{"zh-CN", kChinese}, Case{"zh-HK", kChinese},
                          Case{"zh-MO", kChinese}, Case{"zh-SG", kChinese}, Case{"zh", kChinese}, Case{"en", kEnglish},
                          Case{"zh-Hant", kEnglish}, Case{"fr", kEnglish}}) {
        SCOPED_TRACE(c.lang);
        SimDriver d = startWith({"--system", "Linux", "--lang", c.lang});
        d.cmd("key back");
        json dialog = d.cmd("dialog");
        EXPECT_EQ(dialog["title"], c.title);
        // The buttons in the question's language; the first still quits.
        EXPECT_EQ(dialog["buttons"], c.title == kChinese ? json::array({"確定", "取消"}) : json::array({"OK", "Cancel"}));
    }
    SimDriver d = startWith({"--system", "Linux", "--lang", "zh-TW"});
    // Folding is the default: zh-TW is reported as zh, and passing false gives the tag as the
    // system has it.
    EXPECT_EQ(game::PlatformServices::getIns().getSysLang(), "zh");
    EXPECT_EQ(game::PlatformServices::getIns().getSysLang(false), "zh-TW");
}

TEST(QuitDialog, TheDesktopAsksTooAndIosHasNoBackKey) {
    SimDriver desktop = startWith({"--system", "Windows 10"});
    desktop.cmd("key back");
    EXPECT_EQ(desktop.cmd("dialog")["open"], true);

    SimDriver ios = startWith({"--system", "iPhone OS 8.1"});
    ios.cmd("key back");
    EXPECT_EQ(ios.cmd("dialog")["open"], false);
    // On iOS, leaving the foreground changes neither volume nor frame rate, unlike on Linux, where
    // the Background tests expect 0 and 1e-7.
    ios.cmd("deactivate");
    json p = ios.cmd("porting");
    EXPECT_EQ(p["globalVolume"], 1);
    EXPECT_EQ(p["frameRate"], 25);
}

TEST(QuitDialog, AFailedServiceIsLoggedAndNeverShowsADialog) {
    // The platform holds bare pointers to these locals. They are declared before the runtime and
    // so are destroyed after it; keep that order.
    eng::RecordingAudio audio("");
    eng::FixedSystemInfo system;
    eng::RecordingApp app;
    eng::Platform platform;
    platform.audio = &audio;
    platform.system = &system;
    platform.app = &app;   // no dialog service
    eng::Runtime runtime(platform);
    game::startPorting(runtime, runtime.stage());
    runtime.keyDown(eng::Key::Back);
    EXPECT_EQ(game::portingStatus(), "ERROR::no native dialog service on this device");
    // The second press shows that the failure is remembered: the service has still been started
    // once, not twice, and nothing was shown.
    runtime.keyDown(eng::Key::Back);
    eng::Json report = eng::Json::object();
    game::describePorting(report);
    // Goes through text to turn the engine's own Json into the nlohmann type that the checks below
    // use.
    json parsed = json::parse(report.dump());
    int starts = 0, shows = 0;
    for (const auto& c : parsed["calls"]) {
        starts += c["call"] == "start" && c["service"] == "dialogs";
        shows += c["call"] == "showMultipleChoice";
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(parsed["fields"]["dialogUsable"], false);
}

// ---- background and foreground ----

TEST(Background, HomeAndDeactivateMuteAndStandStillUntilActivation) {
    SimDriver d = startWith({"--system", "Linux"});
    int paused = 0;
    game::EventBroadcaster::getIns().addEventListener(game::GlobalEvent::GAME_PAUSED,
                                                      [&](const game::GlobalEvent&) { ++paused; });
    EXPECT_EQ(d.cmd("porting")["fields"]["targetFrameRate"], 25);
    long long ticks = d.cmd("tick 3")["tick"];

    // Both ways of leaving must give the same state, and activation must undo it each time, so the
    // second round starts from where the first one ended.
    for (const char* leave : {"deactivate", "key home"}) {
        SCOPED_TRACE(leave);
        d.cmd(leave);
        json p = d.cmd("porting");
        EXPECT_EQ(p["globalVolume"], 0);
        // The rate is tiny but not zero. At 1e-7 frames a second one frame takes 1e7 seconds, so
        // the 50 ticks below, 2 seconds at 40 ms each, bring none.
        EXPECT_DOUBLE_EQ(p["frameRate"].get<double>(), 1e-7);
        EXPECT_EQ(p["fields"]["gamePaused"], true);
        EXPECT_EQ(p["fields"]["soundLevel"], 0);
        EXPECT_EQ(d.cmd("tick 50")["tick"], ticks);   // time passes, the game does not move
        d.cmd("activate");
        p = d.cmd("porting");
        EXPECT_EQ(p["globalVolume"], 1);
        EXPECT_EQ(p["frameRate"], 25);
        EXPECT_EQ(p["fields"]["gamePaused"], false);
        EXPECT_EQ(p["fields"]["soundLevel"], 1);
        // The counter goes on from where it stood: 3 before leaving, 5 after the first return and
        // 7 after the second, with none of the 50 idle ticks added.
        ticks += 2;
        EXPECT_EQ(d.cmd("tick 2")["tick"], ticks);
    }
    EXPECT_EQ(paused, 2);
}

TEST(Background, TheHomeKeyAloneComesBackOnlyOnActivation) {
    SimDriver d = startWith({"--system", "Linux"});
    int paused = 0;
    game::EventBroadcaster::getIns().addEventListener(game::GlobalEvent::GAME_PAUSED,
                                                      [&](const game::GlobalEvent&) { ++paused; });
    d.cmd("key home");
    EXPECT_EQ(paused, 1);
    d.cmd("tick 100");
    EXPECT_EQ(d.cmd("porting")["globalVolume"], 0);
    // tick 0 reads the counter without moving time. It is still 0 although 100 ticks were asked
    // for while in the background.
    EXPECT_EQ(d.cmd("tick 0")["tick"], 0);
    d.cmd("activate");
    EXPECT_EQ(d.cmd("porting")["globalVolume"], 1);
    EXPECT_EQ(d.cmd("tick 1")["tick"], 1);
}

TEST(Background, ActivationRestoresTheRateMeasuredAtInit) {
    SimDriver d = startWith({"--system", "Linux"});
    d.sim().runtime().setFrameRate(12);
    d.cmd("deactivate");
    // A different rate before each deactivation, 12 and then 50. Activation must give neither,
    // which shows that the rate is not saved on leaving.
    d.sim().runtime().setFrameRate(50);
    d.cmd("deactivate");
    d.cmd("activate");
    EXPECT_EQ(d.cmd("porting")["frameRate"], 25);
    // The game's own volumes are not the porting layer's business.
    EXPECT_EQ(d.cmd("porting")["globalVolume"], 1);
}

// ---- quitting ----

TEST(Quitting, AnExitingNoticeStartsOneRetryEvery100ms) {
    SimDriver d = startWith({"--system", "Linux"});
    game::EventBroadcaster& bus = game::EventBroadcaster::getIns();
    bus.dispatchEvent(game::GlobalEvent(game::GlobalEvent::QUIT));
    bus.dispatchEvent(game::GlobalEvent(game::GlobalEvent::QUIT));
    EXPECT_EQ(countCalls(d, "app", "requestExit"), 2);
    // Two QUIT events made two exit requests but registered a single listener for the exiting
    // notice; a second one would start a second retry timer.
    EXPECT_EQ(d.cmd("porting")["fields"]["exitListeners"], 1);

    d.sim().runtime().exiting();
    // A tick is 40 ms, so five of them let the 100 ms timer fire at 100 and 200 ms: 2 + 2 = 4
    // requests.
    d.cmd("tick 5");   // 200 ms: two more requests
    EXPECT_EQ(countCalls(d, "app", "requestExit"), 4);
    // Later notices (each request may bring one) start no further timers.
    d.sim().runtime().exiting();
    d.sim().runtime().exiting();
    d.cmd("tick 5");
    // One timer adds two requests in these 200 ms. If the two extra notices had started timers as
    // well, there would be six more and the total would be 10.
    EXPECT_EQ(countCalls(d, "app", "requestExit"), 6);
    EXPECT_EQ(d.cmd("porting")["fields"]["retrying"], true);
}

}  // namespace
