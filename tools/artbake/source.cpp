// Reading the timeline descriptions. One statement a line; see assets/art/README.md.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "bake.h"

namespace fs = std::filesystem;

namespace bake {

const char* const kDefaultFontName = "rounded";
const char* const kDefaultFontPath = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

// The prefix that Reader::fault puts before a message, such as "a.clip:12: class Door: ". The
// class part is left out for lines outside a class.
std::string Origin::where() const {
    std::string s = file + ":" + std::to_string(line) + ": ";
    if (!cls.empty()) s += "class " + cls + ": ";
    return s;
}

namespace {

constexpr int kMaxFrames = 100000;
constexpr size_t kMaxSourceBytes = 16u << 20;

// Bare and quoted parts that touch form one token: font="My Font" is the single text font=My Font
// with `quoted` set.
struct Token {
    std::string text;
    bool quoted = false;    // held a "..." part, so it is never a keyword or a comment
};

// Splits a line into tokens; "..." may hold spaces and the escapes \" \\ \n. A bare token that
// starts with # begins a comment.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= n) break;
        // This test runs just at the start of a token, so the '#' in color=#fff or area/file#id is
        // ordinary text.
        if (line[i] == '#') break;
        Token t;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] == '"') {
                t.quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    char c = line[i++];
                    if (c == '"') {
                        closed = true;
                        break;
                    }
                    // A backslash makes the next character literal, except that n becomes a
                    // newline. A backslash that ends the line is kept as text, and the quote is
                    // then reported as unterminated.
                    if (c == '\\' && i < n) {
                        char e = line[i++];
                        t.text += e == 'n' ? '\n' : e;
                    } else {
                        t.text += c;
                    }
                }
                if (!closed) {
                    error = "unterminated quoted text";
                    return false;
                }
            } else {
                t.text += line[i++];
            }
        }
        out.push_back(std::move(t));
    }
    return true;
}

// The whole text must be the number: "12x", "" and values beyond int fail. v may already be
// changed when this returns false, as "12x" stores 12. A minus sign is accepted, so callers check
// the range.
bool parseInt(const std::string& s, int& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// from_chars ignores the locale, so the decimal mark is a point everywhere. It also accepts "inf"
// and "nan", which the isfinite test turns down.
bool parseNumber(const std::string& s, double& v) {
    if (s.empty() || s[0] == '+') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// The short form doubles its digits and a missing alpha means opaque: #f80 becomes ff8800, then
// ff8800ff, and moving the alpha to the top gives 0xffff8800. Digits and length are checked before
// stoul, so it cannot throw, and argb is untouched on failure.
bool parseColor(const std::string& s, uint32_t& argb) {
    if (s.size() < 2 || s[0] != '#') return false;
    std::string h = s.substr(1);
    for (char c : h)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    if (h.size() == 3) h = {h[0], h[0], h[1], h[1], h[2], h[2]};
    if (h.size() == 6) h += "ff";
    if (h.size() != 8) return false;
    uint32_t rgba = static_cast<uint32_t>(std::stoul(h, nullptr, 16));
    argb = (rgba >> 8) | (rgba << 24);
    return true;
}

// Drawing names: path segments of letters, digits, '_', '-' and '.', no '..', then an optional
// #id. They name files below the art folder and must not reach outside it.
bool validDrawingName(const std::string& name, std::string& file, std::string& id) {
    auto hash = name.find('#');
    file = name.substr(0, hash);
    id = hash == std::string::npos ? "" : name.substr(hash + 1);
    if (hash != std::string::npos && id.empty()) return false;
    // The trailing slash needs its own test because getline gives no empty last segment: "a/"
    // would pass the loop below as just "a".
    if (file.empty() || file.front() == '/' || file.back() == '/') return false;
    std::stringstream ss(file);
    std::string seg;
    while (std::getline(ss, seg, '/')) {
        // The last condition refuses any segment with a leading dot, in keeping with readSources,
        // which skips dot files and dot folders.
        if (seg.empty() || seg == "." || seg == ".." || seg[0] == '.') return false;
        for (char c : seg)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    }
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != ':') return false;
    return true;
}

// Spaces, control characters, quotes and '#' are refused. The unsigned cast lets bytes above 127
// through, so names in UTF-8 are accepted.
bool validName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '#') return false;
    return true;
}

