// What one pass of the frame loop shares with everything it runs: what the
// input poll saw this frame, the timing factor, and the scene fade every
// drawing multiplies. The input poll writes the input, the frame loop the
// timing, the scene fade (scene/) the alpha; the rest only read them.
// Flags with a narrower meaning live with their owners: the click gate with
// the hotspots, the level-loaded flags with the level switch, the player's
// options and mode in PlayerOptions, the name entry's switch with the
// profiles screen's state.
#pragma once

#include <cstdint>

namespace qm {

struct DebugSettings {
    int DebugMode = 0;  // non-zero: draw the debug overlay every frame
    int ShowNames = 0;  // 1: the overlay also lists the scene objects
    int Intro = 0;      // 1: skip the splash screens and the intro video
    int WriteLog = 0;   // non-zero: write "log.txt"
};

// Hit tests of the pointer use a square of this side from the mouse position
// (in virtual units), not a single pixel.
constexpr float kMouseBox = 6.0f;

struct FrameState {
    float speedFactor = 1.0f;    // 60 / frames of the last second
    int frameCounter = 0;        // loop passes, drawn or not
    std::int64_t frameTime = 0;  // clock taken once per updated frame
    int mouseHit = 0;            // left button pressed since the last poll
    int mouseDown = 0;           // left button held as of this poll
    int backspaceHit = 0;
    std::int64_t lastClickTime = 0;
    std::int64_t cursorTime = 0;   // last cursor-shape refresh
    float mouseX = 0, mouseY = 0;  // virtual units, as of this poll
    float globalAlpha = 1.0f;      // the scene fade (written by SceneFade only)
    DebugSettings debug;
};

}  // namespace qm
