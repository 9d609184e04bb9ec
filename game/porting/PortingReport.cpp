/*
 * Builds the porting layer's report as JSON from the objects the current run already holds,
 * through const pointers and without making any that are missing. Each member passes through a
 * small lambda that writes null when its owner does not exist, so the field names are the same in
 * every report. The call log is then copied out beside the fields, and the status line is answered
 * separately as plain text.
 */
#include "game/porting/PortingReport.h"

#include "game/porting/BackKeyHandler.h"
#include "game/porting/EventBroadcaster.h"
#include "game/porting/PlatformServices.h"
#include "game/porting/StageHolder.h"

namespace game {
namespace {

// An id that was never given becomes a default Json value, while one given as an empty string
// stays a string.
eng::Json text(const std::optional<std::string>& s) { return s ? eng::Json(*s) : eng::Json(); }

const char* scaleModeName(eng::ScaleMode m) {
    switch (m) {
        case eng::ScaleMode::ShowAll: return "showAll";
        case eng::ScaleMode::ExactFit: return "exactFit";
        case eng::ScaleMode::NoScale: return "noScale";
        case eng::ScaleMode::NoBorder: return "noBorder";
    }
    return "showAll";
}

}  // namespace

void describePorting(eng::Json& out) {
    PortingRun& run = PortingRun::current();
    eng::Json f = eng::Json::object();
    // Read straight from the run, because PlatformServices::getIns() would make the instance at
    // first use and the report would change what it reports.
    const PlatformServices* ps = run.platformServices.get();
    // Takes a getter instead of a value: the getter runs only when ps is set, so no argument can
    // dereference a null pointer.
    auto field = [&](const char* name, auto get) {
        if (ps) f.set(name, get(*ps));
        else f.set(name, nullptr);
    };
    using P = const PlatformServices&;
    // The stored flag is read here; calling isForAndroid() would run the detection again.
    field("isForAndroid", [](P p) { return eng::Json(p._isForAndroid); });
    // An empty string shows as null, so a device type not filled in looks the same as a missing
    // service.
    field("_devicetype", [](P p) { return p._devicetype.empty() ? eng::Json() : eng::Json(p._devicetype); });
    field("_landscapeMode", [](P p) { return eng::Json(p._landscapeMode); });
    field("_screenW", [](P p) { return eng::Json(p._screenW); });
    field("_screenH", [](P p) { return eng::Json(p._screenH); });
    field("scaleMode", [](P p) { return eng::Json(scaleModeName(p.stageScaleMode)); });
    field("autoOrients", [](P p) { return eng::Json(p.stageAutoOrients); });
    field("quality", [](P p) { return eng::Json(p.stageQuality); });
    field("assign_year", [](P p) { return p.assign_year.empty() ? eng::Json() : eng::Json(p.assign_year); });
    field("assign_month", [](P p) { return p.assign_month.empty() ? eng::Json() : eng::Json(p.assign_month); });
    field("assign_date", [](P p) { return p.assign_date.empty() ? eng::Json() : eng::Json(p.assign_date); });
    field("_delay_AD", [](P p) { return eng::Json(p._delay_AD); });
    field("_freezeLog", [](P p) { return eng::Json(p._freezeLog); });
    field("internet_available", [](P p) { return eng::Json(p.internet_available); });
    field("_relPos", [](P p) { return eng::Json(p._relPos); });
    field("_ad_x", [](P p) { return eng::Json(p._ad_x); });   // NaN (unset) shows as null
    field("_ad_y", [](P p) { return eng::Json(p._ad_y); });
    field("_iPhoneID", [](P p) { return text(p._iPhoneID); });
    field("_iPadID", [](P p) { return text(p._iPadID); });
    field("_showBanner", [](P p) { return eng::Json(p._showBanner); });
    field("bannerOverlay", [](P p) { return eng::Json(p._bannerOverlay); });
    field("iosInterstitialId", [](P p) { return text(p.iosInterstitialId); });
    field("dialogStarted", [](P p) { return eng::Json(p.dialogStarted); });
    field("dialogUsable", [](P p) { return eng::Json(p.dialogUsable); });

    const BackKeyHandler* bk = run.backKeyHandler.get();
    // A plain true or false, which tells apart the two reasons for a null targetFrameRate below:
    // no handler, or a handler with no rate set.
    f.set("backKeyHandler", bk != nullptr);
    auto bfield = [&](const char* name, auto get) {
        if (bk) f.set(name, get(*bk));
        else f.set(name, nullptr);
    };
    using B = const BackKeyHandler&;
    bfield("initialised", [](B b) { return eng::Json(b.initialised); });
    bfield("gamePaused", [](B b) { return eng::Json(b.gamePaused); });
    bfield("targetFrameRate", [](B b) { return b.targetFrameRate ? eng::Json(*b.targetFrameRate) : eng::Json(); });
    bfield("minFrameRate", [](B b) { return eng::Json(b.minFrameRate); });
    bfield("soundLevel", [](B b) { return eng::Json(b.soundLevel); });
    bfield("keyListeners", [](B b) { return eng::Json(b.keyListeners); });
    bfield("exitListeners", [](B b) { return eng::Json(b.exitListeners); });
    bfield("retrying", [](B b) { return eng::Json(b.retrying); });

    // Stays an empty object when there is no broadcaster, so readers can walk it without testing
    // for null.
    eng::Json listeners = eng::Json::object();
    if (run.broadcaster)
        for (const auto& [type, n] : run.broadcaster->listenerCounts()) listeners.set(type, n);
    f.set("busListeners", listeners);
    out.set("fields", f);

    eng::Json calls = eng::Json::array();
    for (const auto& c : run.calls.calls())
        calls.push(eng::Json::object().set("service", c.service).set("call", c.call).set("args", c.args));
    out.set("calls", calls);
    // Counts calls that are no longer in the array: after 5000 calls with room for 4096, calls
    // holds 4096 and this is 904.
    out.set("callsDropped", static_cast<double>(run.calls.dropped()));
}

// Returns a copy, so the text does not depend on the service's lifetime. Empty means either no
// service yet or an empty status line.
std::string portingStatus() {
    PortingRun& run = PortingRun::current();
    return run.platformServices ? run.platformServices->status() : std::string();
}

}  // namespace game
