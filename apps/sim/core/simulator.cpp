/*
 * Turns text commands into calls on a game runtime and turns what the runtime then holds into
 * JSON. The constructor wires the recording backends into the runtime, start() launches the view
 * on it, and handle() needs that view, so start() must have succeeded first. A line goes through
 * handle(), which checks its size and splits it, to run(), which picks the command. Commands that
 * name an object find it through resolve(), and pointer commands name what they hit through
 * pathOf(). Failures come back as JSON with an "error" key, so a caller reads one kind of answer.
 */
#include "simulator.h"

#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/library_io.h"
#include "engine/software_renderer.h"
#include "game/sound/SoundController.h"
#include "launch.h"

namespace sim {
namespace {

// A command answers within seconds even at its largest count; a longer run is several commands.
constexpr long long kMaxTicksPerCommand = 1'000'000;

// Numbers are written one way everywhere: decimal, an optional sign, an optional fraction and an
// optional exponent ("12", "-0.5", "2.5e3"). No hex, no "inf" or "nan", no spaces.
bool decimalForm(const std::string& s) {
    // One pass with a single index: sign, whole digits, fraction, exponent. For "-2.5e3" the sign
    // moves i to 1, "2", "." and "5" bring it to 4 with digits = 2, and "e3" brings it to 6, the
    // length, so the word is accepted.
    size_t i = 0, n = s.size();
    if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    // Digits on either side of the point are enough, so "5." and ".5" pass, while "", "-" and "."
    // stop here.
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
        size_t e = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++e;
        // An exponent sign with nothing behind it ("2e", "2e+") is no number.
        if (e == 0) return false;
    }
    // Anything left over refuses the whole word: "12px" stops at i = 2 of 4. The strto calls would
    // read the 12 and ignore the rest, which is why the form is checked before they run.
    return i == n;
}

bool parseNumber(const std::string& s, double& out) {
    if (!decimalForm(s)) return false;
    // Too small to tell from zero is a number all the same (1e-320 is one); too large is not.
    double v = std::strtod(s.c_str(), nullptr);
    // A number beyond the range of a double comes back from strtod as infinity: "1e400" has a good
    // form and is refused here. `out` keeps its old value on any failure.
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

// A whole number in the same form ("1000", "1e3"); exact for plain digits of any size that fits.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (!decimalForm(s)) return false;
    long long v = 0;
    // Plain digits skip the double, which would round large values: 9007199254740993 has no exact
    // double but fits a long long.
    if (s.find_first_of(".eE") == std::string::npos) {
        // strtoll sets errno on overflow but does not clear it on success, so an old error would
        // otherwise refuse a good number.
        errno = 0;
        v = std::strtoll(s.c_str(), nullptr, 10);
        if (errno != 0) return false;
    } else {
        double d = 0;
        // With a point or exponent the value goes through a double: "1e3" gives 1000, "2.50" fails
        // the floor test. The limit is 2 to the power 53, above which a double no longer holds
        // every whole number. It also keeps the cast below in range, since casting a double too
        // large for the type is undefined.
        if (!parseNumber(s, d) || d != std::floor(d) || std::fabs(d) > 9007199254740992.0) return false;
        v = static_cast<long long>(d);
    }
    // The caller's range is inclusive at both ends, and `out` is written only after it holds.
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseDate(const std::string& s, eng::Date& out) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The length forces leading zeros: "2026-1-5" has 8 characters and is refused. `tail` catches
    // text after the day: "2026-1-5ab" is 10 long, but the fourth conversion succeeds, so the
    // count is 4 and not 3.
    if (s.size() != 10 || std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    if (m < 1 || m > 12 || d < 1 || y < 1) return false;
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The table gives February 29 days, and the leap test takes the last one away in other years:
    // 2024-02-29 and 2000-02-29 pass, 2100-02-29 does not. The month was checked above, so it can
    // index the table.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > days[m - 1] || (m == 2 && d == 29 && !leap)) return false;
    out = {y, m, d};
    return true;
}

// At most the first `limit` bytes of `text`, cut where no UTF-8 character is split, marked when cut.
std::string firstBytes(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    // text[cut] is the first byte left out. While it is a continuation byte (binary 10xxxxxx) the
    // cut would fall inside a character, so it moves back to that character's first byte. With
    // limit 2, "aéb" has é in bytes 1 and 2: the cut goes from 2 to 1 and the result is "a...".
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

// Errors quote what came in; a long word is quoted by its start only, so an error stays short.
eng::Json error(const std::string& message) {
    return eng::Json::object().set("error", firstBytes(message, kMaxErrorBytes));
}

// The line's words, one more than kMaxWords at most (no command takes that many).
std::vector<std::string> splitWords(const std::string& line) {
    // The loop stops at kMaxWords + 1 words, which is enough for handle() to see that there are
    // too many without storing a long line's every word. Splitting is on whitespace, so no
    // argument can hold a space, and a carriage return at the line's end disappears.
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (words.size() <= kMaxWords && in >> w) words.push_back(w);
    return words;
}

// Rounds to three decimals, so answers stay short and small floating-point noise does not show:
// 12.34567 becomes 12.346.
double tidy(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

std::string usage() {
    // The limits and defaults in this text are typed out by hand. When kMaxTicksPerCommand,
    // kMaxLineBytes, kMaxWords, kMaxQuotedBytes, kMaxErrorBytes, kMaxAnswerBytes or a default in
    // Options changes, change them here too.
    return "usage: quoby-sim [options]   (commands on standard input, one JSON answer per line)\n"
           "  --seed N            seed of the random source (default 1)\n"
           "  --system TEXT       operating system description (default \"Linux\")\n"
           "  --date YYYY-MM-DD   local and UTC date of today\n"
           "  --utc-date YYYY-MM-DD  UTC date where it differs from the local one\n"
           "  --lang CODE         system language (default en)\n"
           "  --screen WxH        screen resolution in pixels (default 1600x960)\n"
           "  --channels N        audio channels the platform grants (default 32)\n"
           "  --assets DIR        folder with the baked art and the sounds\n"
           "  --document CLASS    boot a plain clip of the art instead of the game\n"
           "Numbers are decimal (12, -0.5, 2.5e3; no hex); tick takes at most 1000000 ticks a command;\n"
           "answers are UTF-8 JSON, with bytes that are no UTF-8 written as \\xNN.\n"
           "A command line has at most 1048576 bytes (1 MiB) and 16 words; a longer one is refused with an\n"
           "error quoting its first 64 bytes; an error's text has at most 256 bytes (long words are quoted\n"
           "by their start). An answer is at most 4194304 bytes (4 MiB); a larger one is an error instead.\n";
}

// Walks the words once and starts from the defaults in Options; an option given twice keeps its
// last value. Nothing is returned at the first bad word, with the reason in `err`.
std::optional<Options> parseArgs(const std::vector<std::string>& args, std::string& err) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // The empty error is how the caller tells a request for help from a bad command line.
            // Options after this one are not looked at.
            err.clear();
            return std::nullopt;
        }
        // Takes the word after the option and moves the loop's own index past it, so the next
        // round starts at the next option. The word is taken whatever it looks like, even when it
        // starts with "--".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                err = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--seed") {
            long long n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, 0, 9'223'372'036'854'775'807LL, n)) {
                err = "--seed takes a whole number of 0 or more, not \"" + v + "\"";
                return std::nullopt;
            }
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--system") {
            if (!value(o.system)) return std::nullopt;
        } else if (a == "--date" || a == "--utc-date") {
            if (!value(v)) return std::nullopt;
            eng::Date d;
            if (!parseDate(v, d)) {
                err = a + " takes a date YYYY-MM-DD, not \"" + v + "\"";
                return std::nullopt;
            }
            if (a == "--date") o.date = d;
            else o.utcDate = d;
        } else if (a == "--lang") {
            if (!value(o.lang)) return std::nullopt;
        } else if (a == "--screen") {
            if (!value(v)) return std::nullopt;
            // Splits at the first x: "1600x960" gives "1600" and "960". In "1600x960x2" the second
            // part is "960x2", which parseInt refuses, as it does an empty part.
            auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parseInt(v.substr(0, x), 1, 100000, w) ||
                !parseInt(v.substr(x + 1), 1, 100000, h)) {
                err = "--screen takes WIDTHxHEIGHT in pixels, not \"" + v + "\"";
                return std::nullopt;
            }
            o.screenWidth = static_cast<int>(w);
            o.screenHeight = static_cast<int>(h);
        } else if (a == "--channels") {
            long long n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, 0, 4096, n)) {
                err = "--channels takes a whole number from 0 to 4096, not \"" + v + "\"";
                return std::nullopt;
            }
            o.channels = static_cast<int>(n);
        } else if (a == "--assets") {
            if (!value(o.assetDir)) return std::nullopt;
        } else if (a == "--document") {
            if (!value(o.documentClass)) return std::nullopt;
        } else {
            err = "unknown option \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

// The argument is moved into options_, so everything after reads options_. This works in the
// initializer list because options_ is declared before audio_ in the class, and members are
// initialized in that order.
Simulator::Simulator(Options options)
    : options_(std::move(options)), audio_(options_.assetDir + "", options_.channels) {
    system_.system = options_.system;
    system_.width = options_.screenWidth;
    system_.height = options_.screenHeight;
    system_.lang = options_.lang;
    system_.local = options_.date;
    // Without a UTC date of its own, the system reports the local date for both.
    system_.utc = options_.utcDate.value_or(options_.date);
    // The picture is twice the 800 x 480 stage each way. The --screen size does not change it;
    // that goes only into the system information above.
    renderer_ = std::make_unique<eng::SoftwareRenderer>(1600, 960);
    // The platform holds plain pointers to this object's members, so those backends have to
    // outlive the runtime made from it.
    eng::Platform p;
    p.renderer = renderer_.get();
    p.audio = &audio_;
    p.browser = &browser_;
    p.dialogs = &dialogs_;
    p.system = &system_;
    p.app = &app_;
    p.network = &network_;
    runtime_ = std::make_unique<eng::Runtime>(p, options_.seed);
}

// The view goes first because it was launched on the runtime, then the runtime. Both are gone
// while the backends it was given still exist, since members are destroyed only after this body.
Simulator::~Simulator() {
    view_.reset();
    runtime_.reset();
}

bool Simulator::start(std::string& err) {
    app::LaunchOptions lo;
    lo.assetDir = options_.assetDir;
    lo.documentClass = options_.documentClass;
    lo.deferAtlases = true;   // most runs never draw; a screenshot decodes what it shows
    view_ = app::launch(*runtime_, lo, err);
    if (!view_) return false;
    takeAudioErrors();
    // The loader captures `this` and reads the art library from the runtime when it is called, so
    // it may only run while both are alive. It is set once the launch has succeeded.
    renderer_->setAtlasLoader([this](int index, eng::Image& out, std::string& why) {
        return eng::loadAtlas(options_.assetDir + "/art", runtime_->library(), index, out, why);
    });
    return true;
}

// Reads the stream's buffer directly, byte by byte, so a line without an end cannot grow the
// string past the limit. An empty line returns true with `line` empty; a last line without a
// newline is still returned, and the call after it returns false.
bool readCommandLine(std::istream& in, std::string& line, bool& overLong) {
    line.clear();
    overLong = false;
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading from the buffer does not touch the stream's state, so the end is recorded by
            // hand for callers that test the stream.
            in.setstate(std::ios::eofbit);
            return !line.empty() || overLong;
        }
        if (c == '\n') return true;
        if (line.size() < kMaxLineBytes) line.push_back(static_cast<char>(c));
        else overLong = true;   // the rest of it is read and dropped
    }
}

