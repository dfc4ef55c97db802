/*
 * Checks the scalar helpers, vector operations and hit tests against small worked values, mostly
 * at boundaries such as wrap limits, opposite directions, touching circles and points on an edge.
 * Each test builds its own inputs, so their order does not matter. The hit tests run without a
 * canvas, and only the negative rectangle test passes a sink.
 */
#include <gtest/gtest.h>

#include "base/log.h"
#include "math/math.h"

namespace qm {
namespace {

TEST(ScalarHelpers, ClampAcceptsBoundsInEitherOrder) {
    EXPECT_FLOAT_EQ(Clamp(10, 0, 15), 10);
    EXPECT_FLOAT_EQ(Clamp(0, 10, -3), 0);
    EXPECT_FLOAT_EQ(Clamp(0, 10, 4.5f), 4.5f);
}

TEST(ScalarHelpers, WrapsTakeOneStepOrAFullRemainder) {
    EXPECT_DOUBLE_EQ(WrapAngle(-30, 360), 330);
    EXPECT_DOUBLE_EQ(WrapAngle(725, 360), 365);  // one step only
    EXPECT_DOUBLE_EQ(WrapAngle(360, 360), 360);
    EXPECT_FLOAT_EQ(WrapMod(-30, 360), 330);
    EXPECT_FLOAT_EQ(WrapMod(725, 360), 5);
    // In float, -1e-9 + 360 rounds to 360, so this pair guards WrapMod's reset to 0.
    EXPECT_GE(WrapMod(-1e-9f, 360), 0.0f);
    EXPECT_LT(WrapMod(-1e-9f, 360), 360.0f);
}

TEST(ScalarHelpers, AngleGapsAndInterpolation) {
    EXPECT_FLOAT_EQ(AngleGapLeft(10, 350), 20);
    EXPECT_FLOAT_EQ(AngleGapRight(10, 350), 340);
    EXPECT_FLOAT_EQ(AngleGapLeft(5, 5), 0);
    EXPECT_FLOAT_EQ(Lerp(10, 20, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(PointDistance(0, 0, 3, 4), 5);
    EXPECT_FLOAT_EQ(PointAngle(0, 0, 0, 10), 90);  // downwards on screen
}

TEST(TVectorTest, AnglesBetweenDirections) {
    TVector right(1, 0), down(0, 1), left(-1, 0);
    EXPECT_FLOAT_EQ(right.GetAngle2(down), 90);
    EXPECT_FLOAT_EQ(down.GetAngle2(right), 90);
    // 0 - 90 wraps to 270, past the half turn, hence the negative sign.
    EXPECT_FLOAT_EQ(right.GetAngle3(down), -90);
    EXPECT_FLOAT_EQ(down.GetAngle3(right), 90);
    EXPECT_FLOAT_EQ(right.GetAngle3(left), 0);
    EXPECT_FLOAT_EQ(right.GetAngle2(left), 180);
}

TEST(TVectorTest, UnitRotateAndArithmeticChain) {
    TVector v(3, 4);
    TVector u = v.GetUnit();
    EXPECT_FLOAT_EQ(u.GetX(), 0.6f);
    EXPECT_FLOAT_EQ(u.GetY(), 0.8f);
    EXPECT_FLOAT_EQ(v.GetX(), 3);  // unchanged
    TVector zero;
    EXPECT_FLOAT_EQ(zero.GetUnit().GetLength(), 0);

    TVector r(1, 0);
    r.Rotate(90);
    // The cosine of 90 degrees comes out tiny rather than exactly 0, so an absolute tolerance is
    // needed.
    EXPECT_NEAR(r.GetX(), 0, 1e-6);
    EXPECT_NEAR(r.GetY(), 1, 1e-6);

    TVector a(1, 2);
    // Each call changes a itself: (1, 2) becomes (2, 3), then (4, 9), then (3, 8).
    a.Add(1, 1).Multiply(2, 3).SubtractVector(TVector(1, 1));
    EXPECT_FLOAT_EQ(a.GetX(), 3);
    EXPECT_FLOAT_EQ(a.GetY(), 8);
    EXPECT_FLOAT_EQ(a.DotProduct(TVector(1, 1)), 11);
}

TEST(HitTests, CircleOverlapIsStrict) {
    // The nearest rectangle point is (10, 5), exactly 3 from the centre.
    EXPECT_FALSE(CircRectsOverlap(0, 0, 10, 10, 13, 5, 3));
    EXPECT_TRUE(CircRectsOverlap(0, 0, 10, 10, 13, 5, 3.01f));
    EXPECT_FALSE(CircRectsOverlap(0, 0, 10, 10, 5, 5, 0));
}

TEST(HitTests, NegativeRectangleIsLoggedAndTested) {
    Log log;
    log.setQuiet(true);
    const HitTestDebug sink{nullptr, &log, 0};
    // The debug argument is 0, so the message must not depend on it.
    CircRectsOverlap(0, 0, -5, 10, 1, 1, 2, 0, &sink);
    EXPECT_TRUE(log.saw("Error Msg CircRectsOverlap Math"));
}

TEST(HitTests, PointTestsIncludeEdges) {
    EXPECT_TRUE(PointInRect(0, 0, 10, 10, 10, 10));
    EXPECT_FALSE(PointInRect(0, 0, 10, 10, 10.01f, 10));
    EXPECT_TRUE(PointInRectOffset(0, 0, 10, 10, -40, -15));
    EXPECT_FALSE(PointInRectOffset(0, 0, 10, 10, 0, 0));  // (40, 15) lies outside
    EXPECT_FALSE(PointInCorners(10, 0, 0, 10, 5, 5));     // corners are not normalised
    EXPECT_TRUE(PointInCorners(0, 0, 10, 10, 0, 10));
}

}  // namespace
}  // namespace qm
