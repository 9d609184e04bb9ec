// The iOS ads (network, relay, banner origin, interstitial timer, market rules) and the Android
// banner and pause-screen advertisement, through the simulator.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "game/porting/AndroidAdBridge.h"
#include "game/porting/PlatformServices.h"
#include "game/porting/PortingSettings.h"
#include "game/porting/RecordingServices.h"
#include "game/porting/StageHolder.h"
#include "support/sim_driver.h"

using nlohmann::json;
using simtest::SimDriver;
namespace settings = game::porting_settings;

namespace {

SimDriver startWith(const std::vector<std::string>& flags) { return SimDriver(simtest::options(flags)); }

// The arguments of every call of `call` to `service`, oldest first.
std::vector<json> callsOf(SimDriver& d, const std::string& service, const std::string& call) {
    // The recorder keeps calls from the start of the run, so sizes compared in these tests are
    // running totals, not counts since the last command.
    std::vector<json> out;
    json answer = d.cmd("porting");   // kept: the loop reads inside it
    for (const auto& c : answer["calls"])
        if (c["service"] == service && c["call"] == call) out.push_back(c["args"]);
    return out;
}

// Looks the service up in the current run each time, so a SimDriver must have been started first.
// The cast to a reference throws std::bad_cast if the run holds some other kind of service.
game::RecordingAdMediation& mediation() {
    return dynamic_cast<game::RecordingAdMediation&>(*game::PortingRun::current().adMediation);
}

// Stands for a coordinate the caller leaves to the table. Zero is a real coordinate and is kept,
// which is why the game can ask for y = 0.
const double kUnset = game::PlatformServices::kUnset;

// ---- iOS ----

TEST(IosAds, WaitForTheNetworkThenShowTheInterstitial5000msAfterTheReport) {
    SimDriver d = startWith({"--system", "iPhone OS 8.1", "--date", "2015-01-01"});
    auto created = callsOf(d, "reachability", "create");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0][0], settings::kProbeAddress);
    // Starting only creates the network probe. The ad view has to wait for the first report that
    // the network is there.
    EXPECT_TRUE(callsOf(d, "adMediation", "createView").empty());

    d.cmd("tick 10");
    d.cmd("network off");
    EXPECT_EQ(d.cmd("porting")["fields"]["internet_available"], false);
    EXPECT_TRUE(callsOf(d, "adMediation", "createView").empty());

    // With the 10 ticks above, 17 pass before the network comes. An interstitial timed from the
    // launch instead of from the report would show too early and fail the check at 4960 ms.
    d.cmd("tick 7");
    d.cmd("network on");
    json f = d.cmd("porting")["fields"];
    EXPECT_EQ(f["internet_available"], true);
    EXPECT_EQ(f["iosInterstitialId"], settings::kPhoneIdCn);
    EXPECT_EQ(callsOf(d, "adMediation", "createView").size(), 1u);
    auto banners = callsOf(d, "adMediation", "setupBanner");
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0], json::array({settings::kPhoneIdCn, "normal"}));
    // The interstitial is prepared at the report, together with the banner, and shown only when
    // the timer runs out.
    EXPECT_EQ(callsOf(d, "adMediation", "setupInterstitial")[0], json::array({settings::kPhoneIdCn, false}));
    EXPECT_EQ(callsOf(d, "adMediation", "addEventHandler").size(), 12u);

    // A tick is 40 ms, so 124 ticks stop one short of the delay and the next one makes 125 * 40 =
    // 5000 ms.
    d.cmd("tick 124");   // 4960 ms after the report
    EXPECT_TRUE(callsOf(d, "adMediation", "showInterstitial").empty());
    d.cmd("tick 1");
    auto shown = callsOf(d, "adMediation", "showInterstitial");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], json::array({settings::kPhoneIdCn, false, true}));

    // An unavailable report changes nothing; every available one rebuilds and shows again.
    d.cmd("network off");
    EXPECT_EQ(callsOf(d, "adMediation", "createView").size(), 1u);
    d.cmd("network on");
    // A second full delay, since the new report starts its own timer. Both totals then stand at 2.
    d.cmd("tick 125");
    EXPECT_EQ(callsOf(d, "adMediation", "createView").size(), 2u);
    EXPECT_EQ(callsOf(d, "adMediation", "showInterstitial").size(), 2u);
}