std::string Simulator::refuseOverLongLine(const std::string& start) const {
    return error("a command line may have " + std::to_string(kMaxLineBytes) + " bytes; a longer one was refused (it began \"" +
                 firstBytes(start, kMaxQuotedBytes) + "\")")
        .dump();
}

std::string Simulator::handle(const std::string& line) {
    // For callers that pass a line of their own. A line cut by readCommandLine() is exactly
    // kMaxLineBytes long and passes this test, so its caller has to look at `overLong` and answer
    // with refuseOverLongLine() instead.
    if (line.size() > kMaxLineBytes) return refuseOverLongLine(line);
    eng::Json answer;
    auto words = splitWords(line);
    // Errors are collected before the command, so that "log" can show them, and again after it for
    // those the command itself caused.
    takeAudioErrors();
    if (words.empty()) answer = error("empty command");
    else if (words.size() > kMaxWords) answer = error("no command takes more than " + std::to_string(kMaxWords - 1) + " arguments");
    else answer = run(words);
    takeAudioErrors();
    std::string out = answer.dump();
    // The size is checked on the finished text, after JSON escapes. By then the command has run:
    // only its answer is replaced, its effects stay.
    if (out.size() > kMaxAnswerBytes)
        out = error("the answer (" + std::to_string(out.size()) + " bytes) is over the " +
                    std::to_string(kMaxAnswerBytes) + " bytes an answer may have")
                  .dump();
    return out;
}

