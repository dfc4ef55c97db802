#include <gtest/gtest.h>

#include <cmath>

#include "base/log.h"
#include "platform/recording_graphics.h"
#include "platform/tests/test_support.h"
#include "platform/video.h"

namespace qm {
namespace {

using test::halfOpaqueImage;

struct Pose {
    float scaleX = 1, scaleY = 1, rotation = 0;
};

struct RectCase {
    const char* name;
    Pose pose;
    float x, y;  // 6 x 6 test square
    bool hit;
};

// The 20 x 20 image (left half transparent, right half opaque) is drawn with
// its handle in the middle at (100, 100).
const RectCase kRectCases[] = {
    {"plain transparent half", {}, 91, 97, false},
    {"plain opaque half", {}, 103, 97, true},
    {"plain far away", {}, 150, 150, false},
    {"plain touching opaque edge", {}, 94, 97, true},  // right edge at x = 100
    {"plain just left of opaque", {}, 93.5f, 97, false},
    {"plain below the image", {}, 103, 110.5f, false},
    {"turned 180 opaque now left", {1, 1, 180}, 91, 97, true},
    {"turned 180 right now clear", {1, 1, 180}, 103, 97, false},
    {"turned 90 clockwise opaque below", {1, 1, 90}, 97, 103, true},
    {"turned 90 clockwise clear above", {1, 1, 90}, 97, 91, false},
    {"turned -90 opaque above", {1, 1, -90}, 97, 91, true},
    {"scale 2 reaches further", {2, 2, 0}, 112, 97, true},
    {"scale 2 clear half is wider", {2, 2, 0}, 82, 97, false},
    {"scale 2 ends at 120", {2, 2, 0}, 120.5f, 97, false},
    {"scale 0.5 opaque", {0.5f, 0.5f, 0}, 101, 97, true},
    {"scale 0.5 nothing left", {0.5f, 0.5f, 0}, 92, 97, false},
    {"mirrored opaque now left", {-1, 1, 0}, 91, 97, true},
    {"mirrored right now clear", {-1, 1, 0}, 103, 97, false},
    {"flipped vertically unchanged", {1, -1, 0}, 103, 97, true},
    {"mirrored and turned 90", {-1, 1, 90}, 97, 91, true},
    {"zero scale draws nothing", {0, 1, 0}, 97, 97, false},
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

class CollisionTable : public ::testing::TestWithParam<RectCase> {};

TEST_P(CollisionTable, SixBySixSquareAgainstHalfOpaqueImage) {
    const RectCase& c = GetParam();
    RecordingGraphics g;
    ImageRef img = halfOpaqueImage();
    Graphics::midHandle(*img);
    g.setScale(c.pose.scaleX, c.pose.scaleY);
    g.setRotation(c.pose.rotation);
    g.collideImage(img, 100, 100, 0, 1);
    EXPECT_EQ(g.collideRect(c.x, c.y, 6, 6, 1), c.hit);
    EXPECT_EQ(g.imageTouchesRect(*img, 100, 100, 0, c.x, c.y, 6, 6), c.hit);
    // The quick bounding test in front of the pixel test never turns a hit away.
    if (c.hit) { EXPECT_TRUE(g.imageMayTouchRect(*img, 100, 100, c.x, c.y, 6, 6)); }
}

// The bounding test must say "may touch" wherever the pixel test hits, for
// any handle, scale, mirror and turn, and must rule out squares well away.
TEST(Collision, BoundingTestNeverHidesAHit) {
    const Pose poses[] = {{1, 1, 0},  {2.5f, 0.5f, 0},     {-1, 1, 0},    {1, -2, 0},
                          {1, 1, 33}, {-1.5f, 0.75f, 200}, {0.3f, 3, -71}};
    const std::pair<float, float> handles[] = {{10, 10}, {0, 0}, {20, 20}, {-15, 4}, {35, -8}};
    ImageRef img = test::halfOpaqueImage();
    int hits = 0, ruledOut = 0;
    for (const Pose& pose : poses)
        for (auto [hx, hy] : handles) {
            RecordingGraphics g;
            Graphics::setHandle(*img, hx, hy);
            g.setScale(pose.scaleX, pose.scaleY);
            g.setRotation(pose.rotation);
            g.collideImage(img, 100, 100, 0, 1);
            for (float y = 0; y < 200; y += 1.5f)
                for (float x = 0; x < 200; x += 1.5f) {
                    const bool may = g.imageMayTouchRect(*img, 100, 100, x, y, 6, 6);
                    const bool hit = g.collideRect(x, y, 6, 6, 1);
                    ASSERT_EQ(g.imageTouchesRect(*img, 100, 100, 0, x, y, 6, 6), hit);
                    if (hit) {
                        ++hits;
                        ASSERT_TRUE(may) << "pose " << pose.scaleX << "," << pose.scaleY << "," << pose.rotation
                                         << " handle " << hx << "," << hy << " square " << x << "," << y;
                    }
                    if (!may) ++ruledOut;
                }
        }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(ruledOut, 100000);  // most of the field is settled without the pixel test
}

INSTANTIATE_TEST_SUITE_P(Poses, CollisionTable, ::testing::ValuesIn(kRectCases),
                         [](const auto& info) { return test::caseName(info.param.name); });

TEST(Collision, LayersFramesResetAndRecordedState) {
    RecordingGraphics g;
    // Two 10 x 10 frames side by side: frame 0 transparent, frame 1 opaque.
    ImageRef strip = test::makeImage(20, 10, [](int x, int) { return x < 10 ? 0u : 0xFFFFFFFFu; });
    strip->cellWidth = 10;
    strip->frames = 2;
    g.collideImage(strip, 0, 0, 0, 1);
    g.collideImage(strip, 50, 0, 1, 2);
    EXPECT_FALSE(g.collideRect(2, 2, 6, 6, 1));   // frame 0 is clear
    EXPECT_FALSE(g.collideRect(52, 2, 6, 6, 1));  // the opaque frame is in layer 2
    EXPECT_TRUE(g.collideRect(52, 2, 6, 6, 2));
    g.collideImage(strip, 0, 0, 5, 1);    // no such frame: ignored
    g.collideImage(strip, 0, 0, 1, 33);   // no such layer: ignored
    g.collideImage(nullptr, 0, 0, 0, 1);  // no image: ignored
    EXPECT_FALSE(g.collideRect(2, 2, 6, 6, 1));
    g.resetCollisions();
    EXPECT_FALSE(g.collideRect(52, 2, 6, 6, 2));

    // Handle, scale and rotation are taken when the image is recorded.
    ImageRef img = halfOpaqueImage();
    Graphics::midHandle(*img);
    g.setRotation(180);
    g.collideImage(img, 100, 100, 0, 1);
    Graphics::setHandle(*img, 0, 0);
    g.setRotation(0);
    EXPECT_TRUE(g.collideRect(91, 97, 6, 6, 1));
    EXPECT_FALSE(g.collideRect(103, 97, 6, 6, 1));
    // A rectangle given with negative size, and an enormous one, still work.
    EXPECT_TRUE(g.collideRect(97, 103, -6, -6, 1));
    EXPECT_TRUE(g.collideRect(-1e6f, -1e6f, 2e6f, 2e6f, 1));
    EXPECT_FALSE(g.collideRect(NAN, 0, 6, 6, 1));
}

TEST(Collision, StripCellsOnLaterRowsAndPastThePicture) {
    RecordingGraphics g;
    // 10 x 10 cells, two a row, in a 20 x 15 picture: the second row's cells
    // are cut off at half height. One opaque pixel: (3, 2) of cell 2.
    ImageRef strip = test::makeImage(20, 15, [](int x, int y) { return x == 3 && y == 12 ? 0xFFFFFFFFu : 0u; });
    strip->cellWidth = 10;
    strip->cellHeight = 10;
    strip->frames = 4;
    g.collideImage(strip, 0, 0, 2, 1);
    EXPECT_TRUE(g.collideRect(0, 0, 6, 6, 1));
    EXPECT_FALSE(g.collideRect(4, 3, 6, 6, 1));  // beside it
    g.resetCollisions();
    g.collideImage(strip, 0, 0, 3, 1);  // the cell beside it, half past the picture
    EXPECT_FALSE(g.collideRect(0, 0, 10, 10, 1));
    // Pixels missing from the buffer count as clear.
    strip->picture->rgba.resize(20 * 11 * 4);
    g.resetCollisions();
    g.collideImage(strip, 0, 0, 2, 1);
    EXPECT_FALSE(g.collideRect(0, 0, 6, 6, 1));
}

// A wide strip whose opaque pixels sit on both sides of every 64-pixel step
// of a row, in both cells (the second starts at column 100 of the picture):
// a square over one of them hits, a square one pixel past it does not.
TEST(Collision, OpaquePixelsEitherSideOfEverySixtyFourColumns) {
    const int opaque[] = {0, 63, 64, 127, 128, 191, 192, 199};
    ImageRef strip = test::makeImage(200, 9, [&](int x, int y) {
        for (int c : opaque)
            if (x == c && y == 4) return 0xFFFFFFFFu;
        return 0u;
    });
    strip->cellWidth = 100;
    strip->frames = 2;
    RecordingGraphics g;
    for (int c : opaque) {
        const int frame = c / 100, u = c % 100;  // the cell drawn at (0, 0), its corner
        SCOPED_TRACE("column " + std::to_string(c));
        EXPECT_TRUE(g.imageTouchesRect(*strip, 0, 0, frame, u - 2.5f, 2, 6, 6));
        EXPECT_TRUE(g.imageTouchesRect(*strip, 0, 0, frame, u - 5.5f, 2, 6, 6));  // its left edge
        EXPECT_TRUE(g.imageTouchesRect(*strip, 0, 0, frame, u + 0.5f, 2, 6, 6));  // its right edge
        EXPECT_FALSE(g.imageTouchesRect(*strip, 0, 0, frame, u - 2.5f, 6, 6, 6)) << "below the row";
    }
    // Between the opaque pixels: nothing.
    for (float x : {1.5f, 20.0f, 56.5f, 65.5f, 80.0f, 93.5f})
        EXPECT_FALSE(g.imageTouchesRect(*strip, 0, 0, 0, x, 2, 6, 6)) << x;
    for (float x : {1.5f, 20.5f, 29.5f, 57.0f, 65.5f, 84.0f})
        EXPECT_FALSE(g.imageTouchesRect(*strip, 0, 0, 1, x, 2, 6, 6)) << x;
}

// Changed pixels handed back through refreshImage are what the next test
// reads, for every image showing the picture.
TEST(Collision, RefreshedPixelsAreWhatIsHit) {
    RecordingGraphics g;
    ImageRef img = test::makeImage(80, 10, [](int, int) { return 0u; });
    auto other = std::make_shared<Image>(*img);  // a second sprite of the same picture
    EXPECT_FALSE(g.imageTouchesRect(*img, 0, 0, 0, 68, 2, 6, 6));
    img->picture->rgba[(5 * 80 + 70) * 4 + 3] = 255;
    g.refreshImage(*img);
    EXPECT_TRUE(g.imageTouchesRect(*img, 0, 0, 0, 68, 2, 6, 6));
    EXPECT_TRUE(g.imageTouchesRect(*other, 0, 0, 0, 68, 2, 6, 6));
    img->picture->rgba[(5 * 80 + 70) * 4 + 3] = 0;
    g.refreshImage(*img);
    EXPECT_FALSE(g.imageTouchesRect(*other, 0, 0, 0, 68, 2, 6, 6));
}

// What collideRect reports must be what the renderer draws: the image is
// drawn with the same state on the software canvas and every back-buffer
// pixel that is clearly inside (all neighbours hit) must be opaque red and
// every pixel clearly outside (no hit in a small square) must be background.
// The margin covers smooth filtering and the software renderer, which places
// rotated copies on whole pixels (up to two pixels off); a wrong transform
// (mirror about the wrong point, turn the wrong way) is off by far more.
struct AgreementCase {
    const char* name;
    Pose pose;
    float handleX, handleY;
    float virtualW, virtualH;  // on a 240 x 240 back buffer
};

const AgreementCase kAgreementCases[] = {
    {"plain", {}, 10, 10, 240, 240},
    {"turned 90", {1, 1, 90}, 10, 10, 240, 240},
    {"turned 180", {1, 1, 180}, 10, 10, 240, 240},
    {"turned 30", {1, 1, 30}, 10, 10, 240, 240},
    {"scale 2", {2, 2, 0}, 10, 10, 240, 240},
    {"mirrored", {-1, 1, 0}, 10, 10, 240, 240},
    {"flipped vertically", {1, -1, 0}, 10, 10, 240, 240},
    {"mirrored scaled turned off-centre handle", {-1.5f, 2, 30}, 4, 6, 240, 240},
    {"stretched canvas", {1.5f, 1.5f, 45}, 10, 10, 120, 160},
};

void PrintTo(const AgreementCase& c, std::ostream* os) { *os << c.name; }

bool close(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12) return false;
    return true;
}

class DrawCollideAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(DrawCollideAgreement, CollisionMatchesDrawnPixels) {
    const AgreementCase& c = GetParam();
    Log log;
    log.setQuiet(true);
    auto video = createHeadlessVideo(log);
    ASSERT_TRUE(video->openMode(240, 240, 0, 60));
    video->setVirtualResolution(c.virtualW, c.virtualH);
    const std::uint32_t background = 0x000028;
    video->setClsColour(0, 0, 0x28);
    video->cls();

