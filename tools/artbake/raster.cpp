// Rasterising drawings with librsvg and fonts with stb_truetype.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <stb_truetype.h>

#include "bake.h"

namespace bake {

namespace {

// rasterise casts this to int for the mask grid, so it must stay a whole number. As a double it
// lets pixel positions turn into half units: 5 pixels are 2.5 units.
constexpr double kPixelsPerUnit = 2;
constexpr int kPad = 2;                 // transparent pixels around each sprite, for filtering
constexpr size_t kMaxSvgBytes = 32u << 20;
constexpr int kMaxSide = kAtlasSide;

// Everything painted at full opacity, so that shapes drawn transparent (hit areas) count as
// geometry. A user-origin !important rule wins over the document's own styles.
const char kOpaqueCss[] =
    "* { opacity: 1 !important; fill-opacity: 1 !important; stroke-opacity: 1 !important;"
    " stop-opacity: 1 !important; flood-opacity: 1 !important; }";

// The hyphen counts as part of a word, so `transparent` inside a longer hyphenated name is left
// alone. The cast keeps bytes above 127 from reaching isalnum as negative values.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// Rewrites colours that carry zero (or any) alpha into opaque ones: `transparent` where it is a
// paint value, and rgba()/hsla() with their alpha dropped. `none` stays: it is no geometry.
std::string opaqueColours(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    auto ieq = [&](size_t at, const char* word) {
        size_t n = std::strlen(word);
        if (at + n > in.size()) return false;
        for (size_t k = 0; k < n; ++k)
            if (std::tolower(static_cast<unsigned char>(in[at + k])) != word[k]) return false;
        return true;
    };
    while (i < in.size()) {
        bool boundary = i == 0 || !isWordChar(in[i - 1]);
        if (boundary && ieq(i, "transparent") && (i + 11 >= in.size() || !isWordChar(in[i + 11]))) {
            // Only as a paint value: after "prop:" or after fill=/stroke=/...color= attributes.
            size_t b = out.size();
            while (b > 0 && (out[b - 1] == ' ' || out[b - 1] == '"' || out[b - 1] == '\'')) --b;
            // b now stands just after the last written character that is neither space nor quote.
            // In fill="transparent" that is the '=', in `fill: transparent` the ':'. Text such as
            // `a transparent box` has neither and is copied.
            bool paint = false;
            if (b > 0 && out[b - 1] == ':') paint = true;
            if (b > 0 && out[b - 1] == '=') {
                size_t e = b - 1, s = e;
                while (s > 0 && (isWordChar(out[s - 1]) || out[s - 1] == ':')) --s;
                std::string attr = out.substr(s, e - s);
                paint = attr == "fill" || attr == "stroke" || attr == "color" ||
                        (attr.size() > 6 && attr.compare(attr.size() - 6, 6, "-color") == 0);
            }
            if (paint) {
                // Any opaque colour would do: the opaque copy serves for its ink rectangle and the
                // alpha of its pixels, not for its colours.
                out += "#000000";
                i += 11;
                continue;
            }
        }
        if (boundary && (ieq(i, "rgba(") || ieq(i, "hsla("))) {
            size_t close = in.find(')', i);
            if (close != std::string::npos) {
                std::string args = in.substr(i + 5, close - i - 5);
                // Cutting at the last comma drops the alpha: rgba(1,2,3,0) becomes rgb(1,2,3).
                // Without a comma or a closing bracket the text is copied unchanged.
                auto comma = args.rfind(',');
                if (comma != std::string::npos) {
                    out += std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(in[i])))) +
                           (std::tolower(static_cast<unsigned char>(in[i])) == 'r' ? "gb(" : "sl(") +
                           args.substr(0, comma) + ")";
                    i = close + 1;
                    continue;
                }
            }
        }
        out += in[i++];
    }
    return out;
}

struct GErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};

// Takes ownership of e and frees it, so the message is copied out first. A null error, or one
// without a message, gives the fallback.
std::string takeError(GError* e, const char* fallback) {
    std::string s = e && e->message ? e->message : fallback;
    if (e) g_error_free(e);
    return s;
}