void Simulator::takeAudioErrors() {
    for (const auto& e : audio_.takeErrors()) runtime_->log(e);
}

eng::Json Simulator::run(const std::vector<std::string>& w) {
    const std::string& c = w[0];
    // Counts the arguments without the command's name. The subtraction cannot wrap because
    // handle() refuses a line without words.
    auto arity = [&](size_t lo, size_t hi) { return w.size() - 1 >= lo && w.size() - 1 <= hi; };
    if (c == "tick") return cmdTick(w);
    if (c == "down" || c == "up" || c == "move" || c == "click") return cmdPointer(w);
    if (c == "center") return cmdCenter(w);
    if (c == "get") return cmdGet(w);
    if (c == "state") return arity(0, 0) ? cmdState() : error("state takes no arguments");
    if (c == "sounds") return arity(0, 0) ? cmdSounds() : error("sounds takes no arguments");
    if (c == "links") {
        if (!arity(0, 0)) return error("links takes no arguments");
        eng::Json opened = eng::Json::array();
        for (const auto& a : browser_.opened) opened.push(a);
        return eng::Json::object().set("opened", opened);
    }
    if (c == "log") {
        if (!arity(0, 0)) return error("log takes no arguments");
        eng::Json lines = eng::Json::array();
        for (const auto& l : runtime_->logLines()) lines.push(l);
        return eng::Json::object().set("status", view_->portingStatus()).set("lines", lines);
    }
    if (c == "porting") {
        if (!arity(0, 0)) return error("porting takes no arguments");
        eng::Json out = eng::Json::object();
        view_->describePorting(out);
        out.set("frameRate", runtime_->frameRate());
        out.set("globalVolume", audio_.globalVolume());
        // The view fills in what it knows first; these defaults go in only where it left a key
        // out, so the keys are present for any view.
        if (!out.get("calls")) out.set("calls", eng::Json::array());
        if (!out.get("callsDropped")) out.set("callsDropped", 0);
        return out;
    }
    if (c == "screenshot") return cmdScreenshot(w);
    if (c == "goto") return cmdGoto(w);
    if (c == "key") {
        if (!arity(1, 1) || (w[1] != "back" && w[1] != "home")) return error("key takes back or home");
        runtime_->keyDown(w[1] == "back" ? eng::Key::Back : eng::Key::Home);
        return eng::Json::object();
    }
    if (c == "activate" || c == "deactivate") {
        if (!arity(0, 0)) return error(c + " takes no arguments");
        if (c == "activate") runtime_->activate();
        else runtime_->deactivate();
        return eng::Json::object();
    }
    if (c == "dialog") return cmdDialog(w);
    if (c == "network") {
        if (!arity(1, 1) || (w[1] != "on" && w[1] != "off")) return error("network takes on or off");
        network_.report(w[1] == "on");
        return eng::Json::object();
    }
    if (c == "quit") {
        if (!arity(0, 0)) return error("quit takes no arguments");
        // Only raises the flag, so this command still gets its answer. The loop that feeds
        // handle() has to ask quitRequested() and stop.
        quit_ = true;
        return eng::Json::object();
    }
    return error("unknown command \"" + c + "\"");
}

