// Records that nobody may read for hours stay bounded: the simulator's sound events and the
// porting layer's call log keep the latest entries of a stated number, and say how many older ones
// were dropped; the answers keep their fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/recording.h"
#include "engine/ring.h"
#include "game/porting/PortingServices.h"
#include "support/sim_driver.h"

namespace {

TEST(Records, ARingKeepsTheLatestAndCountsWhatItDropped) {
    struct Case {
        size_t capacity;
        int pushed;
        std::vector<int> kept;   // oldest first
        uint64_t dropped;
    } cases[] = {
        {3, 0, {}, 0}, {3, 2, {0, 1}, 0}, {3, 3, {0, 1, 2}, 0}, {3, 4, {1, 2, 3}, 1}, {3, 10, {7, 8, 9}, 7},
        {1, 5, {4}, 4}, {0, 2, {1}, 1},   // no room is room for one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", " + std::to_string(c.pushed) + " pushed");
        eng::Ring<int> ring(c.capacity);
        for (int i = 0; i < c.pushed; ++i) ring.push(i);
        EXPECT_EQ(std::vector<int>(ring.entries().begin(), ring.entries().end()), c.kept);
        EXPECT_EQ(ring.dropped(), c.dropped);
        uint64_t dropped = 99;
        EXPECT_EQ(ring.take(&dropped), c.kept);
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(ring.size(), 0u) << "taken";
        EXPECT_EQ(ring.dropped(), 0u) << "counted afresh after a take";
        ring.push(42);
        EXPECT_EQ(ring.take(), std::vector<int>{42});
    }
}

// The sound events a client never asks for, and the calls of a quit question asked again and again.
TEST(Records, SoundEventsAndPortingCallsAreRingsWithADroppedCount) {
    simtest::SimDriver d;
    d.cmd("tick 25");
    d.cmd("sounds");   // what the start made is taken
    auto* audio = dynamic_cast<eng::RecordingAudio*>(d.sim().runtime().platform().audio);
    ASSERT_NE(audio, nullptr);
    eng::SoundHandle click = audio->load("ClickSound");
    const size_t ring = eng::RecordingAudio::kEventRecord;
    struct Case {
        size_t starts;
        size_t kept;
        double dropped;
    } cases[] = {{10, 10, 0}, {ring, ring, 0}, {ring + 1000, ring, 1000}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.starts) + " starts");
        for (size_t i = 0; i < c.starts; ++i) {
            auto ch = audio->start(click, 1, 1.0);
            ASSERT_TRUE(ch.has_value());
            audio->stop(*ch);
        }
        // A start and a stop each.
        nlohmann::json s = d.cmd("sounds");
        ASSERT_TRUE(s.contains("channels") && s.contains("events")) << "the answer keeps its fields";
        EXPECT_EQ(s["events"].size(), std::min(2 * c.starts, ring));
        EXPECT_EQ(s["eventsDropped"], c.starts * 2 > ring ? 2.0 * c.starts - ring : 0.0);
        if (c.starts > 0) {
            EXPECT_EQ(s["events"].back()["op"], "stop") << "the latest are kept";
        }
    }

    const size_t calls = game::CallLog::kRecord;
    auto question = [&] {
        d.cmd("key back");
        d.cmd("dialog 1");
    };
    question();   // the service starts at the first
    nlohmann::json p = d.cmd("porting");
    EXPECT_EQ(p["callsDropped"], 0);
    const double before = static_cast<double>(p["calls"].size());
    question();
    const double each = static_cast<double>(d.cmd("porting")["calls"].size()) - before;
    ASSERT_GT(each, 0) << "a quit question adds to the record";
    const int more = static_cast<int>(2 * calls / each);
    for (int i = 0; i < more; ++i) question();
    p = d.cmd("porting");
    EXPECT_EQ(p["calls"].size(), calls);
    // Every call is either kept or counted.
    EXPECT_EQ(p["callsDropped"].get<double>() + calls, before + each * (more + 1));
    EXPECT_EQ(p["calls"].back()["call"], "showMultipleChoice") << "the latest are kept";
    EXPECT_TRUE(p.contains("fields") && p.contains("frameRate")) << "the answer keeps its fields";
}

}  // namespace