TEST(IosAds, TabletsGetTheLargeBannerWithTheTabletIdentifier) {
    // The same start as on the phone; only the system name differs, and it decides both the
    // identifier and the banner size.
    SimDriver d = startWith({"--system", "iPad OS 8.1", "--date", "2015-01-01"});
    d.cmd("network on");
    EXPECT_EQ(callsOf(d, "adMediation", "setupBanner")[0], json::array({settings::kTabletId, "large"}));
    EXPECT_EQ(callsOf(d, "adMediation", "setupInterstitial")[0], json::array({settings::kTabletId, false}));
    d.cmd("tick 125");
    EXPECT_EQ(callsOf(d, "adMediation", "showInterstitial")[0][0], settings::kTabletId);
}

TEST(IosAds, BeforeTheStartDateOnlyTheSetUpHappens) {
    SimDriver d = startWith({"--system", "iPhone OS 8.1", "--date", "2014-10-15", "--utc-date", "2014-10-16"});
    d.cmd("network on");
    EXPECT_EQ(callsOf(d, "adMediation", "setupBanner").size(), 1u);
    EXPECT_EQ(callsOf(d, "adMediation", "setupInterstitial").size(), 1u);
    // With no handler attached, the ad emitted below reaches nobody, so neither way of placing the
    // banner can run.
    EXPECT_TRUE(callsOf(d, "adMediation", "addEventHandler").empty());
    mediation().lastView()->emit(game::AdEvent::AdReceived);
    // 250 ticks are 10 seconds, twice the interstitial's delay, so a timer started by the report
    // would have fired by now.
    d.cmd("tick 250");
    EXPECT_TRUE(callsOf(d, "adMediation", "setOrigin").empty());
    EXPECT_TRUE(callsOf(d, "adMediation", "setRelativePosition").empty());
    EXPECT_TRUE(callsOf(d, "adMediation", "showInterstitial").empty());
}

// One device and the origin expected on it. The screen is given in pixels, while x and y are in
// the units handed to the ad service.
struct OriginRow {
    const char* system;
    const char* screen;
    int x, y;
};

// GoogleTest finds this by argument-dependent lookup and names a failing row with it; without it
// the row would be printed as raw bytes.
void PrintTo(const OriginRow& row, std::ostream* os) { *os << '"' << row.system << "\" " << row.screen; }

// Carries no state of its own; each row starts a fresh simulator inside the test.
class BannerOrigin : public ::testing::TestWithParam<OriginRow> {};

// The game's landscape stage with y given as 0: centred at the top for the banner's width.
TEST_P(BannerOrigin, IsSetOnEveryReceivedAdWhenTheVersionIsNotSeven) {
    const OriginRow& row = GetParam();
    SimDriver d = startWith({"--system", row.system, "--screen", row.screen, "--date", "2015-01-01"});
    // The origin is already worked out at the start, before any network report, and is only handed
    // to the service when an ad arrives.
    json f = d.cmd("porting")["fields"];
    EXPECT_EQ(f["_ad_x"], row.x);
    EXPECT_EQ(f["_ad_y"], row.y);
    d.cmd("network on");
    mediation().lastView()->emit(game::AdEvent::AdReceived);
    mediation().lastView()->emit(game::AdEvent::AdReceived);
    // Two ads give two calls with the same origin: the position is set again for each ad, not just
    // for the first.
    auto origins = callsOf(d, "adMediation", "setOrigin");
    ASSERT_EQ(origins.size(), 2u);
    EXPECT_EQ(origins[1], json::array({row.x, row.y}));
    EXPECT_TRUE(callsOf(d, "adMediation", "setRelativePosition").empty());
}

