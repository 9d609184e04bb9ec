// Sprite drawing by inverse mapping: for every target row that a sprite's quad touches we work out
// the span of pixel centres that fall inside the source rectangle, then walk that span in 32.32
// fixed point through the atlas. A pixel travels as four 16-bit channels: in an SSE2 register
// where there is one (desktop, the simulator), otherwise in one 64-bit word. Both forms round
// the same way, so every build draws the same picture.
#include "engine/software_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__) && !defined(QUOBY_PORTABLE_PIXELS)
#include <emmintrin.h>
#define QUOBY_PIXELS_SSE2 1
#endif

namespace eng {

static_assert(std::endian::native == std::endian::little,
              "pixels are loaded as little-endian words (RGBA in memory)");

namespace {

constexpr double kStageWidth = 800, kStageHeight = 480;

inline uint32_t load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint64_t load2(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// All arithmetic below keeps every channel product within 16 bits: 255 * 256 at most, plus
// rounding. Weights and factors run from 0 to 256.

#ifdef QUOBY_PIXELS_SSE2

using Pixel = __m128i;    // channels in the low four 16-bit lanes
using Factors = __m128i;

inline Pixel widen(uint32_t p) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_setzero_si128()); }
inline uint32_t narrow(Pixel v) { return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))); }
inline unsigned alphaOf(Pixel v) { return static_cast<unsigned>(_mm_extract_epi16(v, 3)); }
inline __m128i splat(unsigned w) { return _mm_set1_epi16(static_cast<short>(w)); }

inline Factors makeFactors(unsigned r, unsigned g, unsigned b, unsigned a) {
    return _mm_setr_epi16(static_cast<short>(r), static_cast<short>(g), static_cast<short>(b), static_cast<short>(a),
                          0, 0, 0, 0);
}
inline Pixel modulate(Pixel s, Factors f) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, f), splat(128)), 8);
}

// top holds texels (u, v) and (u + 1, v); bottom the two below them.
inline Pixel bilinear(uint64_t top, uint64_t bottom, unsigned wu, unsigned wv) {
    const __m128i zero = _mm_setzero_si128(), half = splat(128);
    const __m128i t = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(top)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(bottom)), zero);
    const __m128i column = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(t, splat(256 - wv)), _mm_mullo_epi16(b, splat(wv))), half), 8);
    const __m128i x = _mm_mullo_epi16(column, _mm_unpacklo_epi64(splat(256 - wu), splat(wu)));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_si128(x, 8)), half), 8);
}

// Premultiplied source-over; packing saturates a colour brighter than its alpha (not valid
// premultiplied data, but an atlas could hold it) at 255.
inline void blend(uint8_t* dst, Pixel s) {
    const unsigned sa = alphaOf(s);
    if (sa == 0) return;
    if (sa == 255) {
        store(dst, narrow(s));
        return;
    }
    const __m128i inv = _mm_sub_epi16(splat(255), _mm_shufflelo_epi16(s, 0xff));
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(widen(load(dst)), inv), splat(128));
    x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);  // / 255, rounded
    store(dst, narrow(_mm_add_epi16(s, x)));
}

#else

using Pixel = uint64_t;  // 0x00AA00BB00GG00RR
struct Factors {
    uint64_t r, g, b, a;
};
constexpr uint64_t kLanes = 0x00ff00ff00ff00ffULL, kHalf = 0x0080008000800080ULL, kOnes = 0x0001000100010001ULL;

inline Pixel widen(uint32_t p) {
    uint64_t v = p;
    return (v & 0xff) | ((v & 0xff00) << 8) | ((v & 0xff0000) << 16) | ((v & 0xff000000) << 24);
}
inline uint32_t narrow(Pixel e) {
    return static_cast<uint32_t>((e & 0xff) | ((e >> 8) & 0xff00) | ((e >> 16) & 0xff0000) | ((e >> 24) & 0xff000000));
}
inline unsigned alphaOf(Pixel v) { return static_cast<unsigned>(v >> 48); }

