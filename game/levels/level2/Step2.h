// Level 2, laying the table. The shared clock, score, goal and end come from Step; this level's own
// course plugs into its hooks.
#pragma once

#include "game/levels/Step.h"

namespace game {

class Step2 : public Step {
public:
    Step2(eng::Runtime& runtime, const eng::ClipClass* cls);

protected:
    std::optional<int> levelEffect(const std::string& name) const override;
};

}  // namespace game
