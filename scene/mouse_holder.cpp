/*
 * Carries one inventory item from pick-up to use or return. PickUp starts the hold, DrawHeld moves
 * and draws the item each frame, and a return request lets CheckReturn set letout, which switches
 * DrawHeld from following the mouse to flying back. All timing compares clock milliseconds with
 * stored times.
 */
#include "scene/mouse_holder.h"

#include "base/frame_state.h"
#include "platform/clock.h"
#include "platform/graphics.h"

namespace qm {

namespace {

constexpr float kInventoryTop = 650.0f;  // the fly-back ends below this line

}  // namespace

void MouseHolder::Update() {
    const std::int64_t now = clock_.millis();
    if (!isHolding) {
        if (now > lastTime) ready = 1;
        return;
    }
    // Pushed ahead on each held frame, so the 500 ms count from the last update that saw an item
    // in the hand.
    lastTime = now + 500;
    ready = 0;
    if (item && now > T2) item->IntState = 0;
}

void MouseHolder::SetState(int s) {
    // A state already showing is neither replaced nor prolonged; Update must first return it to 0.
    if (!isHolding || !item || item->IntState != 0) return;
    item->IntState = s;
    T2 = clock_.millis() + 2000;
}

void MouseHolder::PickUp(std::shared_ptr<inv_item> stack, Vec2 mouse) {
    if (!stack) return;
    isHolding = 1;
    item = std::move(stack);
    item->lock = 1;
    pos_0 = mouse;
    pos_1 = mouse;
    T1 = clock_.millis();
    letout = 0;
    returnRequested_ = false;
}

void MouseHolder::Release() {
    isHolding = 0;
    item.reset();
    letout = 0;
}

void MouseHolder::CheckReturn(InventoryApi* inventory) {
    if (!returnRequested_ || !isHolding || letout) return;
    // A request that comes too early is not dropped: it stays set and is tried again on the next
    // call.
    if (clock_.millis() - T1 <= 32) return;
    letout = 1;
    if (inventory) inventory->Open();
}

int MouseHolder::heldFrame() {
    if (!item) return 0;
    const std::int64_t now = clock_.millis();
    // The frm test also keeps the modulo below from dividing by zero.
    if (item->Animated == 1 && item->frm > 0) {
        if (now - item->t1 >= 100) {
            item->t1 = now;
            item->idx = (item->idx + 1) % item->frm;
        }
        return item->idx;
    }
    return item->Interactive == 1 && item->IntState == 1 ? 1 : 0;
}

bool MouseHolder::DrawHeld(Graphics& g) {
    if (!isHolding) return false;
    const std::int64_t now = clock_.millis();
    if (!letout) {
        pos_1 = {frame_.mouseX, frame_.mouseY};
    } else if (now - letoutTime >= 32) {
        letoutTime = now;
        // Each step covers a tenth of the remaining way, so the target itself is only approached
        // and landing is judged by the line at 650. From y 300 toward 700, the 20th step passes
        // it.
        pos_1.x += (pos_0.x - pos_1.x) * 0.1f;
        pos_1.y += (pos_0.y - pos_1.y) * 0.1f;
        if (pos_1.y > kInventoryTop) {
            // Must come before Release, which drops the pointer to the item.
            if (item) item->lock = 0;
            Release();
            return false;
        }
    }
    // Still true with nothing drawn: the item remains in the hand, so the mouse cursor stays
    // hidden.
    if (!item || !item->image || now < hiddenUntil) return true;
    // Held by the centre of one frame (the inventory cut a framed item's
    // picture into its frames when it made the item).
    Image& img = *item->image;
    const int w = img.cellWidth > 0 ? img.cellWidth : img.width;
    const int h = img.cellHeight > 0 ? img.cellHeight : img.height;
    const float oldX = img.handleX, oldY = img.handleY;
    Graphics::setHandle(img, static_cast<float>(w / 2), static_cast<float>(h / 2));
    g.drawImage(img, pos_1.x, pos_1.y, heldFrame());
    Graphics::setHandle(img, oldX, oldY);
    return true;
}

}  // namespace qm
