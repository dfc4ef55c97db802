// The game's own mouse cursor: an animated pointer whose shape tells what a
// click will do, a ripple at each click, and the same object used a second
// time as the hint pointer that points the way for a few seconds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/graphics.h"

namespace qm {

class Clock;
class MouseHolder;
struct FrameState;
struct PlayerOptions;

// Cursor shapes.
constexpr int CURSOR_ARROW = 0;
constexpr int CURSOR_HAND = 1;
constexpr int CURSOR_MAGNIFIER = 2;
constexpr int CURSOR_UP = 3;
constexpr int CURSOR_DOWN = 4;
constexpr int CURSOR_LEFT = 5;
constexpr int CURSOR_RIGHT = 6;
constexpr int CURSOR_FROZEN = 7;

// The pictures both cursors share, loaded once from "data/gui/images/".
struct CursorImages {
    ImageRef sysCursorImage;  // "sys_cursor.png", 20 frames of 56 x 56
    ImageRef cursorImage;     // "cursor.png", 20 frames of 56 x 56
    ImageRef wave;            // "wave.png", the click ripple, 5 frames of 50 x 50
    static CursorImages Load(Graphics& graphics, const std::filesystem::path& gameDir);
};

class Cursor {
public:
    Cursor(Graphics& graphics, const Clock& clock, FrameState& frame, const PlayerOptions& options,
           const CursorImages& images, bool asArrow);

    float x = 0, y = 0;  // fixed position of the hint pointer
    std::int32_t CW = 0, CH = 0;
    std::int32_t waveOn = 0;
    std::int32_t waveFrm = 0;
    std::int64_t waveTime = 0;  // last ripple start
    std::int32_t waveX = 0, waveY = 0;
    std::int32_t ofsetX = 24, ofsetY = 19;
    std::int32_t state = CURSOR_ARROW;
    std::int32_t idx = 0;
    std::int32_t frame = 0;
    std::int64_t lastTime = 0;  // last frame step
    std::int64_t T1 = 0;        // last accepted setState
    std::int32_t show = 0;      // the hint pointer is visible
    std::int32_t asArrow = 0;   // 1: the hint pointer
    std::int64_t offTime = 0;   // the hint pointer hides after this time

    // A left-button press: a ripple, at most one per 500 ms, arrow shape only.
    void Click();
    void Draw();
    // Ignored when it repeats the shape or comes within 32 ms of the last.
    void setState(int s);
    // The frame loop's decay: back to the arrow 64 ms after the last refresh.
    void decayToArrow();
    // The hint pointer at (px, py) for five seconds, pointing by position.
    void showHint(float px, float py);

    // The strip frames a shape steps through.
    static const std::vector<int>& frames(int shape);

private:
    Graphics& graphics_;
    const Clock& clock_;
    FrameState& frame_;
    const PlayerOptions& options_;
    const CursorImages& images_;
};

// The cursor layer of a frame: the hint pointer, then the held item (which
// follows the mouse or flies back) or, with nothing held, the mouse cursor.
// Returns whether the system pointer should be shown (the cursor pictures
// failed to load).
bool DrawCursor(Cursor& cursor, Cursor& hintPointer, MouseHolder& holder, Graphics& graphics,
                const CursorImages& images);

}  // namespace qm