eng::Json Simulator::cmdTick(const std::vector<std::string>& w) {
    long long n = 1;
    if (w.size() > 2) return error("tick takes one count at most");
    if (w.size() == 2 && !parseInt(w[1], 0, kMaxTicksPerCommand, n))
        return error("tick takes a whole number from 0 to " + std::to_string(kMaxTicksPerCommand) + ", not \"" +
                     w[1] + "\"");
    // Time passes in steps of one tick, not in one long step. Without an argument n stays 1; "tick
    // 0" advances nothing and just reports the tick and the time.
    for (long long i = 0; i < n; ++i) runtime_->advance(eng::Runtime::kTickMs);
    return eng::Json::object().set("tick", runtime_->ticks()).set("ms", runtime_->timeMs());
}

// Both keys are null when nothing is hit. A target that lies under none of the roots pathOf()
// tries keeps its name and has a null path.
eng::Json Simulator::targetAnswer(const eng::ObjectPtr& target) const {
    eng::Json out = eng::Json::object();
    out.set("target", target ? eng::Json(target->name) : eng::Json());
    std::string path = pathOf(target);
    out.set("path", path.empty() ? eng::Json() : eng::Json(path));
    return out;
}

eng::Json Simulator::cmdPointer(const std::vector<std::string>& w) {
    double x = 0, y = 0;
    // "touch" after the point: a finger's press, as on a phone.
    bool touch = w.size() == 4 && w[3] == "touch";
    if (w.size() != 3 && !touch) return error(w[0] + " takes X Y, and \"touch\" for a finger");
    if (!parseNumber(w[1], x) || !parseNumber(w[2], y)) return error(w[0] + " takes two numbers, X Y");
    // The edges belong to the stage: 0 and 800, or 0 and 480, are accepted.
    if (x < 0 || x > eng::Runtime::kStageWidth || y < 0 || y > eng::Runtime::kStageHeight)
        return error("point (" + w[1] + ", " + w[2] + ") is off the 800 x 480 stage");
    // Named before the press: the press may take its target off the display.
    eng::Json answer = targetAnswer(runtime_->targetAt(x, y));
    // Set on every pointer command, so a touch lasts for one command and the next one without the
    // word is a mouse again.
    runtime_->setTouchInput(touch);
    if (w[0] == "down") runtime_->pointerDown(x, y);
    else if (w[0] == "up") runtime_->pointerUp(x, y);
    else if (w[0] == "move") runtime_->pointerMove(x, y);
    else {
        // A click is a press and a release at one point with no tick between them.
        runtime_->pointerDown(x, y);
        runtime_->pointerUp(x, y);
    }
    return answer;
}

