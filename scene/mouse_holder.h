// The inventory item carried on the cursor: picked up from the bar, drawn
// under the mouse, used on a hotspot or dropped, in which case it flies back
// down into the bar.
#pragma once

#include <cstdint>
#include <memory>

#include "ports/inventory_api.h"
#include "math/math.h"

namespace qm {

class Clock;
class Graphics;
struct FrameState;

class MouseHolder {
public:
    MouseHolder(const Clock& clock, FrameState& frame) : clock_(clock), frame_(frame) {}

    std::int32_t isHolding = 0;
    std::shared_ptr<inv_item> item;
    std::int32_t clicked = 0;
    std::int32_t locked = 0;
    Vec2 pos_0;               // where the item was picked up: the fly-back target
    Vec2 pos_1;               // where the item is drawn
    std::int32_t letout = 0;  // 1 while the item flies back to the bar
    std::int32_t hide = 0;
    std::int64_t lastTime = 0;  // not ready again before this time
    std::int32_t ready = 0;     // 1 once nothing has been held for 500 ms
    std::int64_t T1 = 0;        // time of the pick-up
    std::int64_t T2 = 0;        // the item shows its interaction frame until then
    // Held pictures are not drawn before this time (a rule hides them briefly).
    std::int64_t hiddenUntil = 0;
    std::int64_t letoutTime = 0;  // last fly-back step

    // Once per frame, first thing in the game frame.
    void Update();
    // The held item shows interaction state s for two seconds.
    void SetState(int s);
    // The inventory bar hands a stack to the hand at the mouse position.
    void PickUp(std::shared_ptr<inv_item> stack, Vec2 mouse);
    // The hand is empty (a use succeeded or the item landed in the bar).
    void Release();
    // After the cursor layer: a click that no hotspot accepted sends the item
    // back once it has been held for more than 32 ms.
    void CheckReturn(InventoryApi* inventory);
    // The held item's part of the cursor layer: follow the mouse or fly back,
    // then draw the picture. True while an item is still held (the mouse
    // cursor is then not drawn).
    bool DrawHeld(Graphics& graphics);
    // A click that no hotspot took sends the held item back (CheckReturn);
    // a hotspot that accepts the item, or a rule that keeps it in hand,
    // cancels that.
    void requestReturn() { returnRequested_ = true; }
    void keepInHand() { returnRequested_ = false; }
    bool returnRequested() const { return returnRequested_; }

private:
    int heldFrame();
    const Clock& clock_;
    FrameState& frame_;
    bool returnRequested_ = false;
};

}  // namespace qm
