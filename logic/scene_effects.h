// The effects of each scene of the game (its content, in
// logic/rules/scene_effects.cpp): the leaves, the branch and the ambient
// effects a scene plays when it is entered. One table for the whole game.
#pragma once

#include <span>

#include "ports/scene_effects.h"

namespace qm {

std::span<const SceneEffects> sceneEffectsTable();

}  // namespace qm