// Finds a point where a press reaches the object: the middle of its visible part, or else the
// nearest grid point that works. It presses nothing itself.
eng::Json Simulator::cmdCenter(const std::vector<std::string>& w) {
    if (w.size() != 2) return error("center takes a path");
    std::string err;
    auto obj = resolve(w[1], err);
    if (!obj) return error(err);
    eng::Rect b = obj->getBounds();
    eng::Rect stage{0, 0, eng::Runtime::kStageWidth, eng::Runtime::kStageHeight};
    // Only the part on the stage counts. Bounds from x = -50 to 150 give l = 0 and r = 150, so the
    // middle is 75 and not 50.
    double l = std::max(b.x, 0.0), t = std::max(b.y, 0.0);
    double r = std::min(b.right(), stage.w), bt = std::min(b.bottom(), stage.h);
    // A point counts when the runtime's hit test gives the object itself or something inside it. A
    // point covered by another object fails, even within the bounds.
    auto pressable = [&](double px, double py) {
        auto target = runtime_->targetAt(px, py);
        if (target == obj) return true;
        return obj->isContainer() && static_cast<eng::DisplayContainer&>(*obj).contains(target.get());
    };
    if (r >= l && bt >= t) {
        double cx = (l + r) / 2, cy = (t + bt) / 2;
        if (pressable(cx, cy)) return eng::Json::object().set("x", tidy(cx)).set("y", tidy(cy));
        // Search outwards from the middle on a grid, nearest points first.
        const int n = 48;
        // A negative `best` means that no point has been found yet.
        double best = -1, bx = 0, by = 0;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                // The points are the centres of 49 x 49 equal cells, so none lies on the edge.
                // With l = 0 and r = 98 a cell is 2 wide and px runs 1, 3, 5 up to 97.
                double px = l + (r - l) * (i + 0.5) / (n + 1), py = t + (bt - t) * (j + 0.5) / (n + 1);
                double d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
                // The loops go through the grid in index order and keep the nearest hit. Comparing
                // distances first saves the hit test for points that could not win; of two equally
                // near points the first one stays.
                if ((best < 0 || d < best) && pressable(px, py)) {
                    best = d;
                    bx = px;
                    by = py;
                }
            }
        if (best >= 0) return eng::Json::object().set("x", tidy(bx)).set("y", tidy(by));
    }
    return error("no point on the stage presses " + w[1]);
}

