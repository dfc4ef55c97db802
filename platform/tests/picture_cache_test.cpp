#include <gtest/gtest.h>

#include <fstream>

#include "platform/image_codec.h"
#include "platform/picture_cache.h"
#include "platform/recording_graphics.h"
#include "platform/tests/test_support.h"

namespace qm {
namespace {

// Writes a w x h PNG filled with one colour (0xRRGGBBAA).
void writePng(const std::filesystem::path& path, int w, int h, std::uint32_t colour) {
    ImageRef img = test::makeImage(w, h, [colour](int, int) { return colour; });
    auto png = encodePng(img->rgba.data(), w, h, 1);
    ASSERT_TRUE(png);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

TEST(PictureCache, SecondLoadComesFromTheCacheUntilTheFileChanges) {
    test::TempDir dir;
    const std::string path = (dir / "a.png").string();
    writePng(path, 8, 4, 0x102030FFu);
    RecordingGraphics g;
    ImageRef first = g.loadImage(path);
    ASSERT_TRUE(first);
    first->rgba[0] = 99;  // what the game does to its copy stays in its copy
    first.reset();
    ImageRef second = g.loadImage(path);
    ASSERT_TRUE(second);
    EXPECT_EQ(g.pictureCache().hits(), 1u);
    EXPECT_EQ(second->rgba[0], 0x10);
    EXPECT_TRUE(second->opaque);
    // Another picture under the same name: decoded afresh.
    writePng(path, 6, 6, 0x40506080u);
    ImageRef third = g.loadImage(path);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->width, 6);
    EXPECT_EQ(third->rgba[0], 0x40);
    EXPECT_FALSE(third->opaque);
    // A file that is gone is gone, whatever was kept.
    std::filesystem::remove(path);
    EXPECT_FALSE(g.loadImage(path));
}

TEST(PictureCache, BoundedByBytesOldestOut) {
    DecodedPictureCache cache(1000);
    auto picture = [](int bytes) { DecodedImage d; d.width = bytes / 4; d.height = 1; d.rgba.assign(bytes, 1); return d; };
    const DecodedPictureCache::FileStamp stamp{1, 1};
    cache.keep("a", stamp, picture(400));
    cache.keep("b", stamp, picture(400));
    ASSERT_TRUE(cache.find("a", stamp));  // a is now the most recent
    cache.keep("c", stamp, picture(400));  // b goes
    EXPECT_LE(cache.bytes(), 1000u);
    EXPECT_TRUE(cache.find("a", stamp));
    EXPECT_FALSE(cache.find("b", stamp));
    EXPECT_TRUE(cache.find("c", stamp));
    cache.keep("huge", stamp, picture(4000));  // larger than the whole cache: not kept, nothing lost
    EXPECT_FALSE(cache.find("huge", stamp));
    EXPECT_TRUE(cache.find("a", stamp));
    EXPECT_FALSE(cache.find("a", {2, 1}));  // another stamp drops the entry
    EXPECT_FALSE(cache.find("a", stamp));
    cache.setLimit(0);
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_EQ(cache.entries(), 0u);
}

} // namespace
} // namespace qm
