// A MaxRects packer searched over widths, orders and fits. A skyline cannot use the hole under a
// wide picture; keeping every maximal empty rectangle can, at the price of a longer list.
#include "arrange.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <numeric>

namespace bake {

namespace {

enum class Fit { ShortSide, Area, BottomLeft };

bool contains(const Box& outer, const Box& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
}

// The empty space of a bin as its maximal empty rectangles, which overlap one another.
class FreeSpace {
public:
    // `minW` x `minH`: the least any box still to come needs, so that thinner slivers are let go.
    void reset(int w, int h, int minW, int minH) {
        free_.assign(1, Box{0, 0, w, h});
        minW_ = minW;
        minH_ = minH;
    }

    bool place(int w, int h, Fit fit, Box& at) {
        long long best1 = LLONG_MAX, best2 = LLONG_MAX;
        size_t found = free_.size();
        for (size_t i = 0; i < free_.size(); ++i) {
            const Box& f = free_[i];
            if (w > f.w || h > f.h) continue;
            const long long dw = f.w - w, dh = f.h - h;
            long long s1 = 0, s2 = 0;
            switch (fit) {
            case Fit::ShortSide: s1 = std::min(dw, dh); s2 = std::max(dw, dh); break;
            case Fit::Area: s1 = static_cast<long long>(f.w) * f.h - static_cast<long long>(w) * h; s2 = std::min(dw, dh); break;
            case Fit::BottomLeft: s1 = f.y + h; s2 = f.x; break;
            }
            if (s1 < best1 || (s1 == best1 && s2 < best2)) {
                best1 = s1;
                best2 = s2;
                found = i;
            }
        }
        if (found == free_.size()) return false;
        at = Box{free_[found].x, free_[found].y, w, h};
        cut(at);
        return true;
    }

private:
    // Every free rectangle the new box overlaps gives way to the up to four pieces around the box;
    // pieces inside another free rectangle are dropped. Old rectangles never lie inside a new
    // piece (each piece lies inside an old rectangle, and the old ones were maximal), so only the
    // pieces need checking.
    void cut(const Box& b) {
        pieces_.clear();
        size_t kept = 0;
        for (size_t i = 0; i < free_.size(); ++i) {
            const Box f = free_[i];
            if (b.x >= f.right() || b.right() <= f.x || b.y >= f.bottom() || b.bottom() <= f.y) {
                free_[kept++] = f;
                continue;
            }
            if (b.x > f.x) pieces_.push_back({f.x, f.y, b.x - f.x, f.h});
            if (b.right() < f.right()) pieces_.push_back({b.right(), f.y, f.right() - b.right(), f.h});
            if (b.y > f.y) pieces_.push_back({f.x, f.y, f.w, b.y - f.y});
            if (b.bottom() < f.bottom()) pieces_.push_back({f.x, b.bottom(), f.w, f.bottom() - b.bottom()});
        }
        std::erase_if(pieces_, [&](const Box& p) { return p.w < minW_ || p.h < minH_; });
        free_.resize(kept);
        for (size_t i = 0; i < pieces_.size(); ++i) {
            const Box& p = pieces_[i];
            bool inside = false;
            for (size_t k = 0; k < kept && !inside; ++k) inside = contains(free_[k], p);
            // Of two equal pieces the first stays.
            for (size_t k = 0; k < pieces_.size() && !inside; ++k)
                inside = k != i && contains(pieces_[k], p) && (k < i || !contains(p, pieces_[k]));
            if (!inside) free_.push_back(p);
        }
    }

    std::vector<Box> free_, pieces_;
    int minW_ = 1, minH_ = 1;
};

struct Search {
    Search(const std::vector<Box>& s, int side, long long bound, Arrangement& result)
        : sizes(s), maxSide(side), best(bound), out(result) {}
    const std::vector<Box>& sizes;
    int maxSide;
    long long best;
    Arrangement& out;
    int minW = 1, minH = 1;     // of the sizes, for letting slivers go
    bool found = false;
    FreeSpace space;
    std::vector<Box> boxes;

