/*
 * Passes named events to subscribers held in one flat list in order of registration. Adding
 * returns the number that removal needs, and dispatch picks entries by exact name and calls them
 * synchronously, so the sender continues after the last handler returns.
 */
#include "game/porting/EventBroadcaster.h"

#include <algorithm>
#include <stdexcept>

#include "game/porting/StageHolder.h"

namespace game {

EventBroadcaster& EventBroadcaster::getIns() { return in(PortingRun::current()); }

EventBroadcaster& EventBroadcaster::in(PortingRun& run) {
    if (!run.broadcaster) run.broadcaster.reset(new EventBroadcaster(run));
    return *run.broadcaster;
}

EventBroadcaster::EventBroadcaster() : EventBroadcaster(PortingRun::current()) {}

EventBroadcaster::EventBroadcaster(PortingRun& run) {
    if (run.broadcaster) throw std::logic_error("EventBroadcaster ins exists already");
}

int EventBroadcaster::addEventListener(const std::string& type, Handler handler) {
    // Numbers start at 1 and are not reused after a removal.
    int id = nextId_++;
    listeners_.push_back({id, type, std::move(handler)});
    return id;
}

void EventBroadcaster::removeEventListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; }),
                     listeners_.end());
}

void EventBroadcaster::dispatchEvent(const GlobalEvent& event) {
    // Handlers are copied out first because one of them may add or remove listeners, which would
    // invalidate a running loop over the list.
    std::vector<Handler> due;
    for (const auto& e : listeners_)
        if (e.type == event.type) due.push_back(e.handler);
    for (auto& h : due)
        if (h) h(event);
}

int EventBroadcaster::listenerCount(const std::string& type) const {
    return static_cast<int>(
        std::count_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.type == type; }));
}

std::vector<std::pair<std::string, int>> EventBroadcaster::listenerCounts() const {
    std::vector<std::pair<std::string, int>> out;
    // Names come out in order of first registration: A, B, A gives A 2, B 1.
    for (const auto& e : listeners_) {
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == e.type; });
        if (it == out.end()) out.emplace_back(e.type, 1);
        else ++it->second;
    }
    return out;
}

}  // namespace game