// The second and third rows hold the same screen with its sides swapped and must agree, so the
// order of the sides does not matter. The last row's screen is neither a tablet's nor 1136 long
// and gets the plain phone's 80.
INSTANTIATE_TEST_SUITE_P(Devices, BannerOrigin,
                         ::testing::Values(OriginRow{"iPad OS 8.1", "2048x1536", 148, 0},
                                           OriginRow{"iPhone OS 8.1", "640x1136", 124, 0},
                                           OriginRow{"iPhone OS 8.1", "1136x640", 124, 0},
                                           OriginRow{"iPhone OS 8.1", "640x960", 80, 0},
                                           // A later major version is not "7.".
                                           OriginRow{"iPhone OS 17.2", "750x1334", 80, 0}));

TEST(BannerOrigin, SystemSevenPlacesTheBannerByRelativePositionTwo) {
    // The full version is 7.1.2, so the choice rests on how the version begins, not on the whole
    // string being equal.
    SimDriver d = startWith({"--system", "iPhone OS 7.1.2", "--date", "2015-01-01"});
    d.cmd("network on");
    mediation().lastView()->emit(game::AdEvent::AdReceived);
    auto placed = callsOf(d, "adMediation", "setRelativePosition");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0], json::array({2}));
    EXPECT_TRUE(callsOf(d, "adMediation", "setOrigin").empty());
    // The other events are logged only.
    mediation().lastView()->emit(game::AdEvent::AdFailed, "no fill");
    EXPECT_EQ(d.cmd("log")["status"], "ad event: adFailed no fill");
    // Still the one call from the received ad: a failed ad must not move the banner.
    EXPECT_EQ(callsOf(d, "adMediation", "setRelativePosition").size(), 1u);
}

TEST(IosAds, EveryKindOfAdEventIsLogged) {
    SimDriver d = startWith({"--system", "iPhone OS 8.1", "--date", "2015-01-01"});
    d.cmd("network on");
    auto handled = callsOf(d, "adMediation", "addEventHandler");
    // An ASSERT, because the loop indexes kAllAdEvents by the position of each recorded handler
    // and relies on both lists having the same length.
    ASSERT_EQ(handled.size(), std::size(game::kAllAdEvents));
    // Handlers are registered in the order of kAllAdEvents. Each event is emitted and its log line
    // read straight away, as the status shows only the latest line.
    for (size_t i = 0; i < handled.size(); ++i) {
        game::AdEvent e = game::kAllAdEvents[i];
        EXPECT_EQ(handled[i][0], game::adEventName(e));
        mediation().lastView()->emit(e);
        EXPECT_EQ(d.cmd("log")["status"], std::string("ad event: ") + game::adEventName(e));
    }
    // Only the received ad moved the banner.
    EXPECT_EQ(callsOf(d, "adMediation", "setOrigin").size(), 1u);
}

// Calls the table function directly, without a simulator, so portrait cases can be tried too
// although the game itself runs in landscape.
TEST(BannerOrigin, TableFillsWhatIsUnsetAndPortraitPhonesAlwaysGetXZero) {
    struct Case {
        bool tablet, iphone5, landscape;
        double x, y, wantX, wantY;
    };
    // The filled values are what centring gives. A 320 x 50 banner on a 568 x 320 landscape phone
    // gets (568 - 320) / 2 = 124 and (320 - 50) / 2 = 135; upright, y becomes (568 - 50) / 2 =
    // 259. A 728 x 90 banner on a 1024 x 768 tablet gets 148 and 339. In the last case x is given
    // and y is not: x is still forced to 0, and y is filled with 215.
    for (const Case& c : {Case{true, false, true, kUnset, kUnset, 148, 339}, Case{true, false, false, kUnset, kUnset, 20, 467},
                          Case{false, true, true, kUnset, kUnset, 124, 135}, Case{false, true, false, kUnset, kUnset, 0, 259},
                          Case{false, false, true, kUnset, kUnset, 80, 135}, Case{false, false, false, kUnset, kUnset, 0, 215},
                          // Given values stay, except x on a phone in portrait.
                          Case{true, false, false, 7, 9, 7, 9}, Case{false, false, true, 7, 9, 7, 9},
                          Case{false, true, false, 7, 9, 0, 9}, Case{false, false, false, 7, kUnset, 0, 215}}) {
        SCOPED_TRACE(testing::Message() << c.tablet << c.iphone5 << c.landscape << " " << c.x << "," << c.y);
        auto o = game::PlatformServices::completeBannerOrigin(c.tablet, c.iphone5, c.landscape, c.x, c.y);
        EXPECT_EQ(o.x, c.wantX);
        EXPECT_EQ(o.y, c.wantY);
    }
}

