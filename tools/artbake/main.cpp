// quoby-artbake: bakes the art sources (SVG drawings and *.clip timelines) into the runtime
// library: library.qlib and atlas_N.png (and atlas_N.astcz, gzipped ASTC 4x4, with --astcenc).
//
//   quoby-artbake [-j THREADS] [--depfile FILE] [--png-cache DIR] [--astcenc PROGRAM] SOURCE_DIR OUT_DIR
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <thread>

#include "astc_atlas.h"
#include "bake.h"
#include "tight_png.h"
#include "engine/integrity.h"
#include "engine/library_io.h"

namespace fs = std::filesystem;

// Fontconfig, Pango and GLib keep caches for the life of the process; in sanitizer builds they
// would read as leaks and fail the bake.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libglib\nleak:libgobject\nleak:libgio\nleak:libharfbuzz\n"
           "leak:librsvg\nleak:libcairo\n";
}

// The sanitizer runtime finds these two functions by name, hence the C linkage. This one keeps it
// from listing the suppressions it matched at the end of a run.
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {

// Hands back exit status 2 so that a caller can report and leave in one statement; the help option
// drops that value and returns 0 instead.
int usage(const std::string& why) {
    std::cerr << "quoby-artbake: " << why << "\n"
              << "usage: quoby-artbake [-j THREADS] [--depfile FILE] [--png-cache DIR] [--astcenc PROGRAM] SOURCE_DIR "
                 "OUT_DIR\n";
    return 2;
}

std::string depEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// Removes atlas pictures of an earlier bake that this one no longer writes.
void removeStaleAtlases(const fs::path& dir, size_t keep, bool astc) {
    // Only names of exactly this shape are candidates, so other files in the output folder are
    // left alone.
    static const std::regex pattern("atlas_([0-9]+)\\.(png|astcz)");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::smatch m;
        // The match results point into this string, so it has to be a variable that lives as long
        // as they are used.
        std::string name = e.path().filename().string();
        // Atlases are numbered from 0, so with three to keep atlas_2.png stays and atlas_3.png
        // goes. When ASTC was not asked for, an .astcz file goes whatever its number, since this
        // bake did not renew it.
        if (std::regex_match(name, m, pattern) && (std::stoull(m[1].str()) >= keep || (!astc && m[2] == "astcz")))
            fs::remove(e.path(), ec);
    }
}

}  // namespace

