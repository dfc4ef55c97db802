/*
 * Looks up the fixed numbers of a difficulty mode and copies them into the player's options.
 */
#include "base/player_options.h"

#include <array>

namespace qm {
namespace {

constexpr std::array<GameModeRules, 3> kModes{{
    {CASUAL_MODE, 1, 500, 300},
    {ADVANCED_MODE, 0, 1530, 400},
    {HARDCORE_MODE, 0, 2030, 500},
}};

}  // namespace

const GameModeRules* FindGameModeRules(std::int16_t mode) {
    for (const GameModeRules& row : kModes) {
        if (row.mode == mode) return &row;
    }
    return nullptr;
}

void PlayerOptions::setGameMode(std::int16_t mode, bool keepSparkle) {
    gameMode = mode;
    const GameModeRules* row = FindGameModeRules(mode);
    if (!row) return;
    // Choosing ADVANCED_MODE turns a Sparkle of 1 into 0; with keepSparkle it stays 1, while the
    // two times below still become 1530 and 400.
    if (!keepSparkle) Sparkle = row->sparkle;
    hintRechargeMs = row->hintRechargeMs;
    skipFillDivisorMs = row->skipFillDivisorMs;
}

}  // namespace qm
