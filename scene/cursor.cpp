/*
 * Chooses, animates and draws the pointer. Hotspot code asks for shapes through setState and
 * stamps FrameState's cursorTime; once that stamp is old enough, decayToArrow brings the arrow
 * back. Draw advances the animation and the click ripple on one 100 ms step, and DrawCursor
 * decides which layers appear in a frame.
 */
#include "scene/cursor.h"

#include "base/frame_state.h"
#include "base/player_options.h"
#include "platform/clock.h"
#include "scene/mouse_holder.h"

namespace qm {

CursorImages CursorImages::Load(Graphics& g, const std::filesystem::path& gameDir) {
    const std::filesystem::path folder = gameDir / "data" / "gui" / "images";
    CursorImages images;
    images.sysCursorImage = g.loadAnimImage((folder / "sys_cursor.png").string(), 56, 56, 0, 20);
    images.cursorImage = g.loadAnimImage((folder / "cursor.png").string(), 56, 56, 0, 20);
    images.wave = g.loadAnimImage((folder / "wave.png").string(), 50, 50, 0, 5);
    return images;
}

Cursor::Cursor(Graphics& graphics, const Clock& clock, FrameState& frame, const PlayerOptions& options,
               const CursorImages& images, bool arrow)
      : asArrow(arrow ? 1 : 0), graphics_(graphics), clock_(clock), frame_(frame), options_(options), images_(images) {}

const std::vector<int>& Cursor::frames(int shape) {
    // Row order must match the CURSOR_ constants, and no row may be empty, because Draw takes idx
    // modulo its length. The pictures have 20 frames; the highest used here is 18.
    static const std::vector<std::vector<int>> kShapes = {
        {0},                       // arrow
        {1},                       // hand
        {2, 3, 4, 4, 3, 2},        // magnifier
        {5, 6, 7, 7, 6, 5},        // up
        {8, 9, 10, 10, 9, 8},      // down
        {11, 12, 13, 13, 12, 11},  // left
        {14, 15, 16, 16, 15, 14},  // right
        {17, 18, 18, 18, 17},      // frozen
    };
    if (shape < 0 || shape >= static_cast<int>(kShapes.size())) return kShapes[0];
    return kShapes[static_cast<std::size_t>(shape)];
}

void Cursor::setState(int s) {
    const std::int64_t now = clock_.millis();
    // With T1 at 1000, a new shape is ignored up to 1032 and accepted from 1033. Ignored calls
    // leave T1 alone, so repeated requests do not extend the wait.
    if (s == state || now - T1 <= 32) return;
    T1 = now;
    idx = 0;
    frame = 0;
    state = s;
}

void Cursor::decayToArrow() {
    const std::int64_t now = clock_.millis();
    if (now - frame_.cursorTime <= 64) return;
    // Restarts the wait even if setState then refuses the change, so the next attempt comes more
    // than 64 ms later.
    frame_.cursorTime = now;
    setState(CURSOR_ARROW);
}

void Cursor::Click() {
    const std::int64_t now = clock_.millis();
    if (state != CURSOR_ARROW || now - waveTime < 500 || waveOn) return;
    waveTime = now;
    waveOn = 1;
    waveFrm = 0;
    // Half of the 30 x 30 size the ripple is drawn at, which centres it on the mouse.
    waveX = static_cast<int>(frame_.mouseX) - 15;
    waveY = static_cast<int>(frame_.mouseY) - 15;
}

void Cursor::showHint(float px, float py) {
    x = px;
    y = py;
    show = 1;
    offTime = clock_.millis() + 5000;
    // The left arrow covers px up to 300, the right one px from 900; py counts just between them.
    // (600, 650) points down, (100, 650) left.
    int shape = CURSOR_LEFT;
    if (px > 300 && px < 900) shape = py >= 600 ? CURSOR_DOWN : CURSOR_UP;
    else if (px >= 900) shape = CURSOR_RIGHT;
    setState(shape);
}

void Cursor::Draw() {
    const std::int64_t now = clock_.millis();
    if (now - lastTime >= 100) {
        lastTime = now;
        const std::vector<int>& list = frames(state);
        idx = (idx + 1) % static_cast<int>(list.size());
        frame = list[static_cast<std::size_t>(idx)];
        // The ripple shows frames 0 to 4 and ends on the step that would make 5.
        if (waveOn && ++waveFrm > 4) {
            waveOn = 0;
            waveFrm = 0;
        }
    }
    if (waveOn && images_.wave) {
        graphics_.drawImageRect(*images_.wave, static_cast<float>(waveX), static_cast<float>(waveY), 30, 30, waveFrm);
    }
    const ImageRef& image = options_.CustomCursor == 1 ? images_.cursorImage : images_.sysCursorImage;
    if (!image) return;
    if (!asArrow) {
        graphics_.drawImage(*image, frame_.mouseX - static_cast<float>(ofsetX),
                            frame_.mouseY - static_cast<float>(ofsetY), frame);
        return;
    }
    if (!show) return;
    const float oldAlpha = graphics_.alpha();
    const float oldSx = graphics_.scaleX(), oldSy = graphics_.scaleY();
    graphics_.setAlpha(0.5f);
    graphics_.setScale(1.5f, 1.5f);
    graphics_.drawImage(*image, x - static_cast<float>(ofsetX), y - static_cast<float>(ofsetY), frame);
    // Tested after drawing, so the pointer is still drawn once past offTime.
    if (now > offTime) show = 0;
    graphics_.setAlpha(oldAlpha);
    graphics_.setScale(oldSx, oldSy);
}

bool DrawCursor(Cursor& cursor, Cursor& hintPointer, MouseHolder& holder, Graphics& graphics,
                const CursorImages& images) {
    hintPointer.Draw();
    // When DrawHeld returns false the mouse cursor is drawn after all, in this same frame.
    if (holder.isHolding && holder.DrawHeld(graphics)) return false;
    if (!images.cursorImage) return true;
    cursor.Draw();
    return false;
}

}  // namespace qm