// One SVG file loaded twice: as drawn, and with everything opaque for the hit masks.
struct SvgFile {
    // Set by a failing load or open and then kept; rasteriseDrawings reads it to fail each drawing
    // taken from this file.
    std::string error;
    // Both handles are owned references, released in the destructor. A copy of the struct would
    // release them a second time, so pass it by pointer or reference.
    RsvgHandle* drawn = nullptr;
    RsvgHandle* opaque = nullptr;
    RsvgRectangle viewport{0, 0, 800, 480};

    ~SvgFile() {
        if (drawn) g_object_unref(drawn);
        if (opaque) g_object_unref(opaque);
    }

    // The stream reads the caller's bytes in place, which works because parsing ends before the
    // call returns. The path gives librsvg a base for relative references, as a memory stream has
    // no location of its own. The caller owns the returned handle; null means that `error` is set.
    RsvgHandle* load(const std::string& bytes, const std::string& path) {
        GInputStream* in = g_memory_input_stream_new_from_data(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
        GFile* base = g_file_new_for_path(path.c_str());
        GError* err = nullptr;
        RsvgHandle* h = rsvg_handle_new_from_stream_sync(in, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &err);
        g_object_unref(base);
        g_object_unref(in);
        if (!h) error = "malformed SVG: " + takeError(err, "cannot parse");
        return h;
    }

    bool open(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        if (!f) {
            error = "cannot read";
            return false;
        }
        std::stringstream buf;
        buf << f.rdbuf();
        std::string bytes = buf.str();
        if (bytes.size() > kMaxSvgBytes) {
            error = "too large";
            return false;
        }
        if (!(drawn = load(bytes, path))) return false;
        // A stylesheet can override the opacity properties but not an alpha inside a colour value.
        // So the colours are rewritten in the text before parsing, and the properties are
        // overridden afterwards.
        std::string opaqueBytes = opaqueColours(bytes);
        if (!(opaque = load(opaqueBytes, path))) return false;
        GError* err = nullptr;
        if (!rsvg_handle_set_stylesheet(opaque, reinterpret_cast<const guint8*>(kOpaqueCss), sizeof kOpaqueCss - 1, &err)) {
            error = "cannot style for hit masks: " + takeError(err, "?");
            return false;
        }
        // User units are stage points: the viewport is the viewBox itself, so nothing scales.
        gboolean hasW = FALSE, hasH = FALSE, hasVb = FALSE;
        RsvgLength w{}, h{};
        RsvgRectangle vb{};
        rsvg_handle_get_intrinsic_dimensions(drawn, &hasW, &w, &hasH, &h, &hasVb, &vb);
        if (hasVb && vb.width > 0 && vb.height > 0) {
            viewport = vb;
        } else {
            double pw = 0, ph = 0;
            if (rsvg_handle_get_intrinsic_size_in_pixels(drawn, &pw, &ph) && pw > 0 && ph > 0)
                viewport = {0, 0, pw, ph};
        }
        return true;
    }
};

// The ink rectangle of the whole document or of one element, in user units.
bool inkRect(RsvgHandle* h, const char* id, const RsvgRectangle& viewport, RsvgRectangle& ink, std::string& error) {
    RsvgRectangle logical{};
    GError* err = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(h, id, &viewport, &ink, &logical, &err)) {
        error = "cannot measure: " + takeError(err, "?");
        return false;
    }
    return true;
}