TEST(IosAds, MarketsChooseIdentifiersUnlessTheCallerGivesThem) {
    SimDriver d = startWith({"--system", "iPhone OS 8.1", "--date", "2015-01-01"});
    // The simulator has already started the ads once with the game's own arguments, which is where
    // the first pair of identifiers comes from. Each startIosAds below replaces that pair.
    game::PlatformServices& ps = game::PlatformServices::getIns();
    EXPECT_EQ(ps._iPhoneID, std::optional<std::string>(settings::kPhoneIdCn));
    EXPECT_EQ(ps._iPadID, std::optional<std::string>(settings::kTabletId));
    // The "en" market changes only the phone's identifier; the tablet's is the same in both
    // markets.
    ps.startIosAds(false, kUnset, 0, "en");
    EXPECT_EQ(ps._iPhoneID, std::optional<std::string>(settings::kPhoneIdEn));
    EXPECT_EQ(ps._iPadID, std::optional<std::string>(settings::kTabletId));
    // One given identifier switches the market's choice off for both devices. The tablet is left
    // with none, although "en" alone would have supplied one.
    ps.startIosAds(false, kUnset, 0, "en", std::string("given"));
    EXPECT_EQ(ps._iPhoneID, std::optional<std::string>("given"));
    EXPECT_FALSE(ps._iPadID);

    // A market without identifiers clears both fields, so nothing remains from the earlier calls.
    ps.startIosAds(false, kUnset, 0, "fr");
    json f = d.cmd("porting")["fields"];
    EXPECT_TRUE(f["_iPhoneID"].is_null());
    EXPECT_TRUE(f["_iPadID"].is_null());
    // With no identifier the service is asked for nothing, and no interstitial follows.
    d.cmd("network on");
    // The 125 ticks cover the whole delay, so the missing interstitial is not just one that is
    // still waiting.
    d.cmd("tick 125");
    EXPECT_FALSE(callsOf(d, "adMediation", "createView").empty());
    EXPECT_TRUE(callsOf(d, "adMediation", "setupBanner").empty());
    EXPECT_TRUE(callsOf(d, "adMediation", "setupInterstitial").empty());
    EXPECT_TRUE(callsOf(d, "adMediation", "showInterstitial").empty());
    EXPECT_TRUE(d.cmd("porting")["fields"]["iosInterstitialId"].is_null());
}

TEST(IosAds, WithoutBannerOnlyTheInterstitialIsSetUp) {
    SimDriver d = startWith({"--system", "iPhone OS 8.1", "--date", "2015-01-01"});
    game::PlatformServices& ps = game::PlatformServices::getIns();
    // The two nullopt arguments leave the identifiers to the "cn" market, and the last argument
    // turns the banner off. The origin is completed all the same: unset y becomes 135, the
    // landscape phone's value.
    ps.startIosAds(true, kUnset, kUnset, "cn", std::nullopt, std::nullopt, false);
    EXPECT_TRUE(ps._bannerOverlay);
    EXPECT_EQ(ps._ad_y, 135);
    d.cmd("network on");
    EXPECT_TRUE(callsOf(d, "adMediation", "setupBanner").empty());
    EXPECT_FALSE(callsOf(d, "adMediation", "setupInterstitial").empty());
    mediation().lastView()->emit(game::AdEvent::AdReceived);
    // The system version matters only for choosing how to place a banner. With no banner it is not
    // even asked for, and a received ad moves nothing.
    EXPECT_TRUE(callsOf(d, "adMediation", "systemVersion").empty());
    EXPECT_TRUE(callsOf(d, "adMediation", "setOrigin").empty());
}

