// Level 1, the playroom before dinner. The shared clock, score, goal and end come from Step; this level's own
// course plugs into its hooks.
#pragma once

#include "game/levels/Step.h"

namespace game {

class Step1 : public Step {
public:
    Step1(eng::Runtime& runtime, const eng::ClipClass* cls);

protected:
    std::optional<int> levelEffect(const std::string& name) const override;
};

}  // namespace game