    ImageRef img = video->createImage(20, 20, halfOpaqueImage()->picture->rgba, "half");
    ASSERT_TRUE(img);
    Graphics::setHandle(*img, c.handleX, c.handleY);
    video->setScale(c.pose.scaleX, c.pose.scaleY);
    video->setRotation(c.pose.rotation);
    const float cx = c.virtualW / 2, cy = c.virtualH / 2;
    video->drawImage(*img, cx, cy, 0);
    video->collideImage(img, cx, cy, 0, 1);

    constexpr float kMargin = 2.5f;                                  // back-buffer pixels
    const float unitX = c.virtualW / 240, unitY = c.virtualH / 240;  // one pixel in virtual units
    auto hitAt = [&](float vx, float vy) { return video->collideRect(vx, vy, 0, 0, 1); };
    int insideChecked = 0, outsideChecked = 0;
    for (int py = 0; py < 240; ++py)
        for (int px = 0; px < 240; ++px) {
            const float vx = (px + 0.5f) * unitX, vy = (py + 0.5f) * unitY;
            bool allHit = true;
            for (int dy = -1; dy <= 1 && allHit; ++dy)
                for (int dx = -1; dx <= 1 && allHit; ++dx)
                    allHit = hitAt(vx + dx * kMargin * unitX, vy + dy * kMargin * unitY);
            const std::uint32_t colour = video->pixel(px, py);
            if (allHit) {
                ++insideChecked;
                EXPECT_TRUE(close(colour, 0xFF0000u))
                    << c.name << " pixel " << px << "," << py << std::hex << " " << colour;
            } else if (!video->collideRect(vx - kMargin * unitX, vy - kMargin * unitY, 2 * kMargin * unitX,
                                           2 * kMargin * unitY, 1)) {
                ++outsideChecked;
                EXPECT_TRUE(close(colour, background))
                    << c.name << " pixel " << px << "," << py << std::hex << " " << colour;
            }
            if (HasFailure()) return;
        }
    // The frame's opaque half covers well over a hundred pixels.
    EXPECT_GT(insideChecked, 40);
    EXPECT_GT(outsideChecked, 1000);
}

INSTANTIATE_TEST_SUITE_P(Poses, DrawCollideAgreement, ::testing::ValuesIn(kAgreementCases),
                         [](const auto& info) { return test::caseName(info.param.name); });

}  // namespace
}  // namespace qm