// Renders the pixel rectangle [px0, px0+w) x [py0, py0+h) of the drawing at `scale` px per unit.
bool render(RsvgHandle* h, const char* id, const RsvgRectangle& viewport, double scale, int px0, int py0, int w,
            int hgt, eng::Image& out, std::string& error) {
    // cairo clears a new ARGB32 surface to transparent, so what the drawing leaves untouched has
    // alpha 0. Failure shows in the status, not as a null pointer.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, hgt);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        error = "cannot make a " + std::to_string(w) + "x" + std::to_string(hgt) + " picture";
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    // The shift comes before the scale so that it counts in pixels. With px0 = 18 and scale 2,
    // user x = 10 lands on 10 * 2 - 18 = 2; in the other order the shift would be doubled too.
    cairo_translate(cr, -px0, -py0);
    cairo_scale(cr, scale, scale);
    GError* err = nullptr;
    bool ok = rsvg_handle_render_layer(h, cr, id, &viewport, &err);
    cairo_destroy(cr);
    if (!ok) {
        cairo_surface_destroy(surface);
        error = "cannot render: " + takeError(err, "?");
        return false;
    }
    cairo_surface_flush(surface);
    out = eng::Image(w, hgt);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < hgt; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t v = row[x];    // premultiplied ARGB in a native word
            uint8_t* p = out.at(x, y);
            // Shifting the word's value gives the same channels on either byte order: 0x80402000
            // becomes R 0x40, G 0x20, B 0x00, A 0x80. The colours stay premultiplied, like the
            // glyphs from rasteriseFont.
            p[0] = static_cast<uint8_t>(v >> 16);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v);
            p[3] = static_cast<uint8_t>(v >> 24);
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

bool tooLarge(double units, std::string& error) {
    // The negated <= refuses a NaN as well. Padding counts on both sides: were the atlas side
    // 1024, 510 units would just pass, as 510 * 2 + 4 = 1024.
    if (!(units * kPixelsPerUnit + 2 * kPad <= kMaxSide)) {
        error = "too large: " + std::to_string(static_cast<long long>(units)) + " units across, at most " +
                std::to_string((kMaxSide - 2 * kPad) / 2) + " fit an atlas";
        return true;
    }
    return false;
}