eng::Json Simulator::cmdGet(const std::vector<std::string>& w) {
    if (w.size() != 2) return error("get takes a path");
    std::string err;
    auto obj = resolve(w[1], err);
    if (!obj) return error(err);
    eng::Json out = eng::Json::object();
    out.set("path", w[1]);
    out.set("name", obj->name);
    out.set("class", obj->className());
    auto* clip = obj->isClip() ? static_cast<eng::Clip*>(obj.get()) : nullptr;
    if (clip) {
        out.set("frame", clip->currentFrame());
        out.set("totalFrames", clip->totalFrames());
        std::string shown = clip->currentLabel();
        // An empty current label is given as null. The frame's own label is optional, so there
        // null means absent and an empty text would stay one.
        out.set("label", shown.empty() ? eng::Json() : eng::Json(shown));
        auto on = clip->currentFrameLabel();
        out.set("frameLabel", on ? eng::Json(*on) : eng::Json());
        out.set("playing", clip->isPlaying());
    } else {
        // Objects that are no clips answer as a stopped clip of one frame, so a reader finds the
        // same frame keys on any object.
        out.set("frame", 1).set("totalFrames", 1).set("label", nullptr).set("frameLabel", nullptr);
        out.set("playing", false);
    }
    out.set("visible", obj->visible);
    out.set("alpha", tidy(obj->alpha));
    out.set("x", tidy(obj->x));
    out.set("y", tidy(obj->y));
    eng::Rect b = obj->getBounds();
    out.set("bounds", eng::Json::array().push(tidy(b.x)).push(tidy(b.y)).push(tidy(b.w)).push(tidy(b.h)));
    out.set("mouseEnabled", obj->mouseEnabled);
    if (obj->isContainer()) out.set("mouseChildren", static_cast<eng::DisplayContainer&>(*obj).mouseChildren);
    else out.set("mouseChildren", nullptr);
    if (obj->kind() == std::string_view("TextField")) out.set("text", static_cast<eng::TextField&>(*obj).text);
    eng::Json kids = eng::Json::array();
    if (obj->isContainer())
        for (const auto& c : static_cast<eng::DisplayContainer&>(*obj).children()) kids.push(c->name);
    out.set("children", kids);
    return out;
}

eng::Json Simulator::cmdState() {
    eng::Json out = eng::Json::object();
    std::string screen = view_->screenName();
    out.set("screen", screen.empty() ? eng::Json() : eng::Json(screen));
    out.set("pauseShown", view_->pauseShown());
    out.set("systemPointer", runtime_->systemPointerVisible());
    view_->describeState(out);
    // Added after the view's own description, so a level it reports is kept and the key exists
    // either way.
    if (!out.get("level")) out.set("level", nullptr);
    // The art held ready: the atlases of what is on display and of the screens that may come next.
    eng::AtlasSet wanted = runtime_->atlasesWanted();
    eng::Json atlases = eng::Json::array();
    for (int i : eng::atlasIndices(wanted)) atlases.push(i);
    out.set("atlases", atlases);
    out.set("atlasBytes", static_cast<long long>(runtime_->atlasUse() ? runtime_->atlasUse()->bytesOf(wanted) : 0));
    return out;
}

