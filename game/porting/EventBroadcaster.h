// The porting layer's global event bus: listeners per event name. Only the porting layer uses it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/porting/GlobalEvent.h"

namespace game {

class PortingRun;

class EventBroadcaster {
public:
    using Handler = std::function<void(const GlobalEvent&)>;

    // The one bus of this run, made at first use.
    static EventBroadcaster& getIns();
    static EventBroadcaster& in(PortingRun& run);
    // Fails with "EventBroadcaster ins exists already" while the bus exists.
    EventBroadcaster();
    EventBroadcaster(const EventBroadcaster&) = delete;
    EventBroadcaster& operator=(const EventBroadcaster&) = delete;

    int addEventListener(const std::string& type, Handler handler);
    void removeEventListener(int id);
    // Runs the listeners of the event's name in the order they were added; a listener added or
    // removed meanwhile takes effect from the next dispatch.
    void dispatchEvent(const GlobalEvent& event);
    int listenerCount(const std::string& type) const;
    // Every name that has listeners, with their counts.
    std::vector<std::pair<std::string, int>> listenerCounts() const;

private:
    explicit EventBroadcaster(PortingRun& run);
    struct Entry {
        int id;
        std::string type;
        Handler handler;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace game
