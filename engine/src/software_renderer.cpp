// Sprite drawing by inverse mapping: for every target row that a sprite's quad touches we work out
// the span of pixel centres that fall inside the source rectangle, then walk that span in 32.32
// fixed point through the atlas. Colours travel as four 16-bit lanes of one 64-bit word so that
// filtering, opacity and blending work on all channels at once.
#include "engine/software_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace eng {

static_assert(std::endian::native == std::endian::little,
              "pixels are loaded as little-endian words (RGBA in memory)");

namespace {

constexpr double kStageWidth = 800, kStageHeight = 480;
constexpr uint64_t kLanes = 0x00ff00ff00ff00ffULL;
constexpr uint64_t kHalf = 0x0080008000800080ULL;
constexpr uint64_t kOnes = 0x0001000100010001ULL;

inline uint32_t load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// RGBA bytes -> 0x00AA00BB00GG00RR.
inline uint64_t expand(uint32_t p) {
    uint64_t v = p;
    return (v & 0xff) | ((v & 0xff00) << 8) | ((v & 0xff0000) << 16) | ((v & 0xff000000) << 24);
}
inline uint32_t compress(uint64_t e) {
    return static_cast<uint32_t>((e & 0xff) | ((e >> 8) & 0xff00) | ((e >> 16) & 0xff0000) |
                                 ((e >> 24) & 0xff000000));
}
// a + (b - a) * w / 256 per lane, w in 0..256.
inline uint64_t lerp(uint64_t a, uint64_t b, unsigned w) {
    return ((a * (256 - w) + b * w + kHalf) >> 8) & kLanes;
}
// Lanes of at most 255 * 255, divided by 255 with rounding.
inline uint64_t div255(uint64_t x) {
    x += kHalf;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

struct Modulation {
    unsigned r = 256, g = 256, b = 256, a = 256;  // factors out of 256
    bool none() const { return r == 256 && g == 256 && b == 256 && a == 256; }
    bool uniform() const { return r == a && g == a && b == a; }
};

inline uint64_t modulate(uint64_t s, const Modulation& m) {
    if (m.uniform()) return ((s * m.a + kHalf) >> 8) & kLanes;
    uint64_t r = ((s & 0xffff) * m.r + 128) >> 8;
    uint64_t g = (((s >> 16) & 0xffff) * m.g + 128) >> 8;
    uint64_t b = (((s >> 32) & 0xffff) * m.b + 128) >> 8;
    uint64_t a = (((s >> 48) & 0xffff) * m.a + 128) >> 8;
    return r | (g << 16) | (b << 32) | (a << 48);
}

// Premultiplied source-over. A colour brighter than its alpha (not valid premultiplied data, but
// an atlas could hold it) saturates instead of spilling into the next channel.
inline void blend(uint8_t* dst, uint64_t s) {
    unsigned sa = static_cast<unsigned>(s >> 48);
    if (sa == 0) return;
    if (sa == 255) {
        store(dst, compress(s));
        return;
    }
    uint64_t r = s + div255(expand(load(dst)) * (255 - sa));
    uint64_t over = (r >> 8) & kOnes;
    store(dst, compress((r | (over * 0xff)) & kLanes));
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
    double alpha = std::min(static_cast<double>(cmd.alpha), 1.0) * ((cmd.tint >> 24) & 0xff) / 255.0;
    auto factor = [&](unsigned channel) {
        return static_cast<unsigned>(std::lround(alpha * channel / 255.0 * 256.0));
    };
    Modulation mod{factor((cmd.tint >> 16) & 0xff), factor((cmd.tint >> 8) & 0xff), factor(cmd.tint & 0xff),
                   factor(255)};
    if (mod.a == 0) return;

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

    const uint8_t* texels = atlas.pixels.data();
    const size_t stride = static_cast<size_t>(atlas.width) * 4;
    auto texel = [&](int u, int v) {
        return texels + static_cast<size_t>(cmd.py + v) * stride + static_cast<size_t>(cmd.px + u) * 4;
    };

    // An untransformed copy at whole-pixel offsets needs no filtering.
    const bool straight = m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) &&
                          m.ty == std::floor(m.ty);
    constexpr double kOne = 4294967296.0;  // 1.0 in 32.32
    const int64_t du = std::llround(inv.a * kOne), dv = std::llround(inv.b * kOne);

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
        if (straight) {
            const int v = y - static_cast<int>(m.ty);
            const uint8_t* in = texel(xs - static_cast<int>(m.tx), v);
            for (int x = xs; x <= xe; ++x, in += 4, out += 4) {
                uint64_t s = expand(load(in));
                if (!mod.none()) s = modulate(s, mod);
                blend(out, s);
            }
            continue;
        }

        // Texel-centre coordinates: texel i is centred on i + 0.5.
        const double X = xs + 0.5;
        int64_t fu = std::llround((inv.a * X + u0 - 0.5) * kOne);
        int64_t fv = std::llround((inv.b * X + v0 - 0.5) * kOne);
        for (int x = xs; x <= xe; ++x, fu += du, fv += dv, out += 4) {
            const int iu = static_cast<int>(fu >> 32), iv = static_cast<int>(fv >> 32);
            const unsigned wu = static_cast<unsigned>(fu >> 24) & 0xff;
            const unsigned wv = static_cast<unsigned>(fv >> 24) & 0xff;
            // Clamping inside the source rectangle keeps neighbours in the atlas out.
            const int u0i = std::clamp(iu, ulo, uhi - 1), u1i = std::clamp(iu + 1, ulo, uhi - 1);
            const int v0i = std::clamp(iv, vlo, vhi - 1), v1i = std::clamp(iv + 1, vlo, vhi - 1);
            const uint32_t p00 = load(texel(u0i, v0i)), p01 = load(texel(u1i, v0i));
            const uint32_t p10 = load(texel(u0i, v1i)), p11 = load(texel(u1i, v1i));
            if ((p00 | p01 | p10 | p11) == 0) continue;
            uint64_t s = lerp(lerp(expand(p00), expand(p01), wu), lerp(expand(p10), expand(p11), wu), wv);
            if (!mod.none()) s = modulate(s, mod);
            blend(out, s);
        }
    }
}

}  // namespace eng