inline Factors makeFactors(unsigned r, unsigned g, unsigned b, unsigned a) { return {r, g, b, a}; }
inline Pixel modulate(Pixel s, const Factors& f) {
    const uint64_t r = ((s & 0xffff) * f.r + 128) >> 8;
    const uint64_t g = (((s >> 16) & 0xffff) * f.g + 128) >> 8;
    const uint64_t b = (((s >> 32) & 0xffff) * f.b + 128) >> 8;
    const uint64_t a = (((s >> 48) & 0xffff) * f.a + 128) >> 8;
    return r | (g << 16) | (b << 32) | (a << 48);
}

inline Pixel lerp(Pixel a, Pixel b, unsigned w) { return ((a * (256 - w) + b * w + kHalf) >> 8) & kLanes; }

inline Pixel bilinear(uint64_t top, uint64_t bottom, unsigned wu, unsigned wv) {
    const Pixel left = lerp(widen(static_cast<uint32_t>(top)), widen(static_cast<uint32_t>(bottom)), wv);
    const Pixel right = lerp(widen(static_cast<uint32_t>(top >> 32)), widen(static_cast<uint32_t>(bottom >> 32)), wv);
    return lerp(left, right, wu);
}

inline void blend(uint8_t* dst, Pixel s) {
    const unsigned sa = alphaOf(s);
    if (sa == 0) return;
    if (sa == 255) {
        store(dst, narrow(s));
        return;
    }
    uint64_t x = widen(load(dst)) * (255 - sa) + kHalf;
    x = ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;  // / 255, rounded
    uint64_t r = s + x;
    r = (r | (((r >> 8) & kOnes) * 0xff)) & kLanes;  // saturate at 255
    store(dst, narrow(r));
}

#endif

// What the inner loops read: the atlas and the part of the source rectangle inside it.
struct Source {
    const uint8_t* texels;
    size_t stride;
    int px, py;              // source rectangle origin in the atlas
    int ulo, uhi, vlo, vhi;  // usable texels, relative to (px, py), upper bounds exclusive
    // Every (u, v) asked for lies inside the atlas, so the offset is never negative.
    const uint8_t* at(int u, int v) const {
        return texels + static_cast<std::ptrdiff_t>(py + v) * static_cast<std::ptrdiff_t>(stride) +
               static_cast<std::ptrdiff_t>(px + u) * 4;
    }
};

// An untransformed copy at a whole-pixel offset: no filtering.
template <bool Modulated>
void copyRow(uint8_t* out, const uint8_t* in, int count, const Factors& factors) {
    for (int i = 0; i < count; ++i, in += 4, out += 4) {
        const uint32_t p = load(in);
        if (p == 0) continue;
        if constexpr (Modulated) {
            blend(out, modulate(widen(p), factors));
        } else if ((p >> 24) == 255) {
            store(out, p);
        } else {
            blend(out, widen(p));
        }
    }
}

// Bilinear walk along one row; (fu, fv) are texel-centre coordinates in 32.32 fixed point.
template <bool Modulated>
void filterRow(uint8_t* out, int count, int64_t fu, int64_t fv, int64_t du, int64_t dv, const Source& src,
               const Factors& factors) {
    const unsigned uSpan = static_cast<unsigned>(src.uhi - 1 - src.ulo);
    const unsigned vSpan = static_cast<unsigned>(src.vhi - 1 - src.vlo);
    for (int i = 0; i < count; ++i, fu += du, fv += dv, out += 4) {
        const int iu = static_cast<int>(fu >> 32), iv = static_cast<int>(fv >> 32);
        const unsigned wu = static_cast<unsigned>(fu >> 24) & 0xff;
        const unsigned wv = static_cast<unsigned>(fv >> 24) & 0xff;
        uint64_t top, bottom;  // two texels side by side in the upper row, and in the lower
        if (static_cast<unsigned>(iu - src.ulo) < uSpan && static_cast<unsigned>(iv - src.vlo) < vSpan) {
            const uint8_t* p = src.at(iu, iv);
            top = load2(p);
            bottom = load2(p + src.stride);
        } else {
            // Near the rim: clamping inside the source rectangle keeps neighbours in the atlas out.
            const int u0 = std::clamp(iu, src.ulo, src.uhi - 1), u1 = std::clamp(iu + 1, src.ulo, src.uhi - 1);
            const int v0 = std::clamp(iv, src.vlo, src.vhi - 1), v1 = std::clamp(iv + 1, src.vlo, src.vhi - 1);
            top = load(src.at(u0, v0)) | static_cast<uint64_t>(load(src.at(u1, v0))) << 32;
            bottom = load(src.at(u0, v1)) | static_cast<uint64_t>(load(src.at(u1, v1))) << 32;
        }
        if ((top | bottom) == 0) continue;
        Pixel s = bilinear(top, bottom, wu, wv);
        if constexpr (Modulated) s = modulate(s, factors);
        blend(out, s);
    }
}