TEST(IosAds, ADeviceThatIsNeitherPhoneNorTabletGetsNoAds) {
    SimDriver d = startWith({"--system", "iPad OS 8.1", "--date", "2015-01-01"});
    // The system name still says iPad, but the service now denies being a tablet, so neither
    // identifier applies. It has to be set before the report, because that is when the ads are set
    // up.
    mediation().tabletOverride = false;
    d.cmd("network on");
    d.cmd("tick 125");
    // The view itself is created before the kind of device matters, so one createView is expected
    // even here.
    EXPECT_EQ(callsOf(d, "adMediation", "createView").size(), 1u);
    EXPECT_TRUE(callsOf(d, "adMediation", "setupBanner").empty());
    EXPECT_TRUE(callsOf(d, "adMediation", "showInterstitial").empty());
}

// ---- Android ----

struct PauseAdRow {
    // The two calendars are set apart from each other, so a row can place local time and UTC on
    // different sides of New Year.
    const char* local;
    const char* utc;
    bool pauseAd;
};

// Names the failing row by its two dates, which is what tells the rows apart.
void PrintTo(const PauseAdRow& row, std::ostream* os) { *os << "local " << row.local << ", UTC " << row.utc; }

class AndroidStart : public ::testing::TestWithParam<PauseAdRow> {};

// The bridge reads the UTC calendar, whatever the local one says.
TEST_P(AndroidStart, ShowsTheTopBannerAlwaysAndThePauseAdFromTheFirstOfJanuary2014Utc) {
    const PauseAdRow& row = GetParam();
    SimDriver d = startWith({"--system", "Linux 3.4 Android", "--date", row.local, "--utc-date", row.utc});
    json calls = d.cmd("porting")["calls"];
    std::vector<std::string> names;
    // Keeps only this service's calls, in the order made, so the comparison below fixes the
    // sequence as well as the set: the pause-screen ad comes before the banner.
    for (const auto& c : calls)
        if (c["service"] == "androidAds") names.push_back(c["call"]);
    std::vector<std::string> want = {"init", "preload"};
    if (row.pauseAd) want.push_back("showPauseScreenAd");
    want.push_back("showBanner");
    EXPECT_EQ(names, want);
    EXPECT_EQ(callsOf(d, "androidAds", "preload")[0], json::array({true, false, false}));
    if (row.pauseAd) {
        EXPECT_EQ(callsOf(d, "androidAds", "showPauseScreenAd")[0], json::array({0}));
    }
    // The first argument is the gravity, 0 for the top, followed by the size the game asks for,
    // 360 x 60.
    EXPECT_EQ(callsOf(d, "androidAds", "showBanner")[0], json::array({0, 360, 60, "dp", 0}));
}

// The first two rows are mirror images. Local 2014-01-01 with UTC still on 2013-12-31 gives no
// pause ad, and the reverse gives one, so reading the local calendar would fail both.
INSTANTIATE_TEST_SUITE_P(Days, AndroidStart,
                         ::testing::Values(PauseAdRow{"2014-01-01", "2013-12-31", false},
                                           PauseAdRow{"2013-12-31", "2014-01-01", true},
                                           PauseAdRow{"2013-06-01", "2013-06-01", false},
                                           PauseAdRow{"2026-12-23", "2026-12-23", true}));

