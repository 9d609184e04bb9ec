// Packing the pictures into atlases: which pictures share an atlas, then where each lies in it.
#include <algorithm>
#include <cstring>
#include <memory>

#include <stb_rect_pack.h>

#include "arrange.h"
#include "bake.h"

namespace bake {

bool packAtlases(const std::vector<const eng::Image*>& pictures, const std::vector<int>& groups,
                 std::vector<Place>& places, std::vector<eng::Image>& atlases, std::string& error,
                 const std::map<int, std::set<int>>& users) {
    places.assign(pictures.size(), Place{});
    std::vector<size_t> order;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const eng::Image* p = pictures[i];
        if (p->width > kAtlasSide || p->height > kAtlasSide) {
            error = "a picture of " + std::to_string(p->width) + "x" + std::to_string(p->height) +
                    " px does not fit an atlas of " + std::to_string(kAtlasSide);
            return false;
        }
        if (p->width > 0 && p->height > 0) order.push_back(i);
    }
    auto groupOf = [&](size_t i) { return i < groups.size() ? groups[i] : 0; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return groupOf(a) < groupOf(b); });

    // One skyline per atlas. Without users, a group goes on filling the last atlas before it opens
    // a new one. With them, a group joins only an atlas whose screens include all of its own, so
    // that no screen holds an atlas for pictures it never draws.
    struct Page {
        std::vector<stbrp_node> nodes = std::vector<stbrp_node>(kAtlasSide);
        stbrp_context ctx{};
        int usedW = 0, usedH = 0;
        const std::set<int>* users = nullptr;
    };
    static const std::set<int> kNoUsers;
    auto usersOf = [&](int group) -> const std::set<int>* {
        if (users.empty()) return nullptr;
        auto it = users.find(group);
        return it == users.end() ? &kNoUsers : &it->second;
    };
    std::vector<std::unique_ptr<Page>> pages;
    auto openPage = [&](const std::set<int>* u) {
        auto page = std::make_unique<Page>();
        stbrp_init_target(&page->ctx, kAtlasSide, kAtlasSide, page->nodes.data(), static_cast<int>(page->nodes.size()));
        page->users = u;
        pages.push_back(std::move(page));
    };
    // A large group shares only with groups of the very same screens; a small one may also join
    // an atlas of more screens, which then hold its few pixels needlessly.
    constexpr long long kSmallGroup = 256 * 256;
    auto joins = [](const Page& page, const std::set<int>* u, long long area) {
        if (!u) return true;
        if (!page.users || u->empty() || *page.users == *u) return page.users && *page.users == *u;
        return area <= kSmallGroup && std::includes(page.users->begin(), page.users->end(), u->begin(), u->end());
    };
    for (size_t g0 = 0; g0 < order.size();) {
        size_t g1 = g0;
        while (g1 < order.size() && groupOf(order[g1]) == groupOf(order[g0])) ++g1;
        std::vector<size_t> pending(order.begin() + static_cast<long>(g0), order.begin() + static_cast<long>(g1));
        const std::set<int>* u = usersOf(groupOf(order[g0]));
        long long area = 0;
        for (size_t i : pending) area += static_cast<long long>(pictures[i]->width) * pictures[i]->height;
        g0 = g1;
        // The atlases this group may join, the latest first; then fresh ones.
        std::vector<size_t> candidates;
        for (size_t a = pages.size(); a-- > 0;)
            if (joins(*pages[a], u, area)) {
                candidates.push_back(a);
                if (!u) break;
            }
        size_t next = 0;
        bool freshPage = false;
        while (!pending.empty()) {
            if (next >= candidates.size()) {
                openPage(u);
                candidates.push_back(pages.size() - 1);
                freshPage = true;
            }
            const size_t atlas = candidates[next++];
            Page& page = *pages[atlas];
            std::vector<stbrp_rect> rects(pending.size());
            for (size_t k = 0; k < pending.size(); ++k) {
                rects[k].id = static_cast<int>(k);
                rects[k].w = pictures[pending[k]]->width;
                rects[k].h = pictures[pending[k]]->height;
            }
            stbrp_pack_rects(&page.ctx, rects.data(), static_cast<int>(rects.size()));
            std::vector<size_t> left;
            for (const auto& r : rects) {
                size_t i = pending[static_cast<size_t>(r.id)];
                if (!r.was_packed) {
                    left.push_back(i);
                    continue;
                }
                places[i] = {static_cast<int>(atlas), r.x, r.y};
                page.usedW = std::max(page.usedW, r.x + r.w);
                page.usedH = std::max(page.usedH, r.y + r.h);
            }
            if (left.size() == pending.size() && freshPage) {
                error = "atlas packing made no progress";
                return false;
            }
            freshPage = false;
            std::sort(left.begin(), left.end());
            pending = std::move(left);
        }
    }
    // The skyline chose which pictures share an atlas; now each atlas's pictures are laid out
    // again as tightly as the search finds, and the skyline's layout stays where it was smaller.
    for (size_t a = 0; a < pages.size(); ++a) {
        std::vector<size_t> members;
        std::vector<Box> sizes;
        for (size_t i = 0; i < pictures.size(); ++i)
            if (places[i].atlas == static_cast<int>(a)) {
                members.push_back(i);
                sizes.push_back({0, 0, pictures[i]->width, pictures[i]->height});
            }
        Arrangement tight;
        const long long skyline = static_cast<long long>(pages[a]->usedW) * pages[a]->usedH;
        if (!arrangeTightly(sizes, kAtlasSide, skyline, tight)) continue;
        for (size_t k = 0; k < members.size(); ++k)
            places[members[k]] = {static_cast<int>(a), tight.boxes[k].x, tight.boxes[k].y};
        pages[a]->usedW = tight.width;
        pages[a]->usedH = tight.height;
    }
    for (size_t a = 0; a < pages.size(); ++a) {
        eng::Image page(pages[a]->usedW, pages[a]->usedH);
        for (size_t i = 0; i < pictures.size(); ++i) {
            if (places[i].atlas != static_cast<int>(a)) continue;
            const eng::Image& p = *pictures[i];
            for (int y = 0; y < p.height; ++y)
                std::memcpy(page.at(places[i].x, places[i].y + y), p.at(0, y), static_cast<size_t>(p.width) * 4);
        }
        atlases.push_back(std::move(page));
    }
    return true;
}

}  // namespace bake
