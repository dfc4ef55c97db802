#include <gtest/gtest.h>

#include <fstream>

#include "platform/image_codec.h"
#include "platform/picture_on_demand.h"
#include "platform/recording_graphics.h"
#include "platform/tests/test_support.h"

namespace qm {
namespace {

void writeStripedPng(const std::filesystem::path& path, int w, int h) {
    ImageRef img = test::makeImage(w, h, [](int x, int) { return x % 2 ? 0x102030FFu : 0x00000000u; });
    auto png = encodePng(img->picture->rgba.data(), w, h, 1);
    ASSERT_TRUE(png);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

TEST(PictureOnDemand, DecodedOnFirstUseOnceForAllCopies) {
    test::TempDir dir;
    writeStripedPng(dir / "strip.png", 40, 10);
    RecordingGraphics g;
    PictureOnDemand strip(g, (dir / "strip.png").string(), 10, 10, 1, 2);
    const PictureOnDemand copy = strip;
    EXPECT_FALSE(strip.loaded());
    EXPECT_EQ(g.pictureBytesInUse(), 0u);
    const ImageRef& image = copy.get();
    ASSERT_TRUE(image);
    EXPECT_TRUE(strip.loaded());
    EXPECT_EQ(strip.get(), image);  // the copy's load serves the original
    EXPECT_EQ(g.pictureBytesInUse(), 40u * 10u * 4u);
    // Loaded as the strip asked for: cells of 10 x 10 from the second one on.
    EXPECT_EQ(image->cellWidth, 10);
    EXPECT_EQ(image->frames, 2);
    EXPECT_EQ(image->frameX(0), 10);
    // A whole picture when no cell size is given.
    const ImageRef whole = PictureOnDemand(g, (dir / "strip.png").string()).get();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->cellWidth, 40);
}

TEST(PictureOnDemand, NoneOrMissingAnswersNullAndIsNotRetriedEachUse) {
    EXPECT_FALSE(PictureOnDemand().get());
    EXPECT_FALSE(PictureOnDemand(nullptr).get());
    test::TempDir dir;
    RecordingGraphics g;
    PictureOnDemand missing(g, (dir / "gone.png").string());
    EXPECT_FALSE(missing.get());
    EXPECT_TRUE(missing.loaded());
    writeStripedPng(dir / "gone.png", 4, 4);  // not looked for again on every frame
    EXPECT_FALSE(missing.get());
    EXPECT_EQ(g.pictureBytesInUse(), 0u);
}

}  // namespace
}  // namespace qm