bool finite(const Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

int clampToInt(double v, int lo, int hi) {
    if (!(v > lo)) return lo;  // NaN goes low too
    if (v > hi) return hi;
    return static_cast<int>(v);
}

uint8_t mul255(unsigned c, unsigned a) {
    unsigned t = c * a + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height)
    : target_(std::max(width, 0), std::max(height, 0)) {
    double s = std::min(target_.width / kStageWidth, target_.height / kStageHeight);
    stageToTarget_ = {s, 0, 0, s, (target_.width - kStageWidth * s) / 2, (target_.height - kStageHeight * s) / 2};
}

void SoftwareRenderer::setAtlases(const std::vector<Image>& atlases) { atlases_ = atlases; }

void SoftwareRenderer::keepResident(const std::vector<bool>& wanted) {
    if (!loader_) return;
    for (size_t i = 0; i < atlases_.size(); ++i) {
        Image& a = atlases_[i];
        const bool want = i < wanted.size() && wanted[i];
        const bool has = !a.pixels.empty();
        if (!want && has) {
            std::vector<uint8_t>().swap(a.pixels);
        } else if (want && !has) {
            Image img;
            std::string error;
            if (loader_(static_cast<int>(i), img, error) && img.width == a.width && img.height == a.height)
                a.pixels = std::move(img.pixels);
            else
                errors_.push_back(error.empty() ? "atlas " + std::to_string(i) + " did not load" : error);
        }
    }
}

std::vector<bool> SoftwareRenderer::resident() const {
    std::vector<bool> out(atlases_.size());
    for (size_t i = 0; i < atlases_.size(); ++i) out[i] = !atlases_[i].pixels.empty();
    return out;
}

void SoftwareRenderer::drawFrame(const std::vector<DrawCommand>& commands, uint32_t clearColor) {
    unsigned a = clearColor >> 24;
    uint8_t px[4] = {mul255((clearColor >> 16) & 0xff, a), mul255((clearColor >> 8) & 0xff, a),
                     mul255(clearColor & 0xff, a), static_cast<uint8_t>(a)};
    uint32_t fill = load(px);
    uint8_t* p = target_.pixels.data();
    size_t count = static_cast<size_t>(target_.width) * target_.height;
    for (size_t i = 0; i < count; ++i) store(p + i * 4, fill);
    for (const DrawCommand& c : commands) draw(c);
}

void SoftwareRenderer::draw(const DrawCommand& cmd) {
    if (cmd.atlas < 0 || static_cast<size_t>(cmd.atlas) >= atlases_.size()) return;
    const Image& atlas = atlases_[static_cast<size_t>(cmd.atlas)];
    if (atlas.pixels.size() != static_cast<size_t>(atlas.width) * atlas.height * 4) return;
    if (target_.width <= 0 || target_.height <= 0) return;

    // Opacity and tint fold into one factor per channel.
    if (!(cmd.alpha > 0)) return;
    const double alpha = std::min(static_cast<double>(cmd.alpha), 1.0) * ((cmd.tint >> 24) & 0xff) / 255.0;
    auto factor = [&](unsigned channel) {
        return static_cast<unsigned>(std::lround(alpha * channel / 255.0 * 256.0));
    };
    const unsigned fr = factor((cmd.tint >> 16) & 0xff), fg = factor((cmd.tint >> 8) & 0xff),
                   fb = factor(cmd.tint & 0xff), fa = factor(255);
    if (fa == 0) return;
    const bool modulated = !(fr == 256 && fg == 256 && fb == 256 && fa == 256);
    const Factors factors = makeFactors(fr, fg, fb, fa);

    // The part of the source rectangle that lies inside the atlas, relative to (px, py).
    long long sx0 = std::max<long long>(cmd.px, 0), sy0 = std::max<long long>(cmd.py, 0);
    long long sx1 = std::min<long long>(static_cast<long long>(cmd.px) + cmd.pw, atlas.width);
    long long sy1 = std::min<long long>(static_cast<long long>(cmd.py) + cmd.ph, atlas.height);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const int ulo = static_cast<int>(sx0 - cmd.px), uhi = static_cast<int>(sx1 - cmd.px);
    const int vlo = static_cast<int>(sy0 - cmd.py), vhi = static_cast<int>(sy1 - cmd.py);

    const Matrix m = stageToTarget_ * cmd.matrix;
    if (!finite(m) || std::fabs(m.determinant()) < 1e-12) return;
    const Matrix inv = m.inverted();
    if (!finite(inv)) return;

    const Rect box = m.applyRect({double(ulo), double(vlo), double(uhi - ulo), double(vhi - vlo)});
    const int W = target_.width, H = target_.height;
    const int yStart = clampToInt(std::floor(box.y), 0, H);
    const int yEnd = clampToInt(std::ceil(box.bottom()), 0, H);  // exclusive
    if (yStart >= yEnd) return;

    const Source src{atlas.pixels.data(), static_cast<size_t>(atlas.width) * 4, cmd.px, cmd.py, ulo, uhi, vlo, vhi};

    // An untransformed copy at whole-pixel offsets needs no filtering.
    const bool straight = m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) &&
                          m.ty == std::floor(m.ty);
    constexpr double kOne = 4294967296.0;  // 1.0 in 32.32
    // A step of more than 2^24 texels a pixel leaves at most one pixel a row inside the source;
    // capping it only keeps the step after that last pixel from overflowing.
    constexpr double kMaxStep = 16777216.0;
    const int64_t du = std::llround(std::clamp(inv.a, -kMaxStep, kMaxStep) * kOne);
    const int64_t dv = std::llround(std::clamp(inv.b, -kMaxStep, kMaxStep) * kOne);

    for (int y = yStart; y < yEnd; ++y) {
        const double Y = y + 0.5;
        const double u0 = inv.c * Y + inv.tx, v0 = inv.d * Y + inv.ty;  // at X = 0
        auto inside = [&](int x) {
            double X = x + 0.5, u = inv.a * X + u0, v = inv.b * X + v0;
            return u >= ulo && u < uhi && v >= vlo && v < vhi;
        };
        // The span of X where both coordinates stay inside the source rectangle.
        double lo = -1e18, hi = 1e18;
        bool empty = false;
        auto limit = [&](double k, double base, double mn, double mx) {
            if (std::fabs(k) < 1e-12) {
                if (base < mn || base >= mx) empty = true;
                return;
            }
            double t1 = (mn - base) / k, t2 = (mx - base) / k;
            lo = std::max(lo, std::min(t1, t2));
            hi = std::min(hi, std::max(t1, t2));
        };
        limit(inv.a, u0, ulo, uhi);
        limit(inv.b, v0, vlo, vhi);
        if (empty || !(lo <= hi)) continue;
        int xs = clampToInt(std::ceil(lo - 0.5), 0, W);
        int xe = clampToInt(std::floor(hi - 0.5), -1, W - 1);  // inclusive
        // The solved bounds can be a rounding error off; settle them by the exact test.
        if (xs > 0 && inside(xs - 1)) --xs;
        while (xs <= xe && !inside(xs)) ++xs;
        if (xe < W - 1 && xe >= xs && inside(xe + 1)) ++xe;
        while (xe >= xs && !inside(xe)) --xe;
        if (xs > xe) continue;

        uint8_t* out = target_.at(xs, y);
        const int count = xe - xs + 1;
        if (straight) {
            const uint8_t* in = src.at(xs - static_cast<int>(m.tx), y - static_cast<int>(m.ty));
            if (modulated) copyRow<true>(out, in, count, factors);
            else copyRow<false>(out, in, count, factors);
            continue;
        }
        // Texel-centre coordinates: texel i is centred on i + 0.5.
        const double X = xs + 0.5;
        const int64_t fu = std::llround((inv.a * X + u0 - 0.5) * kOne);
        const int64_t fv = std::llround((inv.b * X + v0 - 0.5) * kOne);
        if (modulated) filterRow<true>(out, count, fu, fv, du, dv, src, factors);
        else filterRow<false>(out, count, fu, fv, du, dv, src, factors);
    }
}

}  // namespace eng
