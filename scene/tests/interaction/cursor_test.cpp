/*
 * Drives the pointer, the hint pointer and the held-item carrier through time that passes only
 * when a test advances a virtual clock. Both pointers and the holder get the fixture's one clock
 * and frame state, so a test sets the mouse or the time, calls the code and reads its fields or
 * the recorded draw calls. State changes by call: time alone does nothing until the next Draw,
 * Update, decayToArrow or CheckReturn looks at the clock.
 */
#include <gtest/gtest.h>

#include "base/frame_state.h"
#include "base/player_options.h"
#include "ports/inventory_api.h"
#include "platform/clock.h"
#include "platform/recording_graphics.h"
#include "scene/cursor.h"
#include "scene/mouse_holder.h"

namespace qm {
namespace {

class CursorTest : public ::testing::Test {
protected:
    CursorTest() {
        // The images carry only a path, which is what a recorded draw call is recognised by.
        images.cursorImage = std::make_shared<Image>();
        images.cursorImage->path = "cursor.png";
        images.sysCursorImage = std::make_shared<Image>();
        images.sysCursorImage->path = "sys_cursor.png";
        images.wave = std::make_shared<Image>();
        images.wave->path = "wave.png";
    }
    VirtualClock clock{1000};
    FrameState frame;
    RecordingGraphics graphics;
    CursorImages images;
    PlayerOptions options;
    // Members are built in declaration order, so everything passed in here must be declared above.
    // The constructor body fills the images only after both pointers exist.
    Cursor cursor{graphics, clock, frame, options, images, false};
    Cursor hint{graphics, clock, frame, options, images, true};
    MouseHolder holder{clock, frame};
};

TEST_F(CursorTest, ShapeChangesAreThrottledAndDecay) {
    cursor.setState(CURSOR_HAND);
    EXPECT_EQ(cursor.state, CURSOR_HAND);
    clock.advance(20);
    cursor.setState(CURSOR_MAGNIFIER);
    EXPECT_EQ(cursor.state, CURSOR_HAND) << "within 32 ms the first shape stays";
    clock.advance(20);
    // A refused change must not restart the wait: this request comes 40 ms after the accepted one
    // but only 20 ms after the refusal.
    cursor.setState(CURSOR_MAGNIFIER);
    EXPECT_EQ(cursor.state, CURSOR_MAGNIFIER);

    frame.cursorTime = clock.millis() + 50;  // a hotspot refresh holds the shape 114 ms
    // The two steps bracket the limit: after 100 ms the clock is 50 ms past cursorTime and the
    // shape stays, after 115 ms it is 65 ms past and the arrow returns.
    clock.advance(100);
    cursor.decayToArrow();
    EXPECT_EQ(cursor.state, CURSOR_MAGNIFIER);
    clock.advance(15);
    cursor.decayToArrow();
    EXPECT_EQ(cursor.state, CURSOR_ARROW);
}

TEST_F(CursorTest, FramesStepThroughTheShapeList) {
    cursor.setState(CURSOR_FROZEN);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        clock.advance(100);
        cursor.Draw();
        seen.push_back(cursor.frame);
    }
    EXPECT_EQ(seen, (std::vector<int>{18, 18, 18, 17, 17}));
    options.CustomCursor = 0;
    cursor.Draw();
    EXPECT_EQ(graphics.calls.back().image, "sys_cursor.png");
}

TEST_F(CursorTest, TwoClicks300msApartMakeOneRipple) {
    frame.mouseX = 100;
    frame.mouseY = 200;
    cursor.Click();
    EXPECT_EQ(cursor.waveOn, 1);
    // The ripple's corner lies 15 units left of and above the mouse: 100 - 15 = 85 and 200 - 15 =
    // 185.
    EXPECT_EQ(cursor.waveX, 85);
    EXPECT_EQ(cursor.waveY, 185);
    const std::int64_t started = cursor.waveTime;
    clock.advance(300);
    cursor.Click();
    EXPECT_EQ(cursor.waveTime, started);
    for (int i = 0; i < 5; ++i) {
        clock.advance(100);
        cursor.Draw();
    }
    EXPECT_EQ(cursor.waveOn, 0);
    cursor.setState(CURSOR_HAND);
    // By now 1100 ms have passed since the last click, far beyond the 300 ms gap refused above, so
    // the hand shape is what stops the ripple.
    clock.advance(600);
    cursor.Click();
    EXPECT_EQ(cursor.waveOn, 0) << "ripples only with the arrow";
}

TEST_F(CursorTest, HintPointerPointsByPositionAndHides) {
    struct Case {
        float x, y;
        int shape;
    };
    // At the same height of 100, x decides: 600 points up, while 950 and 100 point to the sides.
    for (Case c : {Case{600, 650, CURSOR_DOWN}, Case{600, 100, CURSOR_UP}, Case{950, 100, CURSOR_RIGHT},
                   Case{100, 100, CURSOR_LEFT}}) {
        clock.advance(40);
        hint.showHint(c.x, c.y);
        EXPECT_EQ(hint.state, c.shape) << c.x << "," << c.y;
    }
    hint.Draw();
    EXPECT_FLOAT_EQ(graphics.calls.back().scaleX, 1.5f);
    EXPECT_FLOAT_EQ(graphics.calls.back().alpha, 0.5f);
    clock.advance(5001);
    hint.Draw();
    EXPECT_EQ(hint.show, 0);
}

TEST_F(CursorTest, DroppedItemFliesBackAndLandsInTheBar) {
    RecordingInventory inventory;
    auto item = std::make_shared<inv_item>();
    item->code = "1000";
    item->image = std::make_shared<Image>();
    item->image->width = item->image->cellWidth = 96;
    item->image->height = item->image->cellHeight = 96;
    holder.PickUp(item, {600, 700});
    EXPECT_EQ(item->lock, 1);
    frame.mouseX = 600;
    frame.mouseY = 300;
    EXPECT_FALSE(DrawCursor(cursor, hint, holder, graphics, images));
    EXPECT_TRUE(graphics.callsOf(DrawCall::Kind::Image).size() == 1u) << "only the held item is drawn";

    holder.requestReturn();
    clock.advance(20);
    holder.CheckReturn(&inventory);
    EXPECT_EQ(holder.letout, 0) << "not within 32 ms of the pick-up";
    clock.advance(20);
    // The return is requested once; the early check leaves it pending, and this one, 40 ms after
    // the pick-up, carries it out.
    holder.CheckReturn(&inventory);
    EXPECT_EQ(holder.letout, 1);
    EXPECT_EQ(inventory.opens, 1);
    int steps = 0;
    // The cap of 100 ends the loop if the item never lands. The bounds below accept 6 to 39 draws,
    // 192 to 1248 ms of flight.
    while (holder.isHolding && steps < 100) {
        clock.advance(32);
        DrawCursor(cursor, hint, holder, graphics, images);
        ++steps;
    }
    EXPECT_FALSE(holder.isHolding);
    EXPECT_EQ(item->lock, 0);
    EXPECT_GT(steps, 5);
    EXPECT_LT(steps, 40);
}

TEST_F(CursorTest, HolderReadinessAndInteractionState) {
    auto item = std::make_shared<inv_item>();
    holder.Update();
    EXPECT_EQ(holder.ready, 1);
    holder.PickUp(item, {0, 0});
    holder.Update();
    EXPECT_EQ(holder.ready, 0);
    holder.SetState(1);
    EXPECT_EQ(item->IntState, 1);
    clock.advance(1000);
    holder.Update();
    EXPECT_EQ(item->IntState, 1);
    clock.advance(1001);
    holder.Update();
    EXPECT_EQ(item->IntState, 0);
    holder.Release();
    clock.advance(400);
    holder.Update();
    EXPECT_EQ(holder.ready, 0) << "ready again only 500 ms after the hand emptied";
    clock.advance(200);
    holder.Update();
    EXPECT_EQ(holder.ready, 1);
}

}  // namespace
}  // namespace qm