// A placement or keyframe as written, before the timeline is checked.
struct KeyLine {
    Origin at;
    bool atStart = false;   // written on the place line: on the span's first frame
    eng::Keyframe key;
    // Which properties were written, so that finishClass can tell a written x=0 from an x to be
    // carried over. scale= is entered as sx and sy.
    std::set<std::string> given;
};

struct PlaceLine {
    Origin at;
    eng::Placement p;
    // When false, from and to are not yet meaningful; finishClass then uses the class's whole
    // length.
    bool spanGiven = false;
    // In the order written. The entry from the place line, if it gave any transform, comes first.
    std::vector<KeyLine> keys;
    bool fontGiven = false;
};

struct LabelLine {
    Origin at;
    int frame;
    std::string name;
};

// A class while its lines are being read. A `frames` line may follow the labels and places it
// governs, so their frame numbers are not checked until finishClass.
struct ClassDraft {
    Origin at;
    std::string name;
    int frames = 1;
    bool framesGiven = false;
    std::vector<LabelLine> labels;
    std::vector<PlaceLine> places;
};

// Turns the statement lines into a Project. Call readFile for each file and then finish once,
// since a clip or font may be named before the file that defines it has been read. Faults are
// collected in project_.errors and reading goes on, so one run can report many of them.
class Reader {
public:
    Reader(const std::string& root, Project& project) : root_(root), project_(project) {}

    void readFile(const fs::path& path, const std::string& shown) {
        // Entered before the file is opened, so that a file that cannot be read still counts as an
        // input.
        project_.inputs.push_back(path.string());
        std::ifstream f(path, std::ios::binary);
        if (!f) {
            project_.errors.push_back(shown + ": cannot read");
            return;
        }
        std::stringstream buf;
        buf << f.rdbuf();
        std::string text = buf.str();
        if (text.size() > kMaxSourceBytes) {
            project_.errors.push_back(shown + ": too large");
            return;
        }
        file_ = shown;
        dir_ = path.parent_path();
        std::stringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            // The origin names the class open before this line, so a `class` statement has to
            // build its own for the class it starts.
            Origin at{file_, number, cur_ ? cur_->name : ""};
            std::vector<Token> t;
            std::string why;
            if (!tokenize(line, t, why)) {
                fault(at, why);
                // A line that cannot be split is reported and skipped; the lines after it are
                // still read.
                continue;
            }
            if (t.empty()) continue;
            statement(at, t);
        }
        // A class ends with its file at the latest, so one cannot go on in the next file.
        finishClass();
    }

    // After every file: symbols, recursion, fonts.
    void finish() {
        // The default font comes in just when no source names a font. It goes through the same
        // lists as a written one, so it counts as an input too.
        if (project_.fonts.empty()) {
            SourceFont f;
            f.at = {"(default font)", 0, ""};
            f.name = kDefaultFontName;
            f.path = kDefaultFontPath;
            f.size = kDefaultFontSize;
            project_.inputs.push_back(f.path);
            project_.fonts.push_back(f);
        }
        std::set<std::string> fonts;
        for (const auto& f : project_.fonts) fonts.insert(f.name);
        for (auto& [name, sc] : project_.classes) {
            // placements and placeAt run in parallel: entry i of one belongs to entry i of the
            // other. Classes that failed in finishClass have both empty and add no further
            // messages here.
            for (size_t i = 0; i < sc.cls.placements.size(); ++i) {
                const auto& p = sc.cls.placements[i];
                const Origin& at = sc.placeAt[i];
                if (p.kind == eng::PlacementKind::Clip && !project_.classes.count(p.symbol))
                    fault(at, "unknown clip class \"" + p.symbol + "\"");
                if (p.kind == eng::PlacementKind::Drawing) addDrawing(at, p.symbol);
                if (p.kind == eng::PlacementKind::Text && !p.text.font.empty() && !fonts.count(p.text.font))
                    fault(at, "unknown font \"" + p.text.font + "\"");
            }
        }
        // Drawings that are asked for by a `drawing` line come after the placed ones. A name
        // already entered keeps the origin of its first placement.
        for (const auto& [name, at] : extraDrawings_) addDrawing(at, name);
        checkRecursion();
    }

