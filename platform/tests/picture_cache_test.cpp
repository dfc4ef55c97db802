#include <gtest/gtest.h>

#include <fstream>

#include "platform/image_codec.h"
#include "platform/picture_cache.h"
#include "platform/recording_graphics.h"
#include "platform/tests/test_support.h"

namespace qm {
namespace {

// Writes a w x h PNG filled with one colour (0xRRGGBBAA).
void writeFilledPng(const std::filesystem::path& path, int w, int h, std::uint32_t colour) {
    ImageRef img = test::makeImage(w, h, [colour](int, int) { return colour; });
    auto png = encodePng(img->picture->rgba.data(), w, h, 1);
    ASSERT_TRUE(png);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

TEST(PictureCache, PixelsGoBackWhenTheImageGoesAndComeOutForTheNextLoad) {
    test::TempDir dir;
    const std::string path = (dir / "a.png").string();
    writeFilledPng(path, 8, 4, 0x102030FFu);
    RecordingGraphics g;
    ImageRef first = g.loadImage(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(g.pictureCache().entries(), 0u);  // nothing held twice while the image lives
    ImageRef twin = g.loadImage(path);          // a second image of the file at the same time
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->picture->rgba[0], 0x10);
    twin.reset();
    first.reset();
    EXPECT_EQ(g.pictureCache().entries(), 1u);
    ImageRef second = g.loadImage(path);
    ASSERT_TRUE(second);
    EXPECT_EQ(g.pictureCache().hits(), 1u);
    EXPECT_EQ(second->width, 8);
    EXPECT_EQ(second->picture->rgba[0], 0x10);
    EXPECT_TRUE(second->picture->opaque);
    EXPECT_EQ(g.pictureCache().entries(), 0u);
    // Pixels changed in place are not handed back under the file's name.
    second->picture->rgba[0] = 99;
    g.refreshImage(*second);
    second.reset();
    EXPECT_EQ(g.pictureCache().entries(), 0u);
    ImageRef third = g.loadImage(path);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->picture->rgba[0], 0x10);
    third.reset();
    // Another picture under the same name: decoded afresh.
    writeFilledPng(path, 6, 6, 0x40506080u);
    ImageRef fourth = g.loadAnimImage(path, 3, 3, 0, 4);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->width, 6);
    EXPECT_EQ(fourth->picture->rgba[0], 0x40);
    EXPECT_FALSE(fourth->picture->opaque);
    fourth.reset();
    // A file that is gone is gone, whatever was kept.
    std::filesystem::remove(path);
    EXPECT_FALSE(g.loadImage(path));
}

TEST(PictureCache, ImagesOutlivingTheirGraphicsAreSimplyFreed) {
    test::TempDir dir;
    const std::string path = (dir / "b.png").string();
    writeFilledPng(path, 4, 4, 0xFFFFFFFFu);
    ImageRef kept;
    {
        RecordingGraphics g;
        kept = g.loadImage(path);
        ASSERT_TRUE(kept);
    }
    kept.reset();  // the cache is gone: nothing to hand back to (ASan watches)
}

TEST(PictureCache, BoundedByBytesOldestOut) {
    DecodedPictureCache cache(1000);
    auto picture = [](int bytes) {
        DecodedImage d;
        d.width = bytes / 4;
        d.height = 1;
        d.rgba.assign(bytes, 1);
        return d;
    };
    const DecodedPictureCache::FileStamp stamp{1, 1};
    cache.keep("a", stamp, picture(400));
    cache.keep("b", stamp, picture(400));
    auto a = cache.take("a", stamp);
    ASSERT_TRUE(a);
    EXPECT_EQ(cache.bytes(), 400u);
    cache.keep("a", stamp, std::move(*a));  // a is now the most recent
    cache.keep("c", stamp, picture(400));   // b goes
    EXPECT_LE(cache.bytes(), 1000u);
    EXPECT_FALSE(cache.take("b", stamp));
    auto c = cache.take("c", stamp);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->rgba.size(), 400u);
    cache.keep("huge", stamp, picture(4000));  // larger than the whole cache: not kept, nothing lost
    EXPECT_FALSE(cache.take("huge", stamp));
    EXPECT_EQ(cache.entries(), 1u);
    EXPECT_FALSE(cache.take("a", {2, 1}));  // another stamp drops the entry
    EXPECT_FALSE(cache.take("a", stamp));
    cache.keep("d", stamp, picture(400));
    cache.setLimit(0);
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_EQ(cache.entries(), 0u);
}

}  // namespace
}  // namespace qm