eng::Json Simulator::cmdSounds() {
    eng::Json out = eng::Json::object();
    // The view may have no sound controller. The master settings are then null, the current music
    // is -1 and the channel list is empty, while the audio's events are still reported.
    game::SoundController* sc = view_->soundController();
    out.set("musicMaster", sc ? eng::Json(sc->musicMaster) : eng::Json());
    out.set("soundMaster", sc ? eng::Json(sc->soundMaster) : eng::Json());
    out.set("globalVolume", audio_.globalVolume());
    out.set("currentMusic", sc ? sc->currentMusicIndex : -1);
    eng::Json channels = eng::Json::array();
    if (sc)
        for (const auto& ch : sc->playingChannels(audio_))
            channels.push(eng::Json::object()
                              .set("kind", ch.kind)
                              .set("id", ch.id)
                              .set("name", ch.name)
                              .set("loop", ch.loop)
                              .set("volume", tidy(ch.volume)));
    out.set("channels", channels);
    eng::Json events = eng::Json::array();
    uint64_t dropped = 0;
    for (const auto& e : audio_.takeEvents(&dropped)) {
        // A sound is looked up by its name. One without an entry keeps its event, with a null kind
        // and id.
        const game::SoundEntry* entry = game::SoundController::lookup(e.name);
        events.push(eng::Json::object()
                        .set("op", e.op)
                        .set("kind", entry ? eng::Json(entry->kind) : eng::Json())
                        .set("id", entry ? eng::Json(entry->id) : eng::Json())
                        .set("name", e.name));
    }
    out.set("events", events);
    out.set("eventsDropped", static_cast<double>(dropped));   // older than the events kept
    return out;
}

eng::Json Simulator::cmdScreenshot(const std::vector<std::string>& w) {
    if (w.size() != 2) return error("screenshot takes a file name");
    // Draws the current state first; atlases are decoded here through the loader set in start().
    runtime_->present(0xffffffff);
    std::string err;
    // Faults are taken before the file is written, so a picture with a fault is not saved. Only
    // the first one is named.
    if (auto faults = renderer_->takeErrors(); !faults.empty()) return error(faults.front());
    if (!eng::writePng(w[1], renderer_->target(), err)) return error(err);
    return eng::Json::object().set("file", w[1]);
}

eng::Json Simulator::cmdGoto(const std::vector<std::string>& w) {
    if (w.size() < 3 || w.size() > 4 || (w.size() == 4 && w[3] != "play"))
        return error("goto takes PATH FRAME_OR_LABEL [play]");
    std::string err;
    auto obj = resolve(w[1], err);
    if (!obj) return error(err);
    if (!obj->isClip()) return error(w[1] + " is not a clip");
    auto& clip = static_cast<eng::Clip&>(*obj);
    bool play = w.size() == 4;
    long long frame = 0;
    // A digit or a minus sign at the start makes the word a frame number, so "0" and "-1" get the
    // error with the frame range. Anything else is a label, which means a label starting with a
    // digit cannot be reached by name.
    if (!w[2].empty() && (std::isdigit(static_cast<unsigned char>(w[2][0])) || w[2][0] == '-')) {
        if (!parseInt(w[2], 1, clip.totalFrames(), frame))
            return error(w[1] + " has frames 1 to " + std::to_string(clip.totalFrames()) + ", not \"" + w[2] + "\"");
    } else {
        auto f = clip.frameOf(w[2]);
        if (!f) return error(w[1] + " has no label \"" + w[2] + "\"");
        frame = *f;
    }
    if (play) clip.gotoAndPlay(static_cast<int>(frame));
    else clip.gotoAndStop(static_cast<int>(frame));
    return eng::Json::object();
}

