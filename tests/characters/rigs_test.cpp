// The character rigs as the levels and the title use them: every mood reachable by its label,
// each label holding the matching looping class, the loops actually moving, and the title group.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/library.h"
#include "engine/library_io.h"
#include "support/game_library.h"

namespace {

// Checks the character rigs by reading class data from the game library, without playing anything.
// The parameterized suite takes classes that pick a face or pose by label, and expects label i on
// frame i + 1, holding a loop named after class and label. Two further tests look inside the body
// loops for the right face and at the layering of the title group. The eight moods listed here
// come first in each chooser, so their order fixes the expected frames and extra labels start at
// frame 9.
const std::vector<std::string> kMoods = {"normal", "watch", "tense", "sobbing", "cry", "laugh", "clap", "happy"};

const eng::Library& library() { return testlib::gameLibrary(); }

// Gives the first match in placement order, or null when no instance of that name covers the
// frame. The pointer leads into cls.placements, so it must not outlive the class.
const eng::Placement* childOn(const eng::ClipClass& cls, const std::string& name, int frame) {
    for (const auto& p : cls.placements)
        if (p.name == name && p.spans(frame)) return &p;
    return nullptr;
}

// A class moves when some instance changes over its frames: a second keyframe or a part swap.
bool moves(const eng::ClipClass& cls) {
    std::set<std::string> seen;
    for (const auto& p : cls.placements) {
        if (p.keys.size() > 1) return true;
        // insert reports false for a name already seen, which is how a part swap shows up: two
        // placements under one instance name. Unnamed placements are skipped, or any two of them
        // would count as a swap.
        if (!p.name.empty() && !seen.insert(p.name).second) return true;
    }
    return false;
}

struct Chooser {
    std::string cls;      // e.g. "Quoby_seated"
    std::string child;    // the instance each label holds
    std::vector<std::string> extra;   // labels after the eight moods, in order
};

class ChooserTest : public ::testing::TestWithParam<Chooser> {};

TEST_P(ChooserTest, EveryLabelHoldsItsOwnMovingLoop) {
    const Chooser& c = GetParam();
    const eng::ClipClass* cls = library().findClass(c.cls);
    ASSERT_NE(cls, nullptr) << c.cls;
    std::vector<std::string> labels = kMoods;
    labels.insert(labels.end(), c.extra.begin(), c.extra.end());
    // The loop below visits only the listed labels, so this count is what catches extra frames:
    // Quoby_face needs 8 + 3 = 11.
    EXPECT_EQ(cls->totalFrames, static_cast<int>(labels.size()));
    for (size_t i = 0; i < labels.size(); ++i) {
        const std::string& label = labels[i];
        SCOPED_TRACE(c.cls + " " + label);
        auto frame = cls->frameOfLabel(label);
        // Has to be an ASSERT, because the frame is dereferenced next; a missing label therefore
        // ends the test for this class with its later labels unchecked.
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(*frame, static_cast<int>(i) + 1);
        const eng::Placement* p = childOn(*cls, c.child, *frame);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->to, *frame) << "a label's loop must not run into the next label";
        EXPECT_EQ(p->symbol, c.cls + "_" + label);
        const eng::ClipClass* loop = library().findClass(p->symbol);
        ASSERT_NE(loop, nullptr);
        // The loop repeats its label on its own first frame; a missing one becomes "" and fails,
        // as no listed label is empty.
        EXPECT_EQ(loop->labelOn(1).value_or(""), label);
        EXPECT_GT(loop->totalFrames, 1);
        // Length alone is not enough: a loop of many frames can hold one unchanging picture.
        EXPECT_TRUE(moves(*loop)) << p->symbol << " stands still";
    }
}

// The class name becomes the test's name, so each must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rigs, ChooserTest,
    ::testing::Values(Chooser{"Quoby_face", "face", {"talk", "scold", "eat"}},
                      Chooser{"Boy_face", "face", {"talk", "scold", "eat"}},
                      Chooser{"Girl_face", "face", {"talk", "scold", "eat"}},
                      Chooser{"Mom_face", "face", {"talk", "scold", "eat"}},
                      Chooser{"Quoby_standing", "pose", {"wave", "walk", "ok", "talk", "carry"}},
                      Chooser{"Quoby_seated", "pose", {"wave", "walk", "ok", "talk", "beat", "eat"}},
                      Chooser{"Boy_standing", "pose", {"wave", "walk", "ok", "talk", "eat"}},
                      Chooser{"Girl_standing", "pose", {"wave", "walk", "ok", "talk", "eat"}},
                      Chooser{"Girl_seated", "pose", {"wave", "walk", "ok", "talk", "eat"}},
                      Chooser{"Mom_standing", "pose", {"wave", "walk", "ok", "talk", "scold", "clean", "hold", "eatspoon", "eatfork", "wipe"}},
                      Chooser{"Quoby_held", "pose", {"wave", "walk", "ok", "talk"}},
                      Chooser{"Quoby_horse", "pose", {"wave", "walk", "ok", "talk"}},
                      Chooser{"Quoby_horseride", "pose", {"wave", "walk", "ok", "talk"}}),
    [](const ::testing::TestParamInfo<Chooser>& param) { return param.param.cls; });

// A body in a mood wears the face of that mood, as the head instance "face", on every frame.
TEST(Rigs, BodyMoodsWearTheMatchingFace) {
    for (const std::string who : {"Quoby_standing", "Quoby_seated", "Quoby_horseride", "Boy_standing", "Girl_standing",
                                  "Girl_seated", "Mom_standing"}) {
        // Cut at the first underscore: "Quoby_seated" gives "Quoby_face_", and with "cry" the
        // expected symbol is "Quoby_face_cry".
        std::string face = who.substr(0, who.find('_')) + "_face_";
        for (const auto& mood : kMoods) {
            const eng::ClipClass* cls = library().findClass(who + "_" + mood);
            ASSERT_NE(cls, nullptr) << who << "_" << mood;
            for (int f = 1; f <= cls->totalFrames; ++f) {
                const eng::Placement* p = childOn(*cls, "face", f);
                ASSERT_NE(p, nullptr) << cls->name << " frame " << f;
                EXPECT_EQ(p->symbol, face + mood) << cls->name << " frame " << f;
            }
        }
    }
}

// The title group: all four, Quoby in front and the largest.
TEST(Rigs, TitleFamilyHasQuobyLargeInFront) {
    const eng::ClipClass* cls = library().findClass("Title_family");
    ASSERT_NE(cls, nullptr);
    const eng::Placement* quoby = childOn(*cls, "quoby", 1);
    ASSERT_NE(quoby, nullptr);
    for (const std::string name : {"mom", "boy", "girl"}) {
        const eng::Placement* p = childOn(*cls, name, 1);
        ASSERT_NE(p, nullptr) << name;
        // A higher depth is drawn in front, so the others must lie strictly below Quoby.
        EXPECT_LT(p->depth, quoby->depth) << name << " in front of Quoby";
        // A mirrored figure has a negative scaleX, so its size is compared: -0.8 counts as 0.8.
        // Quoby's is taken with its sign and must be positive to pass.
        EXPECT_LT(std::abs(p->keys.front().scaleX), quoby->keys.front().scaleX) << name;
        EXPECT_NE(library().findClass(p->symbol), nullptr) << p->symbol;
    }
}

}  // namespace