TEST(AndroidAds, BottomInThreeSpellingsIsGravityOneAnythingElseTop) {
    SimDriver d = startWith({"--system", "Linux", "--date", "2015-01-01"});
    game::AndroidAdBridge& bridge = game::AndroidAdBridge::getInstance();
    struct Case {
        const char* position;
        int gravity;
    };
    // The match is exact, not case-blind: "BoTToM" and "bottom " with a trailing blank both fall
    // back to the top, as does an empty position.
    for (const Case& c : {Case{"Top", 0}, Case{"bottom", 1}, Case{"Bottom", 1}, Case{"BOTTOM", 1},
                          Case{"BoTToM", 0}, Case{"bottom ", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.position);
        bridge.showAd(c.position, 2014, 1, 1, 320, 50, false);
        // Takes the newest call, because the start has already recorded a banner and every pass of
        // the loop adds another.
        EXPECT_EQ(callsOf(d, "androidAds", "showBanner").back(), json::array({c.gravity, 320, 50, "dp", 0}));
    }
    // No pause-screen flag, no pause-screen advertisement.
    EXPECT_EQ(callsOf(d, "androidAds", "showPauseScreenAd").size(), 1u);
}

TEST(AndroidAds, AnInvalidDateFailsBeforeAnyAdCall) {
    SimDriver d = startWith({"--system", "Linux", "--date", "2015-01-01"});
    size_t before = d.cmd("porting")["calls"].size();
    game::AndroidAdBridge& bridge = game::AndroidAdBridge::getInstance();
    struct Case {
        int y, m, dd;
    };
    // One step outside each limit: the year before 2014, months 0 and 13, days 0 and 32. The other
    // two parts are valid each time, so each case tests a single limit.
    for (const Case& c : {Case{2013, 1, 1}, Case{2014, 0, 1}, Case{2014, 13, 1}, Case{2014, 1, 0}, Case{2014, 1, 32}}) {
        try {
            bridge.showAd("Top", c.y, c.m, c.dd);
            // Reached only if showAd returns normally. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "no error for " << c.y << "-" << c.m << "-" << c.dd;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "非法日期");
        }
    }
    // The total over all services is unchanged, so the date is checked before even init is called.
    EXPECT_EQ(d.cmd("porting")["calls"].size(), before);
}

TEST(AndroidAds, TheDebugFlagLogsTheServiceStatus) {
    SimDriver d = startWith({"--system", "Linux", "--date", "2015-01-01"});
    auto& service = dynamic_cast<game::RecordingAndroidAds&>(*game::PortingRun::current().androidAds);
    service.emitStatus("banner", 3);   // the game leaves debug off: nobody listens
    EXPECT_NE(d.cmd("log")["status"], "Ads Type: banner, Status: 3");
    // The last argument is the debug flag. Only this call attaches the status listener, so the
    // same event that went unlogged above is logged below.
    game::AndroidAdBridge::getInstance().showAd("Top", 2014, 1, 1, 360, 60, true, true);
    service.emitStatus("banner", 3);
    EXPECT_EQ(d.cmd("log")["status"], "Ads Type: banner, Status: 3");
}

TEST(AndroidAds, DesktopsAndIosAskForNoAndroidAds) {
    for (const char* system : {"Windows 10", "Mac OS 10.9", "iPhone OS 8.1"}) {
        SCOPED_TRACE(system);
        SimDriver d = startWith({"--system", system});
        // On Android this date would throw std::invalid_argument. Returning quietly shows that the
        // platform is checked before the date.
        game::AndroidAdBridge::getInstance().showAd("Top", 1999, 0, 0);   // not even the date is looked at
        EXPECT_TRUE(callsOf(d, "androidAds", "init").empty());
        EXPECT_TRUE(callsOf(d, "androidAds", "showBanner").empty());
        // iOS is left out because there a network report does create an ad view. On the desktops
        // the report must lead to nothing.
        if (std::string(system) != "iPhone OS 8.1") {
            d.cmd("network on");
            EXPECT_TRUE(callsOf(d, "adMediation", "createView").empty());
        }
    }
}

}  // namespace
