// Scene-specific logic at a level change: the exit rule of the scene left,
// the footsteps between two scenes, the entry rule of the scene entered (which
// also replays code events that waited for this level), the rain ambience,
// and the two ways of leaving a scene without an exit: going back to the
// scene a close-up belongs to, and returning to the main menu.
//
// Scene names are compared in their short form cut at the first "-", so
// "H1-2" runs the rules of "H1".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "logic/interaction_context.h"

namespace qm {

// Entry rules receive the level parameter; exit rules the scene to come.
struct SceneRule {
    std::string_view key;
    void (*run)(RuleContext& ctx, const std::string& arg);
    // The variables the rule stores and the effects it asks for, for the
    // content check.
    std::array<const char*, 2> sets{};
    std::array<const char*, 1> effects{};
};

const std::vector<SceneRule>& levelEntryRules();  // rules/level_entry_rules.cpp
const std::vector<SceneRule>& levelExitRules();   // rules/level_exit_rules.cpp

// One row of the footstep table: the scenes left, the scenes to come (empty:
// any) and the sound.
struct FootstepRow {
    std::vector<std::string_view> from;
    std::vector<std::string_view> to;
    std::string_view sound;
};
const std::vector<FootstepRow>& footstepTable();  // rules/footsteps_table.cpp
// The footstep sound for a change of scene ("" for none of the rows).
std::string FootstepSound(const std::string& from, const std::string& to);

// "dir/H1-2.mfl" -> "H1".
std::string sceneKey(std::string_view name);

void OnLevelEntered(RuleContext& ctx, const std::string& name, const std::string& param);
// A level file starts loading: the close-up the close button was closing is gone.
void OnLevelLoadStart(InteractionState& state);
void OnLevelLeaving(RuleContext& ctx, const std::string& from, const std::string& to);
void PlayFootsteps(RuleContext& ctx, const std::string& from, const std::string& to);
void GoBack(RuleContext& ctx);
void ReturnToMenu(RuleContext& ctx);
// The input poll saw Escape held: back to the menu, except in the menu itself.
void OnEscapeHeld(RuleContext& ctx);
void SetRain(RuleContext& ctx, int on);
// The global game-state reset's part for these flags: rain and smoke effects
// destroyed, every flag back to a new game's value.
void ResetInteractionState(InteractionState& state);
void UpdateRain(RuleContext& ctx, const std::string& scene);
// A level file "data/levels/<name>.mfl" exists (unsafe names never do).
bool levelFileExists(const RuleContext& ctx, const std::string& name);

}  // namespace qm
