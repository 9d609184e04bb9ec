// Where level 1's own bubble points: at Quoby in her high chair, and from over the shelves down to
// her in the play corner.
#include "levels/level1_player.h"

namespace {

using level1test::json;
using level1test::Level1;

double bottom(const json& b) { return b[1].get<double>() + b[3].get<double>(); }

TEST(Level1Bubble, TheTailReachesQuobyAtTheTableAndInThePlayCorner) {
    Level1 p(1);
    p.serveSnacks();
    p.toDoorHand();
    p.openDoor();
    p.leadOut();
    p.giveSpoon();
    p.cleanHands();
    p.until([&] { return p.ready("hint", "h_quoby"); });
    // At the table the tail ends at the bubble's own point, just over her head.
    json hint = p.get("@level.hint");
    EXPECT_NEAR(bottom(hint["bounds"]), hint["y"].get<double>(), 5.0);
    EXPECT_LT(bottom(hint["bounds"]), p.get("@level.quoby.babyhit")["bounds"][1].get<double>() + 20);

    p.toCorner();
    p.nextToy();
    hint = p.get("@level.hint");
    const json box = hint["bounds"];
    const json her = p.get("@level.quoby1.babyhit")["bounds"];
    // Over the shelves the tail runs down past them, to just above her.
    EXPECT_GT(bottom(box), hint["y"].get<double>() + 50) << box.dump();
    EXPECT_LT(her[1].get<double>() - bottom(box), 60) << box.dump() << her.dump();
    EXPECT_GT(bottom(box), her[1].get<double>() - 60);
    EXPECT_LT(bottom(box), her[1].get<double>()) << "the tail stops above her head";
    EXPECT_GT(box[0].get<double>() + box[2].get<double>(), her[0].get<double>()) << "it leans towards her side";
}

}  // namespace
