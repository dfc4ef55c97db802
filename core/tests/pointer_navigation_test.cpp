#include <gtest/gtest.h>

#include "core/pointer_navigation.h"

namespace qm {
namespace {

TEST(PointerNavigationTest, ReadingOrderIsRowsFromTheTopThenLeftToRight) {
    // Two targets a little apart in height still share a row.
    std::vector<Vec2> t{{900, 600}, {100, 620}, {500, 100}, {820, 590}, {300, 130}};
    sortInReadingOrder(t);
    const std::vector<std::pair<float, float>> want{{300, 130}, {500, 100}, {100, 620}, {820, 590}, {900, 600}};
    ASSERT_EQ(t.size(), want.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_FLOAT_EQ(t[i].x, want[i].first) << i;
        EXPECT_FLOAT_EQ(t[i].y, want[i].second) << i;
    }
}

TEST(PointerNavigationTest, StepsFromTargetToTargetAndWrapsRound) {
    const std::vector<Vec2> ordered{{100, 100}, {600, 100}, {300, 400}};
    const struct {
        Vec2 pointer;
        int step;
        Vec2 want;
    } cases[] = {
        {{100, 100}, 1, {600, 100}},  {{610, 92}, 1, {300, 400}},    // on a target (one that sways a little)
        {{300, 400}, 1, {100, 100}},  {{100, 100}, -1, {300, 400}},  // wrapping both ways
        {{350, 100}, 1, {600, 100}},  {{350, 100}, -1, {100, 100}},  // between targets
        {{1000, 700}, 1, {100, 100}}, {{0, 0}, -1, {300, 400}},      // past the ends
    };
    for (const auto& c : cases) {
        auto got = stepTarget(ordered, c.pointer, c.step);
        ASSERT_TRUE(got);
        EXPECT_FLOAT_EQ(got->x, c.want.x) << c.pointer.x << "," << c.pointer.y << " step " << c.step;
        EXPECT_FLOAT_EQ(got->y, c.want.y) << c.pointer.x << "," << c.pointer.y << " step " << c.step;
    }
    EXPECT_FALSE(stepTarget({}, {0, 0}, 1));
}

TEST(PointerNavigationTest, TheStickRestsInItsDeadZoneAndSpeedsUpWhileHeld) {
    StickPointer stick;
    Vec2 p{600, 375};
    p = stick.move(p, {0.1f, 0.1f}, 33, 1200, 750);
    EXPECT_FLOAT_EQ(p.x, 600);
    EXPECT_TRUE(stick.resting());

    // Full right: the first frame moves less than a frame a second later.
    p = {0, 375};
    Vec2 q = stick.move(p, {1, 0}, 33, 1200, 750);
    const float first = q.x - p.x;
    EXPECT_GT(first, 0);
    EXPECT_FLOAT_EQ(q.y, 375);
    for (int i = 0; i < 26; ++i) q = stick.move(q, {1, 0}, 33, 1200, 750);
    const Vec2 before = q;
    q = stick.move(q, {1, 0}, 33, 1200, 750);
    EXPECT_GT(q.x - before.x, 3 * first);
    // Held on, it stops at the canvas's edge; let go, it starts slowly again.
    for (int i = 0; i < 60; ++i) q = stick.move(q, {1, 0}, 33, 1200, 750);
    EXPECT_LE(q.x, 1199);
    stick.move(q, {0, 0}, 33, 1200, 750);
    EXPECT_TRUE(stick.resting());
    const Vec2 again = stick.move({600, 375}, {0, 1}, 33, 1200, 750);
    EXPECT_NEAR(again.y - 375, first, 1e-3);
}

}  // namespace
}  // namespace qm