// Exit status is 0 when done, 1 when the sources or the output fail, and 2 for a bad command line.
int main(int argc, char** argv) {
    // The library may report 0 when it cannot tell the number of cores, so at least one thread is
    // asked for.
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string depfile, pngCache, astcenc;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-j" || a == "--depfile" || a == "--png-cache" || a == "--astcenc") {
            if (i + 1 >= argc) return usage(a + " needs a value");
            std::string v = argv[++i];
            if (a == "--depfile") {
                depfile = v;
            } else if (a == "--png-cache") {
                pngCache = v;
            } else if (a == "--astcenc") {
                astcenc = v;
            } else {
                try {
                    size_t used = 0;
                    threads = std::stoi(v, &used);
                    // stoi stops at the first character it cannot use, so "4x" would pass as 4;
                    // comparing the characters used with the length refuses it. The throw lands in
                    // the same handler as stoi's own exceptions, so every bad value gets one
                    // message.
                    if (used != v.size() || threads < 1 || threads > 256) throw std::out_of_range(v);
                } catch (const std::exception&) {
                    return usage("bad thread count \"" + v + "\"");
                }
            }
        } else if (a == "-h" || a == "--help") {
            usage("bakes art sources");
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) return usage("want a source folder and an output folder");
    const std::string& sourceDir = positional[0];
    const fs::path outDir = positional[1];
    auto started = std::chrono::steady_clock::now();
    auto lap = started;
    std::string phases;
    // Adds the milliseconds since the previous call to the closing summary, so each call belongs
    // right after the work it names.
    auto phase = [&](const char* name) {
        auto now = std::chrono::steady_clock::now();
        phases += std::string(phases.empty() ? "" : ", ") + name + " " +
                  std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now - lap).count()) + " ms";
        lap = now;
    };

    bake::Project project;
    bake::readSources(sourceDir, project);
    auto fail = [&](const std::vector<std::string>& errors) {
        for (const auto& e : errors) std::cerr << "error: " << e << "\n";
        std::cerr << "quoby-artbake: " << errors.size() << " error" << (errors.size() == 1 ? "" : "s")
                  << ", nothing written\n";
        return 1;
    };
    if (!project.errors.empty()) return fail(project.errors);
    phase("sources");

    std::vector<const bake::DrawingRef*> refs;
    // The pointers lead into the project's map, which must not gain or lose entries while they are
    // in use. The map runs in name order, and rasters[i] belongs to refs[i] from here on.
    for (const auto& [name, ref] : project.drawings) refs.push_back(&ref);
    std::vector<bake::Raster> rasters = bake::rasteriseDrawings(refs, threads);
    std::vector<std::string> errors;
    // Faults of all drawings and fonts are gathered before giving up, so one run shows them all.
    for (size_t i = 0; i < refs.size(); ++i)
        if (!rasters[i].error.empty())
            errors.push_back(refs[i]->at.where() + "drawing \"" + refs[i]->name + "\": " + refs[i]->svgPath + ": " +
                             rasters[i].error);
    std::vector<bake::FontRaster> fonts;
    for (const auto& f : project.fonts) {
        fonts.push_back(bake::rasteriseFont(f));
        if (!fonts.back().error.empty()) errors.push_back(f.at.where() + "font " + f.name + ": " + fonts.back().error);
    }
    if (!errors.empty()) return fail(errors);
    phase("rasterise");

    // Pack every picture: drawings first, then glyphs, each in name order. A screen is a class
    // that no other class places (the title, a level, ...); pictures drawn by the same screens go
    // together, the most widely drawn first, so each screen's atlases hold what it draws.
    std::set<std::string> placed;
    for (const auto& [name, sc] : project.classes)
        for (const auto& p : sc.cls.placements)
            if (p.kind == eng::PlacementKind::Clip) placed.insert(p.symbol);
    // For each drawing, the numbers of the screens that show it, directly or through nested clips.
    // Text is tracked as one set for all fonts, so the glyphs all share the same users.
    std::map<std::string, std::set<int>> drawnBy;
    std::set<int> textBy;
    int screen = 0;
    for (const auto& [name, sc] : project.classes) {
        if (placed.count(name)) continue;
        // Walks the clips below this screen with an explicit stack. A class enters the stack only
        // the first time it is seen, so a clip placed ten times is walked once and a cycle could
        // not loop forever.
        std::set<std::string> seen{name};
        std::vector<const eng::ClipClass*> todo{&sc.cls};
        while (!todo.empty()) {
            const eng::ClipClass* c = todo.back();
            todo.pop_back();
            for (const auto& p : c->placements) {
                if (p.kind == eng::PlacementKind::Drawing) drawnBy[p.symbol].insert(screen);
                else if (p.kind == eng::PlacementKind::Text) textBy.insert(screen);
                else if (seen.insert(p.symbol).second) {
                    auto it = project.classes.find(p.symbol);
                    if (it != project.classes.end()) todo.push_back(&it->second.cls);
                }
            }
        }
        ++screen;
    }
    std::vector<const eng::Image*> pictures;
    std::vector<std::set<int>> pictureUsers;
    for (size_t i = 0; i < rasters.size(); ++i) {
        pictures.push_back(&rasters[i].pixels);
        // A drawing that no screen reaches gets an empty set here; it is still packed, in the
        // group that sorts last.
        pictureUsers.push_back(drawnBy[refs[i]->name]);
    }
    for (const auto& f : fonts)
        for (const auto& g : f.glyphs) {
            pictures.push_back(&g.pixels);
            pictureUsers.push_back(textBy);
        }
    std::vector<std::set<int>> userSets = pictureUsers;
    // Larger sets come first, and equal sizes fall back to comparing the screen numbers: {0,1,2},
    // {0,1}, {0,2}, {1} become groups 0 to 3. The sort and the search below must use the same
    // ordering, or the search would land on wrong groups.
    auto wider = [](const std::set<int>& a, const std::set<int>& b) { return a.size() != b.size() ? a.size() > b.size() : a < b; };
    std::sort(userSets.begin(), userSets.end(), wider);
    userSets.erase(std::unique(userSets.begin(), userSets.end()), userSets.end());
    std::vector<int> groups;
    std::map<int, std::set<int>> groupUsers;
    for (const auto& u : pictureUsers) {
        // The sets searched are the distinct ones of these very pictures, so the search always
        // hits, and the position found serves as the group number.
        int g = static_cast<int>(std::lower_bound(userSets.begin(), userSets.end(), u, wider) - userSets.begin());
        groups.push_back(g);
        groupUsers[g] = u;
    }
    // The glyphs go in atlases of their own, after the drawings': white ink alone is held as its
    // coverage, one byte a pixel, and a drawing beside the glyphs would make their atlas RGBA.
    std::vector<bake::Place> places;
    eng::Library lib;
    std::string error;
    // Packs the pictures from `from` up to but not including `to`, and appends their places. Calls
    // must cover the pictures in order and without gaps, because places[i] is later read as the
    // place of pictures[i].
    auto pack = [&](size_t from, size_t to) {
        const std::vector<const eng::Image*> part(pictures.begin() + static_cast<long>(from), pictures.begin() + static_cast<long>(to));
        const std::vector<int> partGroups(groups.begin() + static_cast<long>(from), groups.begin() + static_cast<long>(to));
        std::vector<bake::Place> partPlaces;
        std::vector<eng::Image> atlases;
        if (!bake::packAtlases(part, partGroups, partPlaces, atlases, error, groupUsers)) return false;
        // Each packing counts its atlases from 0, so they are shifted past those already in the
        // library: after three drawing atlases, glyph atlas 0 becomes 3. This must come before the
        // new atlases are appended. A picture without an atlas keeps its negative index.
        for (auto& p : partPlaces)
            if (p.atlas >= 0) p.atlas += static_cast<int>(lib.atlases.size());
        places.insert(places.end(), partPlaces.begin(), partPlaces.end());
        for (auto& a : atlases) lib.atlases.push_back(std::move(a));
        return true;
    };
    if (!pack(0, refs.size()) || !pack(refs.size(), pictures.size())) return fail({error});

    // Runs through the places in the order the pictures were listed, on from the drawings into the
    // glyphs without a reset. Skipping a step, even for a picture without a place, would give the
    // later ones the wrong sprite.
    size_t k = 0;
    for (size_t i = 0; i < refs.size(); ++i, ++k) {
        eng::Drawing d;
        d.name = refs[i]->name;
        d.bounds = rasters[i].bounds;
        d.mask = rasters[i].mask;
        if (places[k].atlas >= 0)
            d.sprite = {places[k].atlas, places[k].x, places[k].y, rasters[i].pixels.width, rasters[i].pixels.height,
                        rasters[i].x, rasters[i].y, 0.5};
        lib.drawings[d.name] = std::move(d);
    }
    for (auto& fr : fonts) {
        eng::Font font = fr.font;
        for (const auto& g : fr.glyphs) {
            eng::Glyph glyph;
            glyph.advance = g.advance;
            if (places[k].atlas >= 0)
                glyph.sprite = {places[k].atlas, places[k].x, places[k].y, g.pixels.width, g.pixels.height, g.x, g.y, 0.5};
            font.glyphs[g.codepoint] = glyph;
            ++k;
        }
        lib.fonts[font.name] = std::move(font);
    }
    for (auto& [name, sc] : project.classes) lib.classes[name] = sc.cls;
    // An atlas of white ink alone (the glyphs) is its coverage: a quarter of the bytes to send and
    // to hold on a GPU, and the same picture.
    for (auto& atlas : lib.atlases) {
        const uint8_t* p = atlas.pixels.data();
        bool white = true;
        // Premultiplied white has all four bytes equal: 128,128,128,128 passes, as does an empty
        // pixel, while 128,0,0,128 does not. The first coloured pixel ends the scan.
        for (size_t i = 0; white && i < atlas.pixels.size(); i += 4) white = p[i] == p[i + 3] && p[i + 1] == p[i + 3] && p[i + 2] == p[i + 3];
        atlas.coverage = white;
    }
    phase("pack");

    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) return fail({outDir.string() + ": cannot create (" + ec.message() + ")"});
    // Compression is the slow part of a bake: the atlases shared out over the threads, largest
    // first, each looked up in the cache before it is compressed (PNG, then ASTC if asked for).
    {
        // One slot per atlas: no two threads write the same string, so no lock is needed.
        std::vector<std::string> atlasErrors(lib.atlases.size());
        std::vector<size_t> order(lib.atlases.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        auto pixelsOf = [&](size_t i) { return static_cast<long long>(lib.atlases[i].width) * lib.atlases[i].height; };
        // Starting with the largest keeps a long job from being left to one thread at the end
        // while the others idle.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pixelsOf(a) > pixelsOf(b); });
        std::atomic<size_t> next{0};
        std::vector<std::thread> writers;
        for (int t = 0; t < std::max(1, threads); ++t)
            writers.emplace_back([&] {
                // The atomic counter hands each position to exactly one writer; a writer stops
                // once it draws a number past the end.
                for (size_t at; (at = next++) < order.size();) {
                    const size_t i = order[at];
                    // Files are named by the atlas number, not by the position in the queue, so
                    // the sorting affects only the timing.
                    std::string path = (outDir / eng::atlasFileName(static_cast<int>(i))).string();
                    if (!bake::writeTightPng(path, lib.atlases[i], pngCache, atlasErrors[i])) {
                        atlasErrors[i] = path + ": " + atlasErrors[i];
                        // An atlas whose PNG failed is not encoded as ASTC, so the first message
                        // is kept.
                        continue;
                    }
                    if (astcenc.empty()) continue;
                    path = (outDir / ("atlas_" + std::to_string(i) + ".astcz")).string();
                    if (!bake::writeAstc(path, lib.atlases[i], astcenc, pngCache, atlasErrors[i]))
                        atlasErrors[i] = path + ": " + atlasErrors[i];
                }
            });
        // All writers must be joined before the messages are read, and before any return, since
        // destroying a running thread object ends the program.
        for (auto& w : writers) w.join();
        for (const auto& e : atlasErrors)
            if (!e.empty()) return fail({e});
    }
    if (!eng::writeLibraryFile((outDir / eng::kLibraryFile).string(), lib, error)) return fail({error});
    // The ASTC atlases are listed too: the web page checks every atlas it fetches against the list.
    std::vector<std::string> listed = eng::libraryFileNames(lib);
    if (!astcenc.empty())
        for (size_t i = 0; i < lib.atlases.size(); ++i) listed.push_back("atlas_" + std::to_string(i) + ".astcz");
    if (!eng::writeIntegrityList(outDir.string(), listed, error)) return fail({error});
    // Old pictures go only after the new library and list are written; a bake that fails earlier
    // leaves them in place.
    removeStaleAtlases(outDir, lib.atlases.size(), !astcenc.empty());
    phase("write");

    if (!depfile.empty()) {
        // Writes a single make rule, with the library as the target and every source file read as
        // a prerequisite on a continued line of its own.
        std::ofstream d(depfile, std::ios::trunc);
        d << depEscape((outDir / eng::kLibraryFile).string()) << ":";
        for (const auto& in : project.inputs) d << " \\\n  " << depEscape(in);
        d << "\n";
        // A file that could not be opened is caught here as well, since the stream stays failed
        // and ignores the writes above.
        if (!d) return fail({depfile + ": cannot write"});
    }

    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    std::cout << "quoby-artbake: " << lib.classes.size() << " classes, " << lib.drawings.size() << " drawings, "
              << lib.fonts.size() << " fonts, " << lib.atlases.size() << " atlases (";
    for (size_t i = 0; i < lib.atlases.size(); ++i)
        std::cout << (i ? ", " : "") << lib.atlases[i].width << "x" << lib.atlases[i].height;
    std::cout << ") in " << ms << " ms (" << phases << ")\n";
    return 0;
}