// The mask cut down to its set cells. librsvg measures a clipped group by all it holds, so a
// small cut of a large picture would otherwise carry a mask of the whole picture, nearly all clear.
void cropMask(eng::HitMask& mask) {
    // The box starts inside out, so the first set cell fixes all four sides, and x1 still at -1
    // afterwards means that no cell is set.
    int x0 = mask.w, y0 = mask.h, x1 = -1, y1 = -1;
    for (int y = 0; y < mask.h; ++y)
        for (int x = 0; x < mask.w; ++x)
            if (mask.at(static_cast<size_t>(y) * mask.w + x)) {
                x0 = std::min(x0, x); y0 = std::min(y0, y);
                x1 = std::max(x1, x); y1 = std::max(y1, y);
            }
    if (x1 < 0) {
        mask.reset(0, 0);
        return;
    }
    if (x0 == 0 && y0 == 0 && x1 == mask.w - 1 && y1 == mask.h - 1) return;
    eng::HitMask out;
    // The origin moves by the cells cut away. With x = 10 and cell = 1, set columns 3 to 5 give x
    // = 13 and a width of 3.
    out.x = mask.x + x0 * mask.cell;
    out.y = mask.y + y0 * mask.cell;
    out.cell = mask.cell;
    out.reset(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (mask.at(static_cast<size_t>(y) * mask.w + x)) out.set(static_cast<size_t>(y - y0) * out.w + (x - x0));
    mask = std::move(out);
}

// The opaque copy gives the bounds and the mask, the drawn one the sprite. A failure at any step
// returns at once with r.error set.
Raster rasterise(SvgFile& svg, const DrawingRef& ref) {
    Raster r;
    std::string hashId = ref.id.empty() ? "" : "#" + ref.id;
    const char* id = ref.id.empty() ? nullptr : hashId.c_str();
    if (id && !rsvg_handle_has_sub(svg.drawn, id)) {
        r.error = "no element with id \"" + ref.id + "\"";
        return r;
    }
    // Measured on the opaque copy: librsvg misplaces the ink of groups drawn at opacity 0, and the
    // opaque copy has every shape the drawing has, hit areas included.
    RsvgRectangle ink{};
    if (!inkRect(svg.opaque, id, svg.viewport, ink, r.error)) return r;
    const eng::Rect a{ink.x, ink.y, ink.width, ink.height};
    r.bounds = a;
    if (a.empty()) return r;     // nothing drawn: no sprite, no mask
    if (tooLarge(a.w, r.error) || tooLarge(a.h, r.error)) return r;

    // The sprite: the ink at 2 px per unit, then trimmed to the pixels that show.
    {
        // Rounding outwards keeps partly covered edge pixels. Ink from 10.3 to 15.1 units spans
        // pixels 20.6 to 30.2, so px0 = 20 - 2 = 18, px1 = 31 + 2 = 33, and the picture is 15
        // pixels wide.
        int px0 = static_cast<int>(std::floor(a.x * kPixelsPerUnit)) - kPad;
        int py0 = static_cast<int>(std::floor(a.y * kPixelsPerUnit)) - kPad;
        int px1 = static_cast<int>(std::ceil(a.right() * kPixelsPerUnit)) + kPad;
        int py1 = static_cast<int>(std::ceil(a.bottom() * kPixelsPerUnit)) + kPad;
        eng::Image full;
        if (!render(svg.drawn, id, svg.viewport, kPixelsPerUnit, px0, py0, px1 - px0, py1 - py0, full, r.error)) return r;
        int l = full.width, t = full.height, rr = -1, bb = -1;
        for (int y = 0; y < full.height; ++y)
            for (int x = 0; x < full.width; ++x)
                if (full.at(x, y)[3]) {
                    l = std::min(l, x); t = std::min(t, y);
                    rr = std::max(rr, x); bb = std::max(bb, y);
                }
        // rr stays -1 when no pixel shows, as with a pure hit area. Such a drawing has no sprite
        // but still gets its mask below.
        if (rr >= 0) {
            l = std::max(0, l - kPad); t = std::max(0, t - kPad);
            rr = std::min(full.width - 1, rr + kPad); bb = std::min(full.height - 1, bb + kPad);
            r.pixels = eng::Image(rr - l + 1, bb - t + 1);
            for (int y = t; y <= bb; ++y)
                std::memcpy(r.pixels.at(0, y - t), full.at(l, y), static_cast<size_t>(r.pixels.width) * 4);
            // Back from pixels to user units: with px0 = 18 and l = 2 the sprite's left edge lies
            // at 20 / 2 = 10.
            r.x = (px0 + l) / kPixelsPerUnit;
            r.y = (py0 + t) / kPixelsPerUnit;
        }
    }

    // The hit mask: one cell per unit, set where any of its pixels is mostly covered.
    int cx0 = static_cast<int>(std::floor(a.x)), cy0 = static_cast<int>(std::floor(a.y));
    int cx1 = static_cast<int>(std::ceil(a.right())), cy1 = static_cast<int>(std::ceil(a.bottom()));
    int cw = std::max(1, cx1 - cx0), ch = std::max(1, cy1 - cy0);
    eng::Image hit;
    const int s = static_cast<int>(kPixelsPerUnit);
    if (!render(svg.opaque, id, svg.viewport, kPixelsPerUnit, cx0 * s, cy0 * s, cw * s, ch * s, hit, r.error)) return r;
    r.mask.x = cx0;
    r.mask.y = cy0;
    r.mask.cell = 1;
    r.mask.reset(cw, ch);
    // Pixel (5, 3) falls in cell (2, 1), index 1 * cw + 2. One of a cell's four pixels with alpha
    // 128 or more is enough to set it.
    for (int y = 0; y < ch * s; ++y)
        for (int x = 0; x < cw * s; ++x)
            if (hit.at(x, y)[3] >= 128) r.mask.set(static_cast<size_t>(y / s) * cw + x / s);
    cropMask(r.mask);
    return r;
}

}  // namespace