private:
    void fault(const Origin& at, const std::string& what) { project_.errors.push_back(at.where() + what); }

    void addDrawing(const Origin& at, const std::string& name) {
        // The first use gives the origin and later ones return here. A bad name is not entered, so
        // each placement using it is reported.
        if (project_.drawings.count(name)) return;
        std::string file, id;
        if (!validDrawingName(name, file, id)) {
            fault(at, "bad drawing name \"" + name + "\" (want area/file or area/file#id)");
            return;
        }
        // Just the file part is looked up here. Whether the element after '#' exists is found out
        // later, when rasterise asks librsvg for it.
        fs::path svg = fs::path(root_) / (file + ".svg");
        // With an error code the check does not throw; a path that cannot be examined is reported
        // as an unknown drawing.
        std::error_code ec;
        if (!fs::is_regular_file(svg, ec)) {
            fault(at, "unknown drawing \"" + name + "\": no file " + file + ".svg");
            return;
        }
        project_.drawings[name] = DrawingRef{at, name, svg.string(), id};
    }

    void statement(const Origin& at, const std::vector<Token>& t) {
        // A quoted first word gives an empty keyword, so it ends in the "unknown statement" fault
        // at the bottom.
        const std::string& kw = t[0].quoted ? std::string() : t[0].text;
        if (kw == "class") {
            // The open class is finished before the new line is checked. After a faulty `class`
            // line no class is open, so the statements that follow are not added to the previous
            // one.
            finishClass();
            if (t.size() != 2 || !validName(t[1].text)) return fault(at, "want: class NAME");
            cur_ = std::make_unique<ClassDraft>();
            cur_->name = t[1].text;
            cur_->at = {at.file, at.line, t[1].text};
            return;
        }
        if (kw == "font") return fontLine(at, t);
        if (kw == "drawing") {
            if (t.size() != 2) return fault(at, "want: drawing NAME");
            // emplace keeps the first origin when the same drawing is asked for again. The name is
            // not checked until finish.
            extraDrawings_.emplace(t[1].text, at);
            return;
        }
        if (kw == "frames" || kw == "label" || kw == "place" || kw == "key") {
            if (!cur_) return fault(at, "\"" + kw + "\" outside a class (start one with: class NAME)");
            if (kw == "frames") return framesLine(at, t);
            if (kw == "label") return labelLine(at, t);
            if (kw == "place") return placeLine(at, t);
            return keyLine(at, t);
        }
        fault(at, "unknown statement \"" + t[0].text + "\"");
    }

    void fontLine(const Origin& at, const std::vector<Token>& t) {
        SourceFont f;
        f.at = at;
        if (t.size() != 4 || !validName(t[1].text)) return fault(at, "want: font NAME PATH SIZE");
        f.name = t[1].text;
        fs::path p(t[2].text);
        // A relative font path starts from the folder of the description file, not from the
        // working directory or the art root.
        f.path = (p.is_absolute() ? p : dir_ / p).string();
        if (!parseNumber(t[3].text, f.size) || f.size < 4 || f.size > 256)
            return fault(at, "bad font size \"" + t[3].text + "\" (4 to 256)");
        // Font names are shared by the whole project, so a clash with a font from an earlier file
        // is a fault too.
        for (const auto& other : project_.fonts)
            if (other.name == f.name) return fault(at, "duplicate font \"" + f.name + "\" (first at " + other.at.file + ":" + std::to_string(other.at.line) + ")");
        project_.inputs.push_back(f.path);
        project_.fonts.push_back(f);
    }

    void framesLine(const Origin& at, const std::vector<Token>& t) {
        int n = 0;
        if (t.size() != 2 || !parseInt(t[1].text, n)) return fault(at, "want: frames COUNT");
        if (cur_->framesGiven) return fault(at, "frames given twice");
        if (n < 1 || n > kMaxFrames) return fault(at, "frame count " + t[1].text + " out of range 1-" + std::to_string(kMaxFrames));
        cur_->frames = n;
        cur_->framesGiven = true;
    }

    void labelLine(const Origin& at, const std::vector<Token>& t) {
        int f = 0;
        if (t.size() != 3 || !validName(t[2].text)) return fault(at, "want: label FRAME NAME");
        if (!parseInt(t[1].text, f)) return fault(at, "bad frame number \"" + t[1].text + "\"");
        cur_->labels.push_back({at, f, t[2].text});
    }

    // "A-B" or "A".
    bool parseSpan(const std::string& s, int& a, int& b) {
        // The split is at the first '-', so "5-10" gives 5 and 10, "7" gives 7 and 7, and "-3"
        // fails on its empty left part. Order and range are left to finishClass, which knows the
        // class length.
        auto dash = s.find('-');
        if (dash == std::string::npos) return parseInt(s, a) && (b = a, true);
        return parseInt(s.substr(0, dash), a) && parseInt(s.substr(dash + 1), b);
    }

    // x= y= sx= sy= scale= rot= alpha= and `tween`; true when the token was one of them.
    bool transformOption(const Origin& at, const Token& tok, KeyLine& k, bool& ok) {
        // The return value says whether the token belongs here, `ok` whether its value was good. A
        // bad value therefore returns true with ok cleared; returning false would make the caller
        // report it a second time as unknown. A quoted "tween" is not the keyword, so a text
        // placement can show that word.
        if (!tok.quoted && tok.text == "tween") {
            k.key.tween = true;
            k.given.insert("tween");
            return true;
        }
        auto eq = tok.text.find('=');
        if (eq == std::string::npos) return false;
        std::string key = tok.text.substr(0, eq), value = tok.text.substr(eq + 1);
        static const std::set<std::string> names = {"x", "y", "sx", "sy", "scale", "rot", "alpha"};
        if (!names.count(key)) return false;
        double v = 0;
        if (!parseNumber(value, v)) {
            fault(at, "bad number \"" + value + "\" for " + key);
            ok = false;
            return true;
        }
        if (key == "alpha" && (v < 0 || v > 1)) {
            fault(at, "alpha " + value + " outside 0-1");
            ok = false;
            return true;
        }
        if (key == "x") k.key.x = v;
        else if (key == "y") k.key.y = v;
        else if (key == "sx") k.key.scaleX = v;
        else if (key == "sy") k.key.scaleY = v;
        else if (key == "scale") k.key.scaleX = k.key.scaleY = v;
        else if (key == "rot") k.key.rotation = v;
        else k.key.alpha = v;
        // Options apply from left to right, so scale=2 sy=1 ends with sx 2 and sy 1.
        if (key == "scale") {
            k.given.insert("sx");
            k.given.insert("sy");
        } else {
            k.given.insert(key);
        }
        return true;
    }

    // Most bad options clear `ok` and the loop goes on, so one line can report several faults.
    // Symbols and fonts are taken as written; finish checks them once all files are read.
    void placeLine(const Origin& at, const std::vector<Token>& t) {
        if (t.size() < 3) return fault(at, "want: place NAME|- clip|drawing|text [SYMBOL] [options]");
        PlaceLine pl;
        pl.at = at;
        // A bare - means no instance name.
        pl.p.name = t[1].text == "-" && !t[1].quoted ? "" : t[1].text;
        if (!pl.p.name.empty() && !validName(pl.p.name)) return fault(at, "bad instance name \"" + t[1].text + "\"");
        const std::string& kind = t[2].text;
        size_t i = 3;
        if (kind == "clip" || kind == "drawing") {
            if (t.size() < 4) return fault(at, "place " + kind + " needs a symbol");
            pl.p.kind = kind == "clip" ? eng::PlacementKind::Clip : eng::PlacementKind::Drawing;
            pl.p.symbol = t[3].text;
            i = 4;
        } else if (kind == "text") {
            pl.p.kind = eng::PlacementKind::Text;
        } else {
            return fault(at, "unknown placement kind \"" + kind + "\" (clip, drawing or text)");
        }
        KeyLine first;
        first.at = at;
        bool ok = true;
        bool textGiven = false;
        for (; i < t.size(); ++i) {
            const Token& tok = t[i];
            if (!tok.quoted && tok.text == "frames") {
                // The span is the next token, which the extra ++i below steps over.
                if (i + 1 >= t.size() || !parseSpan(t[i + 1].text, pl.p.from, pl.p.to)) {
                    fault(at, "want: frames FIRST-LAST");
                    ok = false;
                    break;
                }
                pl.spanGiven = true;
                ++i;
                continue;
            }
            if (transformOption(at, tok, first, ok)) continue;
            if (pl.p.kind == eng::PlacementKind::Text) {
                auto eq = tok.text.find('=');
                std::string key = eq == std::string::npos ? "" : tok.text.substr(0, eq);
                std::string value = eq == std::string::npos ? "" : tok.text.substr(eq + 1);
                // font="My Font" is quoted too, so it is the lack of an '=' that marks a token as
                // the text itself.
                if (tok.quoted && eq == std::string::npos) {
                    if (textGiven) {
                        fault(at, "text given twice");
                        ok = false;
                    }
                    pl.p.text.text = tok.text;
                    textGiven = true;
                    continue;
                }
                double v = 0;
                if (key == "font") {
                    pl.p.text.font = value;
                    continue;
                }
                if (key == "color") {
                    if (!parseColor(value, pl.p.text.color)) {
                        fault(at, "bad colour \"" + value + "\" (want #rgb, #rrggbb or #rrggbbaa)");
                        ok = false;
                    }
                    continue;
                }
                if (key == "align") {
                    if (value == "left") pl.p.text.align = eng::TextAlign::Left;
                    else if (value == "center") pl.p.text.align = eng::TextAlign::Center;
                    else if (value == "right") pl.p.text.align = eng::TextAlign::Right;
                    else {
                        fault(at, "bad alignment \"" + value + "\" (left, center or right)");
                        ok = false;
                    }
                    continue;
                }
                if (key == "size" || key == "w" || key == "h") {
                    if (!parseNumber(value, v) || v <= 0) {
                        fault(at, "bad number \"" + value + "\" for " + key);
                        ok = false;
                    } else if (key == "size") {
                        pl.p.text.size = v;
                    } else if (key == "w") {
                        pl.p.text.width = v;
                    } else {
                        pl.p.text.height = v;
                    }
                    continue;
                }
            }
            // Text options on a clip or drawing end up here as well, since the block above is for
            // text placements.
            fault(at, "unknown option \"" + tok.text + "\"");
            ok = false;
        }
        if (!ok) {
            cur_->places.push_back(std::move(pl));    // keeps depths stable; the class fails anyway
            cur_->places.back().p.symbol.clear();
            // These faults were recorded before finishClass starts counting errors, so the flag
            // has to tell it that the class failed.
            broken_ = true;
            return;
        }
        // Without transform options no key is stored, which leaves a following `key` line free to
        // set the span's first frame. With them that frame is taken, and a key on it again is
        // refused as not later.
        if (!first.given.empty()) {
            first.atStart = true;       // its frame is set once the span is known
            pl.keys.push_back(first);
        }
        cur_->places.push_back(std::move(pl));
    }

    // A key belongs to the latest place line. A line with a fault is dropped whole, not stored in
    // part.
    void keyLine(const Origin& at, const std::vector<Token>& t) {
        if (cur_->places.empty()) return fault(at, "key before any place");
        if (t.size() < 2) return fault(at, "want: key FRAME [x= y= sx= sy= scale= rot= alpha=] [tween]");
        KeyLine k;
        k.at = at;
        if (!parseInt(t[1].text, k.key.frame)) return fault(at, "bad frame number \"" + t[1].text + "\"");
        bool ok = true;
        for (size_t i = 2; i < t.size(); ++i)
            if (!transformOption(at, t[i], k, ok)) {
                fault(at, "unknown key \"" + t[i].text + "\"");
                ok = false;
            }
        if (!ok) return;
        cur_->places.back().keys.push_back(k);
    }

    void finishClass() {
        // Called at each `class` line and at the end of each file, often with no class open.
        if (!cur_) return;
        // Moving the draft out closes the class whichever way this function returns.
        std::unique_ptr<ClassDraft> d = std::move(cur_);
        SourceClass sc;
        sc.at = d->at;
        sc.cls.name = d->name;
        sc.cls.totalFrames = d->frames;
        size_t errorsBefore = project_.errors.size();
        auto it = project_.classes.find(d->name);
        // The first definition stays and the later one is dropped.
        if (it != project_.classes.end()) {
            fault(d->at, "duplicate class (first at " + it->second.at.file + ":" + std::to_string(it->second.at.line) + ")");
            return;
        }
        // The maps point into d->labels, which does not change while they are in use. Walking
        // byFrame later puts the labels in frame order, however they were written.
        std::map<std::string, const LabelLine*> byName;
        std::map<int, const LabelLine*> byFrame;
        for (const auto& l : d->labels) {
            if (l.frame < 1 || l.frame > d->frames) {
                fault(l.at, "label " + l.name + " on frame " + std::to_string(l.frame) + ", outside 1-" + std::to_string(d->frames));
                continue;
            }
            if (byName.count(l.name)) {
                fault(l.at, "duplicate label " + l.name + " (first at line " + std::to_string(byName[l.name]->at.line) + ")");
                continue;
            }
            if (byFrame.count(l.frame)) {
                fault(l.at, "frame " + std::to_string(l.frame) + " already has label " + byFrame[l.frame]->name);
                continue;
            }
            byName[l.name] = &l;
            byFrame[l.frame] = &l;
        }
        for (const auto& [f, l] : byFrame) sc.cls.labels.emplace_back(f, l->name);

        // Rejected places count too, so id and depth follow the place lines as written: if the
        // second of three is refused, the third still has index 2.
        int index = 0;
        for (auto& pl : d->places) {
            eng::Placement p = pl.p;
            p.id = index;
            p.depth = index;
            ++index;
            if (!pl.spanGiven) {
                p.from = 1;
                p.to = d->frames;
            }
            if (p.from < 1 || p.to < p.from || p.to > d->frames) {
                fault(pl.at, "span " + std::to_string(p.from) + "-" + std::to_string(p.to) + " outside 1-" + std::to_string(d->frames));
                continue;
            }
            // A place without a written span gets its first frame just above, so the key of the
            // place line can receive its frame no earlier than here.
            if (!pl.keys.empty() && pl.keys.front().atStart) pl.keys.front().key.frame = p.from;
            // A place with neither options nor key lines gets one key with the default values, so
            // each accepted placement has at least one.
            if (pl.keys.empty()) {
                KeyLine k;
                k.at = pl.at;
                k.key.frame = p.from;
                pl.keys.push_back(k);
            }
            // Each span must have a key on its first frame, so that there is a value to start
            // from. A place over 5-10 whose first key is on 7 is refused.
            if (pl.keys.front().key.frame != p.from) {
                fault(pl.keys.front().at, "first keyframe on frame " + std::to_string(pl.keys.front().key.frame) +
                                              ", but the span starts on frame " + std::to_string(p.from));
                continue;
            }
            eng::Keyframe prev;
            bool fine = true;
            for (size_t i = 0; i < pl.keys.size(); ++i) {
                const KeyLine& kl = pl.keys[i];
                int f = kl.key.frame;
                if (f < p.from || f > p.to) {
                    fault(kl.at, "keyframe " + std::to_string(f) + " outside its span " + std::to_string(p.from) + "-" + std::to_string(p.to));
                    fine = false;
                    break;
                }
                // Frames must rise strictly, which also rules out two keys on one frame.
                if (i > 0 && f <= pl.keys[i - 1].key.frame) {
                    fault(kl.at, "keyframe " + std::to_string(f) + " not after keyframe " + std::to_string(pl.keys[i - 1].key.frame));
                    fine = false;
                    break;
                }
                // Unwritten properties carry over from the keyframe before.
                eng::Keyframe k = i == 0 ? eng::Keyframe{} : prev;
                k.frame = f;
                // tween is taken from its own line and not carried over, unlike the rest. After
                // x=10 alpha=0.5, the line `key 5 x=20` gives x 20 and alpha 0.5, with tween off.
                k.tween = kl.key.tween;
                if (kl.given.count("x")) k.x = kl.key.x;
                if (kl.given.count("y")) k.y = kl.key.y;
                if (kl.given.count("sx")) k.scaleX = kl.key.scaleX;
                if (kl.given.count("sy")) k.scaleY = kl.key.scaleY;
                if (kl.given.count("rot")) k.rotation = kl.key.rotation;
                if (kl.given.count("alpha")) k.alpha = kl.key.alpha;
                p.keys.push_back(k);
                prev = k;
            }
            if (!fine) continue;
            sc.cls.placements.push_back(p);
            sc.placeAt.push_back(pl.at);
        }
        if (project_.errors.size() != errorsBefore || broken_) {
            broken_ = false;
            // Keep the class known so that other classes placing it do not report it missing.
            sc.cls.placements.clear();
            sc.placeAt.clear();
        }
        project_.classes.emplace(d->name, std::move(sc));
    }

    // Each class is visited once, and each fault names the placement that closes a loop.
    // Placements whose class is unknown are passed over, since finish has reported them and at()
    // would throw.
    void checkRecursion() {
        // Depth-first over "places clip" edges; a grey node reached again is a cycle.
        std::map<std::string, int> state;   // 0 new, 1 on the path, 2 done
        std::vector<std::string> path;
        std::set<std::string> reported;
        std::function<void(const std::string&)> visit = [&](const std::string& name) {
            state[name] = 1;
            path.push_back(name);
            const SourceClass& sc = project_.classes.at(name);
            for (size_t i = 0; i < sc.cls.placements.size(); ++i) {
                const auto& p = sc.cls.placements[i];
                if (p.kind != eng::PlacementKind::Clip || !project_.classes.count(p.symbol)) continue;
                int s = state[p.symbol];
                if (s == 1) {
                    // Told from this class round the loop back to it: "C -> A -> B -> C".
                    auto from = std::find(path.begin(), path.end(), p.symbol);
                    std::string cycle = name;
                    // With A, B, C on the path and C placing A, the text starts as "C", the loop
                    // adds A and B, and the last step adds C: "C -> A -> B -> C". The loop stops
                    // before the path's last entry, which is `name` itself.
                    for (auto it = from; it != path.end() - 1; ++it) cycle += " -> " + *it;
                    cycle += " -> " + name;
                    // A class may place the same clip several times; the set keeps that to one
                    // message for the pair.
                    if (reported.insert(name + ">" + p.symbol).second)
                        fault(sc.placeAt[i], p.symbol == name ? "places itself" : "places itself through " + cycle);
                } else if (s == 0) {
                    visit(p.symbol);
                }
            }
            path.pop_back();
            state[name] = 2;
        };
        // Starting from each class still unvisited also reaches those that no other class places.
        for (const auto& [name, sc] : project_.classes)
            if (state[name] == 0) visit(name);
    }

    std::string root_;
    Project& project_;
    std::string file_;
    // Folder of the file being read, from which fontLine resolves relative paths.
    fs::path dir_;
    // Null while no class is open.
    std::unique_ptr<ClassDraft> cur_;
    bool broken_ = false;
    std::map<std::string, Origin> extraDrawings_;
};

}  // namespace

// Problems are added to project.errors, and what could be read is still filled in, so the caller
// has to look at the errors before using the result.
void readSources(const std::string& root, Project& project) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        project.errors.push_back(root + ": not a folder");
        return;
    }
    std::vector<fs::path> files;
    // The walk uses error codes and stops at the first failure, which is reported below; the files
    // found up to then are still read.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        // rfind from position 0 tests for a leading dot. A dot folder is not entered, so nothing
        // below it is listed.
        if (p.filename().string().rfind('.', 0) == 0) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && p.extension() == ".clip") files.push_back(p);
        // SVG files count as inputs whether or not a class uses them.
        if (it->is_regular_file() && p.extension() == ".svg") project.inputs.push_back(p.string());
    }
    if (ec) project.errors.push_back(root + ": cannot list (" + ec.message() + ")");
    // A directory walk has no fixed order. Sorting makes the messages, and the choice of which
    // duplicate is the first, the same on each run.
    std::sort(files.begin(), files.end());
    Reader reader(root, project);
    for (const auto& f : files) reader.readFile(f, f.string());
    reader.finish();
    std::sort(project.inputs.begin(), project.inputs.end());
}

}  // namespace bake
