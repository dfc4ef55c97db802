// The options a player keeps with the profile: the switches of the options
// screen and the difficulty mode chosen once per profile. The game owns one
// record; the profile loader fills it, the options screen and the mode choice
// change it, and the display, the cursor, the sparkles, the hint button and
// the skip meters read it.
#pragma once

#include <cstdint>

namespace qm {

// Difficulty modes, as the save file stores them.
constexpr std::int16_t NO_MODE = 0;
constexpr std::int16_t CASUAL_MODE = 1;
constexpr std::int16_t ADVANCED_MODE = 2;
constexpr std::int16_t HARDCORE_MODE = 3;

// What one difficulty mode sets.
struct GameModeRules {
    std::int16_t mode = NO_MODE;
    int sparkle = 0;            // the sparkles option the mode starts with
    int hintRechargeMs = 0;     // how long the hint button takes to refill
    int skipFillDivisorMs = 0;  // how long a skip meter takes to fill
};

// The row of a mode; null for NO_MODE or a number that names no mode.
const GameModeRules* FindGameModeRules(std::int16_t mode);

struct PlayerOptions {
    int Sparkle = 0, LowConfig = 0, CustomCursor = 1, fullscreen = 1;
    std::int16_t gameMode = NO_MODE;
    int hintRechargeMs = 0;     // from the mode's row
    int skipFillDivisorMs = 0;  // from the mode's row

    // Takes the mode and what its row sets; NO_MODE or an unknown mode
    // changes nothing but the mode number. keepSparkle: a loaded profile
    // keeps the sparkle option its player chose on the options screen; only
    // choosing the mode forces it.
    void setGameMode(std::int16_t mode, bool keepSparkle = false);
};

}  // namespace qm