// out[i] answers drawings[i], whichever thread did the work. The atomic counter hands each index
// to one worker and `out` keeps its size, so the writes need no lock. The SVG handles belong to
// one thread each, so a file may be parsed by several.
std::vector<Raster> rasteriseDrawings(const std::vector<const DrawingRef*>& drawings, int threads) {
    std::vector<Raster> out(drawings.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Drawings come sorted by name, so parts of one file follow each other: keep its handles.
        std::string openPath;
        std::unique_ptr<SvgFile> svg;
        for (size_t i; (i = next.fetch_add(1)) < drawings.size();) {
            const DrawingRef& ref = *drawings[i];
            if (!svg || openPath != ref.svgPath) {
                svg = std::make_unique<SvgFile>();
                openPath = ref.svgPath;
                // The result can be ignored because a failure stays in svg->error, which then goes
                // to each following drawing of the same file without opening it again.
                svg->open(ref.svgPath);
            }
            if (!svg->error.empty()) {
                out[i].error = svg->error;
                continue;
            }
            out[i] = rasterise(*svg, ref);
        }
    };
    // At least one worker even for an empty list, and no more than there are drawings. The calling
    // thread is one of them, so the pool starts counting at 1.
    threads = std::max(1, std::min<int>(threads, static_cast<int>(drawings.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // The workers hold references to this function's locals and must end before it returns.
    for (auto& t : pool) t.join();
    return out;
}

FontRaster rasteriseFont(const SourceFont& source) {
    FontRaster fr;
    std::ifstream f(source.path, std::ios::binary);
    if (!f) {
        fr.error = "cannot read font file " + source.path;
        return fr;
    }
    // stb_truetype keeps a pointer into this buffer, not a copy, so it must stay unchanged for as
    // long as `info` is in use.
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    int offset = data.size() >= 12 && data.size() < (64u << 20) ? stbtt_GetFontOffsetForIndex(data.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        fr.error = "not a TrueType font: " + source.path;
        return fr;
    }
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(source.size * kPixelsPerUnit));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    fr.font.name = source.name;
    fr.font.size = source.size;
    // k turns font units into user units. With 1000 units to the em and size 20, scale is 40 /
    // 1000 = 0.04 and k is 0.02, so an advance of 600 becomes 12.
    const double k = static_cast<double>(scale) / kPixelsPerUnit;
    fr.font.ascent = ascent * k;
    // stb_truetype gives the descent as negative below the baseline; the sign is turned so that
    // the stored value is a distance.
    fr.font.descent = -descent * k;
    fr.font.lineHeight = (ascent - descent + gap) * k;

    std::vector<uint32_t> codes;
    for (uint32_t c = 32; c <= 126; ++c) codes.push_back(c);
    for (uint32_t c = 160; c <= 255; ++c) codes.push_back(c);
    for (uint32_t c : {0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2026u, 0x20ACu}) codes.push_back(c);
    for (uint32_t cp : codes) {
        int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // Glyph 0 means that the font has no glyph for the code. The space is kept even so, since
        // text needs its advance.
        if (g == 0 && cp != 32) continue;   // the font lacks it
        GlyphRaster gr;
        gr.codepoint = cp;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, g, &adv, &lsb);
        gr.advance = adv * k;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, g, scale, scale, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0 && w < kMaxSide - 2 * kPad && h < kMaxSide - 2 * kPad) {
            int pw = w + 2 * kPad, ph = h + 2 * kPad;
            std::vector<unsigned char> cov(static_cast<size_t>(pw) * ph, 0);
            // The bitmap goes kPad rows down and kPad columns in, with pw as the row length. For w
            // = 10, pw is 14 and the first byte is 2 * 14 + 2 = 30; the border keeps its zeros.
            stbtt_MakeGlyphBitmap(&info, cov.data() + kPad * pw + kPad, w, h, pw, scale, scale, g);
            gr.pixels = eng::Image(pw, ph);
            for (size_t i = 0; i < cov.size(); ++i)
                std::memset(&gr.pixels.pixels[i * 4], cov[i], 4);   // white, premultiplied
            // The offset runs from the pen position on the baseline, with y downwards: y0 = -20
            // gives (-20 - 2) / 2 = -11.
            gr.x = (x0 - kPad) / kPixelsPerUnit;
            gr.y = (y0 - kPad) / kPixelsPerUnit;
        }
        fr.glyphs.push_back(std::move(gr));
    }
    return fr;
}

// Without a '#', find gives npos and substr returns the whole name; icons/bar#lid gives icons/bar.
std::string areaOf(const std::string& drawingName) { return drawingName.substr(0, drawingName.find('#')); }

}  // namespace bake
