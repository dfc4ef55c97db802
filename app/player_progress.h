// The player manager as the morphing objects ask it (the scene's and the
// rules' view of it is scene/player_progress.h). The player manager is made
// before the world and outlives every level, so this holds it by reference;
// what may be missing is a current profile, checked where it is read.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/behaviour_context.h"
#include "scene/player_progress.h"

namespace qm {

class PlayerManager;

// The current player's morphing objects against those of the game's levels
// (the default data list every object of the morphing class).
class PlayerMorphs final : public MorphProgress {
public:
    explicit PlayerMorphs(PlayerManager& manager) : pm_(manager) {}
    bool isMorphing(const std::string& name) const override;
    void removeMorphing(const std::string& name) override;
    int total() const override;
    int found() const override;
    static int found(PlayerManager& pm);

private:
    PlayerManager& pm_;
};

}  // namespace qm
