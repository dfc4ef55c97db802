/*
 * Checks that a hit test draws its debug shapes through GraphicsHitTestCanvas only when the flag
 * is on and the point hits, and that colour and alpha are afterwards as they were.
 */
#include <gtest/gtest.h>

#include "math/math.h"
#include "platform/hit_test_canvas.h"
#include "platform/recording_graphics.h"

namespace qm {
namespace {

TEST(HitTests, DebugDrawingNeedsTheFlagAndRestoresTheColour) {
    RecordingGraphics g;
    g.setColour(10, 20, 30);
    GraphicsHitTestCanvas canvas(g);
    // Both carry the same canvas, so only the flag can make the difference.
    const HitTestDebug off{&canvas, nullptr, 0}, on{&canvas, nullptr, 1};
    PointInRect(0, 0, 10, 10, 5, 5, 1, &off);  // DebugMode off: nothing drawn
    EXPECT_TRUE(g.calls.empty());
    PointInRect(0, 0, 10, 10, 50, 5, 1, &on);  // outside: nothing drawn
    EXPECT_TRUE(g.calls.empty());
    PointInRect(0, 0, 10, 10, 5, 5, 1, &on);
    EXPECT_EQ(g.callsOf(DrawCall::Kind::Rect).size(), 1u);
    EXPECT_EQ(g.callsOf(DrawCall::Kind::Oval).size(), 1u);
    EXPECT_FLOAT_EQ(g.colour().r, 10);
    EXPECT_FLOAT_EQ(g.alpha(), 1.0f);
}

}  // namespace
}  // namespace qm