eng::Json Simulator::cmdDialog(const std::vector<std::string>& w) {
    if (w.size() == 1) {
        eng::Json buttons = eng::Json::array();
        for (const auto& b : dialogs_.buttons) buttons.push(b);
        // Title and buttons are given only while a dialog is open, so what is left from a closed
        // one does not show.
        return eng::Json::object()
            .set("open", dialogs_.open())
            .set("title", dialogs_.open() ? eng::Json(dialogs_.title) : eng::Json())
            .set("buttons", dialogs_.open() ? buttons : eng::Json::array());
    }
    long long n = 0;
    // The 1000 only bounds the parsing. Whether the button exists is decided by choose(), and with
    // the dialog known to be open, its refusal can be reported as a wrong number.
    if (w.size() != 2 || !parseInt(w[1], 0, 1000, n)) return error("dialog takes a button number");
    if (!dialogs_.open()) return error("no dialog is open");
    if (!dialogs_.choose(static_cast<int>(n)))
        return error("the dialog has buttons 0 to " + std::to_string(dialogs_.buttons.size() - 1));
    return eng::Json::object();
}

// ---- paths ----

eng::ObjectPtr Simulator::resolve(const std::string& path, std::string& err) const {
    // "@level.a.*b" becomes "@level", "a", "*b". The last piece is pushed even when empty, so
    // segs[0] exists for any path, and a trailing dot shows up as an empty name.
    std::vector<std::string> segs;
    std::string cur;
    for (char ch : path) {
        if (ch == '.') {
            segs.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    segs.push_back(cur);
    eng::ObjectPtr obj;
    const std::string& root = segs[0];
    if (root == "@doc") obj = view_->document();
    else if (root == "@screen") obj = view_->screen();
    else if (root == "@level") obj = view_->level();
    else if (root == "@pause") obj = view_->pauseOverlay();
    else if (root == "@stage") obj = runtime_->stagePtr();
    else {
        err = "a path starts with @doc, @screen, @level or @pause, not \"" + root + "\"";
        return nullptr;
    }
    if (!obj) {
        err = root + " is not there now";
        return nullptr;
    }
    // The part of the path that was found so far, kept so an error can say where the walk stopped.
    std::string walked = root;
    for (size_t i = 1; i < segs.size(); ++i) {
        const std::string& s = segs[i];
        if (s.empty() || s == "*") {
            err = "empty name in path " + path;
            return nullptr;
        }
        if (!obj->isContainer()) {
            err = walked + " has no children";
            return nullptr;
        }
        auto& c = static_cast<eng::DisplayContainer&>(*obj);
        // A star searches the whole subtree below the current object; a plain name looks only
        // among its direct children.
        eng::ObjectPtr next = s[0] == '*' ? c.findDescendant(s.substr(1)) : c.getChildByName(s);
        if (!next) {
            err = "no object \"" + s + "\" in " + walked;
            return nullptr;
        }
        walked += "." + s;
        obj = next;
    }
    return obj;
}

std::string Simulator::pathOf(const eng::ObjectPtr& object) const {
    if (!object) return {};
    // The order decides which path is given, as an object can lie under several roots: the level
    // is tried before the screen, and the stage comes last.
    std::vector<std::pair<std::string, eng::ObjectPtr>> roots = {
        {"@level", view_->level()}, {"@pause", view_->pauseOverlay()}, {"@screen", view_->screen()},
        {"@doc", view_->document()}, {"@stage", runtime_->stagePtr()}};
    for (const auto& [alias, root] : roots) {
        if (!root) continue;
        std::vector<std::string> names;
        const eng::DisplayObject* o = object.get();
        // Climbs the parents until the root or the top. Ending anywhere but at the root means the
        // object is not under it, and the next root is tried. The root itself collects no names,
        // so its path is the alias alone.
        while (o && o != root.get()) {
            names.push_back(o->name);
            o = o->parent();
        }
        if (o != root.get()) continue;
        std::string path = alias;
        // Names were collected from the object upwards, so they are joined backwards: "b", "a"
        // under the level gives "@level.a.b".
        for (auto it = names.rbegin(); it != names.rend(); ++it) path += "." + *it;
        return path;
    }
    return {};
}

}  // namespace sim
