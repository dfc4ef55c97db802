// The per-frame state the whole game shares: what the input poll saw this
// frame, the timing factor, the difficulty mode and the global switches that
// gate drawing and clicks. One instance lives in the game's context and is
// handed by reference to the parts that read or set it.
#pragma once

#include <cstdint>

namespace qm {

struct DebugSettings {
    int DebugMode = 0;  // non-zero: draw the debug overlay every frame
    int ShowNames = 0;  // 1: the overlay also lists the scene objects
    int Intro = 0;      // 1: skip the splash screens and the intro video
    int WriteLog = 0;   // non-zero: write "log.txt"
};

struct FrameState {
    float speedFactor = 1.0f;      // 60 / frames of the last second
    int frameCounter = 0;          // loop passes, drawn or not
    std::int64_t frameTime = 0;    // clock taken once per updated frame
    int mouseHit = 0;              // left button pressed since the last poll
    int mouseDown = 0;             // left button held as of this poll
    int backspaceHit = 0;
    std::int64_t lastClickTime = 0;
    std::int64_t cursorTime = 0;   // last cursor-shape refresh
    float mouseX = 0, mouseY = 0;  // virtual units, as of this poll
    std::int16_t gameMode = 0;     // NO_MODE .. HARDCORE_MODE
    int menuBlocked = 0;           // while 1 no hotspot takes a click
    int returnHeldItem = 0;
    float globalAlpha = 1.0f;      // the scene fade
    int toStartGame = 0;
    int levelLoaded = 0;
    int introRunning = 0;
    int nameEntryActive = 0;
    // User options loaded from the save file.
    int Sparkle = 0, LowConfig = 0, CustomCursor = 1, fullscreen = 1;
    int hintRechargeMs = 0;        // set by the difficulty mode
    int skipFillDivisorMs = 0;     // set by the difficulty mode
    DebugSettings debug;
};

// Difficulty modes.
constexpr std::int16_t NO_MODE = 0;
constexpr std::int16_t CASUAL_MODE = 1;
constexpr std::int16_t ADVANCED_MODE = 2;
constexpr std::int16_t HARDCORE_MODE = 3;

} // namespace qm
