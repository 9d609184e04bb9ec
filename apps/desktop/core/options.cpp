/*
 * Turns the argument list into an Options value in one left-to-right pass, or into nothing plus a
 * reason. Flags set a field directly; options with a value pull the next argument, and the
 * compound ones go through small parsers that split the text at its separators and hand each piece
 * to the strict number readers. Those parsers may leave their outputs half written when they fail,
 * which does no harm because parseArgs then drops the whole Options.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>

namespace desktop {
namespace {

bool parseInt(const std::string& text, int& out) {
    // Without this, an empty piece would pass as 0: strtol converts nothing and leaves end on the
    // terminator.
    if (text.empty()) return false;
    // strtol sets errno on overflow but never clears it, so a stale value would reject good input.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Trailing characters fail, so "12ms" is refused. The ceiling is one day in milliseconds,
    // 86400000, which keeps the cast to int lossless.
    if (errno != 0 || *end != '\0' || v < 0 || v > 24L * 3600 * 1000) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The range test is written as a negation so that NaN, which strtod accepts as text, fails it
    // too.
    if (errno != 0 || *end != '\0' || !(v > -1e6 && v < 1e6)) return false;
    out = v;
    return true;
}

// "X,Y@MS"
bool parseClick(const std::string& text, ScriptedClick& out) {
    auto comma = text.find(',');
    // For "120,80.5@1500" the comma is at 3 and the '@' at 8, giving "120", "80.5" and "1500". A
    // second '@' lands in the time and fails there.
    auto at = text.find('@');
    if (comma == std::string::npos || at == std::string::npos || at < comma) return false;
    return parseDouble(text.substr(0, comma), out.x) && parseDouble(text.substr(comma + 1, at - comma - 1), out.y) &&
           parseInt(text.substr(at + 1), out.atMs);
}

// "N@MS", at least one frame
bool parseBench(const std::string& text, int& frames, int& atMs) {
    auto at = text.find('@');
    if (at == std::string::npos) return false;
    return parseInt(text.substr(0, at), frames) && frames >= 1 && frames <= 100000 && parseInt(text.substr(at + 1), atMs);
}

// "WxH", each side 200 to 16384 points
bool parseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    if (!parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h)) return false;
    // The lower bounds also keep a given size distinct from 0, which stands for the default size.
    return w >= 200 && h >= 120 && w <= 16384 && h <= 16384;
}

}  // namespace

std::optional<Options> parseArgs(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own step then passes it. The next argument is
        // taken whatever it looks like, even another option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--windowed") o.fullscreen = false;
        else if (a == "--mute") o.mute = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--software-renderer") o.softwareRenderer = true;
        else if (a == "--assets") {
            if (!value(o.assetDir)) return std::nullopt;
            // An empty folder already means "beside the executable" in Options, so it can't be
            // given explicitly.
            if (o.assetDir.empty()) {
                error = "--assets needs a folder";
                return std::nullopt;
            }
        } else if (a == "--window-size") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, o.windowWidth, o.windowHeight)) {
                error = "--window-size needs WIDTHxHEIGHT (at least 200x120), not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot-after-ms") {
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, o.screenshotAfterMs)) {
                error = "--screenshot-after-ms needs a whole number of milliseconds, not '" + v + "'";
                return std::nullopt;
            }
            // This option takes two arguments, the time and then the file, as in
            // "--screenshot-after-ms 500 out".
            if (!value(o.screenshotFile)) return std::nullopt;
        } else if (a == "--test-click") {
            if (!value(v)) return std::nullopt;
            ScriptedClick c;
            if (!parseClick(v, c)) {
                error = "--test-click needs X,Y@MS, not '" + v + "'";
                return std::nullopt;
            }
            // Repeats add up in command-line order, not sorted by time; for the other options the
            // last one wins.
            o.clicks.push_back(c);
        } else if (a == "--bench-frames") {
            if (!value(v)) return std::nullopt;
            if (!parseBench(v, o.benchFrames, o.benchAtMs)) {
                error = "--bench-frames needs N@MS (N frames from MS ms of game time on), not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--bench-scene") {
            if (!value(o.benchScene)) return std::nullopt;
        } else if (a == "--document-class") {
            if (!value(o.documentClass)) return std::nullopt;
        } else {
            error = "unknown option '" + a + "' (try --help)";
            return std::nullopt;
        }
    }
    return o;
}

// Hand-written text, so a change to the options in parseArgs must be repeated here.
std::string usage() {
    return "usage: quoby [options]\n"
           "Quoby's Supper, a game about table manners.\n"
           "\n"
           "  --fullscreen         start in fullscreen\n"
           "  --windowed           start in a window (the default)\n"
           "  --window-size WxH    the window's first size (default: the largest 5:3 that fits)\n"
           "  --mute               play without sound\n"
           "  --assets DIR         the folder with art/ and sound/ (default: beside the program)\n"
           "  --software-renderer  draw without the graphics card\n"
           "  --verbose            report start-up and drawing times on standard error\n"
           "  --version            print the version and exit\n"
           "  --help               print this help and exit\n"
           "\n"
           "Keys: F11 or Alt+Enter fullscreen, Escape back, F9 home.\n";
}

}  // namespace desktop