    // Packs in `order` into a bin of w x h; on success keeps the result when it is the smallest
    // yet, and returns the height used.
    int pack(const std::vector<size_t>& order, Fit fit, int w, int h) {
        space.reset(w, h, minW, minH);
        boxes.resize(sizes.size());
        int usedW = 0, usedH = 0;
        for (size_t i : order) {
            if (!space.place(sizes[i].w, sizes[i].h, fit, boxes[i])) return 0;
            usedW = std::max(usedW, boxes[i].right());
            usedH = std::max(usedH, boxes[i].bottom());
        }
        const long long area = static_cast<long long>(usedW) * usedH;
        if (area < best) {
            best = area;
            out.width = usedW;
            out.height = usedH;
            out.boxes = boxes;
            found = true;
        }
        return usedH;
    }

    // The lowest bin of width w that one order and fit fill, looked for by halving between the
    // least height the area allows and the most that could still beat the best so far.
    void lowest(const std::vector<size_t>& order, Fit fit, int w, int lo) {
        int hi = static_cast<int>(std::min<long long>(maxSide, (best - 1) / w));
        if (lo > hi) return;
        int used = pack(order, fit, w, hi);
        if (!used) return;
        hi = used - 1;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            used = pack(order, fit, w, mid);
            if (used) hi = used - 1;
            else lo = mid + 1;
        }
    }
};

}  // namespace

bool arrangeTightly(const std::vector<Box>& sizes, int maxSide, long long beat, Arrangement& out) {
    long long total = 0;
    int widest = 0, tallest = 0, sumW = 0, narrowest = maxSide, shortest = maxSide;
    for (const Box& s : sizes) {
        if (s.w < 1 || s.h < 1 || s.w > maxSide || s.h > maxSide) return false;
        narrowest = std::min(narrowest, s.w);
        shortest = std::min(shortest, s.h);
        total += static_cast<long long>(s.w) * s.h;
        widest = std::max(widest, s.w);
        tallest = std::max(tallest, s.h);
        sumW = static_cast<int>(std::min<long long>(maxSide, static_cast<long long>(sumW) + s.w));
    }
    if (sizes.empty()) {
        out = Arrangement{};
        return true;
    }

    // Largest first by several measures; equal ones keep their given order.
    std::vector<std::vector<size_t>> orders;
    auto byKey = [&](auto key) {
        std::vector<size_t> o(sizes.size());
        std::iota(o.begin(), o.end(), size_t{0});
        std::stable_sort(o.begin(), o.end(), [&](size_t a, size_t b) { return key(sizes[a]) > key(sizes[b]); });
        orders.push_back(std::move(o));
    };
    auto pair = [](long long first, long long second) { return first * 8192 + second; };
    byKey([&](const Box& s) { return pair(s.h, s.w); });
    byKey([&](const Box& s) { return pair(s.w, s.h); });
    byKey([&](const Box& s) { return static_cast<long long>(s.w) * s.h; });
    byKey([&](const Box& s) { return pair(std::max(s.w, s.h), std::min(s.w, s.h)); });
    byKey([&](const Box& s) { return static_cast<long long>(s.w) + s.h; });
    const Fit fits[] = {Fit::ShortSide, Fit::Area, Fit::BottomLeft};

    Search search(sizes, maxSide, beat > 0 ? beat : LLONG_MAX, out);
    search.minW = narrowest;
    search.minH = shortest;
    const int wLo = static_cast<int>(std::max<long long>(widest, (total + maxSide - 1) / maxSide));
    const int wHi = std::min(sumW, maxSide);
    auto tryWidth = [&](int w) {
        const int lo = static_cast<int>(std::max<long long>(tallest, (total + w - 1) / w));
        for (const auto& order : orders)
            for (Fit fit : fits) search.lowest(order, fit, w, lo);
    };
    // Widths spread over the range, then finer steps around the best one found.
    constexpr int kSteps = 16;
    const int step = std::max(1, (wHi - wLo) / kSteps);
    for (int w = wLo; w <= wHi; w += step) tryWidth(w);
    for (int s = step / 2; s >= 1 && search.found; s /= 2) {
        const int around = search.out.width;
        for (int w : {around - s, around + s})
            if (w >= wLo && w <= wHi) tryWidth(w);
    }
    return search.found;
}

}  // namespace bake
