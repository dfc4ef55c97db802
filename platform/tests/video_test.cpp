#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>

#include "base/log.h"
#include "platform/files.h"
#include "platform/image_codec.h"
#include "platform/input.h"
#include "platform/picture_cache.h"
#include "platform/recording_graphics.h"
#include "platform/sdl_canvas.h"
#include "platform/tests/test_support.h"
#include "platform/video.h"

// SDL's window backend opens a D-Bus connection whose library keeps a read
// buffer until process exit (SDL does not shut D-Bus down); not ours to free.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer's hook
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace qm {
namespace {

using test::TempDir;

class Headless : public ::testing::Test {
protected:
    Headless() { log.setQuiet(true); }
    Log log;
    std::unique_ptr<HeadlessVideo> video = createHeadlessVideo(log);
};

TEST_F(Headless, OpenModeBookkeeping) {
    video->config().failingModes.insert({1024, 768, 1, 30});
    EXPECT_TRUE(video->openMode(777, 333, 0, 30));  // any window works
    EXPECT_EQ(video->backBufferSize(), (PixelSize{777, 333}));
    EXPECT_FALSE(video->isFullscreen());
    EXPECT_FALSE(video->openMode(1024, 768, 1, 30));            // scripted failure
    EXPECT_FALSE(video->openMode(1000, 700, 1, 60));            // not a listed mode
    EXPECT_EQ(video->backBufferSize(), (PixelSize{777, 333}));  // the previous mode stays
    EXPECT_TRUE(video->openMode(1024, 768, 1, 60));
    EXPECT_TRUE(video->isFullscreen());
    EXPECT_EQ(video->backBufferSize(), (PixelSize{1024, 768}));
    EXPECT_FALSE(video->openMode(0, 100, 0, 60));
    const std::vector<DisplayMode> expected{
        {777, 333, 0, 30}, {1024, 768, 1, 30}, {1000, 700, 1, 60}, {1024, 768, 1, 60}, {0, 100, 0, 60}};
    EXPECT_EQ(video->openedModes(), expected);

    EXPECT_TRUE(video->modeListed(1440, 900));
    EXPECT_FALSE(video->modeListed(1000, 700));
    video->setDesktopSize({1280, 1024});
    EXPECT_EQ(video->desktopSize(), (PixelSize{1280, 1024}));
    video->setSuspended(true);
    EXPECT_TRUE(video->suspended());
    EXPECT_FALSE(video->terminateRequested());
    video->requestTerminate();
    EXPECT_TRUE(video->terminateRequested());

    InputState input;
    input.pushMouseMove(12, 34);
    video->pumpEvents(input);  // leaves injected input alone
    EXPECT_EQ(input.mouseX(), 12);
    video->movePointer(512, 480);
    EXPECT_EQ(video->pointerPosition(), std::make_pair(512, 480));
    video->showPointer(false);
    EXPECT_FALSE(video->pointerVisible());
}

TEST_F(Headless, GrabToPngSavesTheBackBufferClipped) {
    TempDir dir;
    ASSERT_TRUE(video->openMode(600, 375, 0, 30));
    video->setVirtualResolution(1200, 750);  // half a pixel per unit
    video->setClsColour(0, 0, 15);
    video->cls();
    video->setColour(255, 0, 0);
    video->drawRect(0, 0, 600, 750);  // the left half of the canvas
    video->present();
    EXPECT_EQ(video->presentedFrames(), 1);
    EXPECT_EQ(video->pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(video->pixel(310, 10), 0x00000Fu);

    const auto shot = dir / "shot.PNG";
    ASSERT_TRUE(video->grabToPng(shot.string(), 0, 0, 1024, 640));
    auto bytes = files::readFile(shot);
    ASSERT_TRUE(bytes);
    auto png = decodePng({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 600);
    EXPECT_EQ(png->height, 375);
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &png->rgba[(static_cast<std::size_t>(y) * 600 + x) * 4];
        return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    };
    EXPECT_EQ(at(10, 10), 0xFF0000FFu);
    EXPECT_EQ(at(590, 370), 0x00000FFFu);

    EXPECT_FALSE(video->grabToPng((dir / "none.png").string(), 700, 0, 10, 10));  // wholly outside
    EXPECT_FALSE(video->grabToPng((dir / "missing" / "x.png").string(), 0, 0, 10, 10));
}

TEST_F(Headless, ShapesUseColourAlphaAndBlend) {
    ASSERT_TRUE(video->openMode(100, 100, 0, 60));
    video->setVirtualResolution(100, 100);
    video->setClsColour(0, 0, 0);
    video->cls();
    video->setColour(200, 100, 0);
    video->setAlpha(0.5f);
    video->drawOval(10, 10, 40, 40);
    EXPECT_EQ(video->pixel(30, 30), 0x643200u);  // half of (200, 100, 0) over black
    EXPECT_EQ(video->pixel(11, 11), 0u);         // the oval's corner stays clear
    video->setAlpha(1);
    video->setBlend(BlendMode::Light);
    video->drawRect(20, 20, 20, 20);
    EXPECT_EQ(video->pixel(30, 30), 0xFF9600u);  // added, clamped
    video->setBlend(BlendMode::Alpha);
    video->setColour(0, 255, 0);
    video->drawLine(60, 5, 90, 5);
    EXPECT_EQ(video->pixel(75, 5), 0x00FF00u);
    video->drawRect(60, 60, 20, 20, false);
    EXPECT_EQ(video->pixel(60, 70), 0x00FF00u);
    EXPECT_EQ(video->pixel(70, 70), 0u);
}

// The headless canvas keeps a frame's calls and fills pixels only when they
// are read: what is read must be what immediate drawing would have made.
TEST_F(Headless, KeptCallsDrawWhatImmediateDrawingWould) {
    ASSERT_TRUE(video->openMode(200, 100, 0, 60));
    video->setVirtualResolution(100, 50);  // two pixels per unit
    video->setClsColour(0, 0, 0);
    video->cls();
    video->setColour(255, 0, 0);
    video->drawRect(0, 0, 100, 50);  // dropped by the clear below
    video->setClsColour(0, 0, 40);
    video->cls();
    // A picture drawn twice with different colours, then released before the
    // frame is read: its texture must outlive the kept calls.
    auto img = video->createImage(2, 2, std::vector<std::uint8_t>(16, 255), "white");
    ASSERT_NE(img, nullptr);
    video->setScale(5, 5);
    video->setColour(0, 255, 0);
    video->drawImage(*img, 0, 0);
    video->setColour(0, 0, 255);
    video->drawImage(*img, 20, 0);
    video->setScale(1, 1);
    img.reset();
    video->present();
    EXPECT_EQ(video->pixel(5, 5), 0x00FF00u);     // scaled x2 by the canvas, x5 by the draw
    EXPECT_EQ(video->pixel(45, 5), 0x0000FFu);    // its own colour, not the last one set
    EXPECT_EQ(video->pixel(150, 80), 0x000028u);  // the second clear, not the red rectangle
    // A new virtual size after a clear: the kept clear keeps the old scale.
    video->setVirtualResolution(200, 100);
    video->cls();
    video->setColour(255, 255, 0);
    video->drawRect(100, 50, 10, 10);
    EXPECT_EQ(video->pixel(105, 55), 0xFFFF00u);
    EXPECT_EQ(video->pixel(115, 55), 0x000028u);
}

// The software renderer scales a copy through a picture of its whole
// destination: one far beyond the screen must be refused with a log line
// (not asked of the allocator), and ordinary copies, turned or not, drawn.
TEST_F(Headless, CopiesTooLargeToRasteriseAreRefusedWithALogLine) {
    ASSERT_TRUE(video->openMode(200, 100, 0, 60));
    video->setVirtualResolution(200, 100);
    struct Case {
        const char* what;
        float scale, rotation;
        bool rect;
    };
    const Case cases[] = {
        {"scaled across the edge", 250000, 0, false}, {"scaled and turned", 10000, 30, false},
        {"stretched by a rectangle", 1e6f, 0, true},  {"a scale that is not a number", std::nanf(""), 0, false},
        {"a particle of a batch", 1e7f, 0, false},    {"a turned particle of a batch", 1e5f, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clearRecent();
        auto img = video->createImage(4, 4, std::vector<std::uint8_t>(64, 255), std::string("huge ") + c.what);
        ASSERT_NE(img, nullptr);
        video->setClsColour(0, 0, 0);
        video->cls();
        video->setScale(c.scale, c.scale);
        video->setRotation(c.rotation);
        const BatchQuad particle{100, 50, c.scale, c.scale, c.rotation};
        if (c.rect) video->drawImageRect(*img, -10, -10, c.scale, c.scale);
        else if (std::string_view(c.what).find("particle") != std::string_view::npos)
            video->drawImageBatch(*img, &particle, 1);
        else video->drawImage(*img, 100, 50);
        video->setScale(1, 1);
        video->setRotation(0);
        EXPECT_EQ(video->pixel(100, 50), 0u);
        EXPECT_TRUE(log.saw(std::string("Not drawn: huge ") + c.what));
        video->present();
    }
    // Large but drawable: turned across the whole output.
    auto img = video->createImage(4, 4, std::vector<std::uint8_t>(64, 255), "large");
    ASSERT_NE(img, nullptr);
    Graphics::midHandle(*img);
    video->cls();
    video->setScale(60, 60);
    video->setRotation(45);
    video->drawImage(*img, 100, 50);
    video->setScale(1, 1);
    video->setRotation(0);
    EXPECT_EQ(video->pixel(100, 50), 0xFFFFFFu);
}

TEST_F(Headless, ImagesLoadFromFilesAndAnimationStripsAreCut) {
    TempDir dir;
    // 30 x 20 picture of 10 x 10 cells; each cell's alpha is its index * 40 + 15.
    std::vector<std::uint8_t> rgba(30 * 20 * 4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 30 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>((y / 10 * 3 + x / 10) * 40 + 15);
        }
    auto png = encodePng(rgba.data(), 30, 20, 6);
    ASSERT_TRUE(png);
    const auto path = (dir / "strip.png").string();
    ASSERT_TRUE(files::writeFileAtomic(path, {reinterpret_cast<const char*>(png->data()), png->size()}));

    ImageRef whole = video->loadImage(path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->path, path);
    EXPECT_EQ(whole->frames, 1);
    EXPECT_EQ(whole->cellWidth, 30);
    EXPECT_EQ(whole->alphaAt(0, 25, 15), 5 * 40 + 15);

    ImageRef strip = video->loadAnimImage(path, 10, 10, 2, 10);  // asks for more than there are
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->frames, 4);  // cells 2..5
    EXPECT_EQ(strip->frameX(0), 20);
    EXPECT_EQ(strip->frameY(0), 0);
    EXPECT_EQ(strip->frameX(1), 0);
    EXPECT_EQ(strip->frameY(1), 10);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(strip->alphaAt(f, 5, 5), (f + 2) * 40 + 15) << f;
    EXPECT_EQ(strip->alphaAt(4, 5, 5), 0);
    EXPECT_EQ(strip->alphaAt(0, 10, 5), 0);
    EXPECT_FALSE(video->loadAnimImage(path, 10, 10, 6, 1));
    EXPECT_FALSE(video->loadAnimImage(path, 0, 10, 0, 1));

    // Every frame draws from its own cell.
    ASSERT_TRUE(video->openMode(100, 100, 0, 60));
    video->setVirtualResolution(100, 100);
    video->setClsColour(0, 0, 0);
    video->cls();
    video->drawImage(*strip, 0, 0, 3);  // cell 5: alpha 215
    EXPECT_NEAR(static_cast<int>(video->pixel(5, 5) & 0xFF), 215, 1);
    EXPECT_EQ(video->pixel(5, 5) >> 8 & 0xFF, video->pixel(5, 5) & 0xFF);

    EXPECT_FALSE(video->loadImage((dir / "absent.png").string()));
    EXPECT_TRUE(log.saw("absent.png"));
    std::ofstream(dir / "junk.png") << "not a picture";
    EXPECT_FALSE(video->loadImage((dir / "junk.png").string()));
    EXPECT_TRUE(log.saw("junk.png"));
}

// Pictures each under the size cap must not add up past the memory budget:
// the picture that would go past it is refused (before it is decoded) with a
// log line, and the memory of a released picture is free again.
TEST_F(Headless, DecodedPicturesShareOneBudget) {
    TempDir dir;
    const std::vector<std::uint8_t> rgba(64 * 32 * 4, 200);
    auto png = encodePng(rgba.data(), 64, 32, 6);
    ASSERT_TRUE(png);
    std::vector<std::string> paths;
    for (const char* name : {"scene.png", "strip.png", "third.png"}) {
        paths.push_back((dir / name).string());
        ASSERT_TRUE(files::writeFileAtomic(paths.back(), {reinterpret_cast<const char*>(png->data()), png->size()}));
    }
    const std::size_t one = 64 * 32 * 4;
    video->setPictureBudget(one * 5 / 2);

    ImageRef first = video->loadImage(paths[0]);
    ImageRef second = video->loadAnimImage(paths[1], 32, 32, 0, 2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(video->pictureBytesInUse(), 2 * one);
    EXPECT_FALSE(video->loadImage(paths[2]));
    EXPECT_TRUE(log.saw("log: Picture refused, the memory for pictures is spent: " + paths[2]));
    EXPECT_FALSE(video->createImage(64, 32, rgba, "frame"));
    EXPECT_EQ(video->pictureBytesInUse(), 2 * one);

    first.reset();
    EXPECT_EQ(video->pictureBytesInUse(), one);
    ImageRef third = video->createImage(64, 32, rgba, "frame");
    EXPECT_TRUE(third);
    EXPECT_EQ(video->pictureBytesInUse(), 2 * one);
}

// Many images of one file (sprites naming the same picture, each cut into
// its own frames) share one decoded picture and texture: the budget counts
// it once, each image keeps its own frames and handle, and the picture goes
// (back to the cache) with the last image showing it.
TEST_F(Headless, ImagesOfOneFileShareOnePicture) {
    TempDir dir;
    std::vector<std::uint8_t> rgba(64 * 32 * 4, 200);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    auto png = encodePng(rgba.data(), 64, 32, 6);
    ASSERT_TRUE(png);
    const auto path = (dir / "shared.png").string();
    ASSERT_TRUE(files::writeFileAtomic(path, {reinterpret_cast<const char*>(png->data()), png->size()}));
    const std::size_t one = 64 * 32 * 4;
    video->setPictureBudget(one * 3 / 2);  // room for the picture once only

    std::vector<ImageRef> images;
    for (int i = 0; i < 300; ++i) {
        images.push_back(i % 2 ? video->loadAnimImage(path, 32, 32, 0, 2) : video->loadImage(path));
        ASSERT_TRUE(images.back()) << "image " << i;
    }
    EXPECT_EQ(video->pictureBytesInUse(), one);
    EXPECT_EQ(images[0]->picture, images[1]->picture);
    EXPECT_EQ(images[0]->frames, 1);
    EXPECT_EQ(images[1]->frames, 2);
    Graphics::setHandle(*images[1], 5, 6);
    EXPECT_EQ(images[3]->handleX, 0);

    // Every image draws from the one texture.
    video->setVirtualResolution(64, 32);
    video->cls();
    for (std::size_t i = 0; i < images.size(); i += 50) video->drawImage(*images[i], 0, 0);
    EXPECT_EQ(video->pixel(10, 10), 0xC8C8C8u);

    images.resize(1);
    EXPECT_EQ(video->pictureBytesInUse(), one);
    EXPECT_EQ(video->pictureCache().entries(), 0u);
    images.clear();
    EXPECT_EQ(video->pictureBytesInUse(), 0u);
    EXPECT_EQ(video->pictureCache().entries(), 1u);

    // A file rewritten while an image of it lives is decoded anew.
    ImageRef before = video->loadImage(path);
    rgba.assign(rgba.size(), 90);
    png = encodePng(rgba.data(), 64, 32, 6);
    ASSERT_TRUE(png);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::seconds(5));
    ASSERT_TRUE(files::writeFileAtomic(path, {reinterpret_cast<const char*>(png->data()), png->size()}));
    video->setPictureBudget(one * 3);
    ImageRef after = video->loadImage(path);
    ASSERT_TRUE(before && after);
    EXPECT_NE(before->picture, after->picture);
    EXPECT_EQ(after->picture->rgba[0], 90);
}

TEST_F(Headless, TextIsMeasuredAndDrawn) {
    if (!files::exists(test::kSerifFont)) GTEST_SKIP() << "font not installed";
    EXPECT_FALSE(video->loadFont("/nonexistent/font.ttf", 20));
    EXPECT_TRUE(log.saw("/nonexistent/font.ttf"));
    EXPECT_FALSE(video->loadFont(test::kSerifFont, 0));

    FontRef font = video->loadFont(test::kSerifFont, 24);
    ASSERT_TRUE(font);
    EXPECT_EQ(video->textWidth("Hello"), 0);  // no font selected yet
    video->setFont(font);
    const int hello = video->textWidth("Hello");
    EXPECT_GT(hello, 20);
    EXPECT_GT(video->textWidth("Hello Hello"), 2 * hello);
    EXPECT_GE(video->textHeight(), 24);
    EXPECT_EQ(video->textWidth(""), 0);
    EXPECT_GT(video->textWidth("\xC3\xA9t\xC3\xA9"), 0);  // UTF-8

    ASSERT_TRUE(video->openMode(200, 60, 0, 60));
    video->setVirtualResolution(200, 60);
    video->setClsColour(0, 0, 0);
    video->cls();
    video->setColour(255, 255, 255);
    for (int frame = 0; frame < 3; ++frame) video->drawText("Hello", 100, 30, true, true);
    int lit = 0, litOutside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            if (video->pixel(x, y) == 0) continue;
            const bool inBox = std::abs(x - 100) <= hello / 2 + 2 && std::abs(y - 30) <= video->textHeight() / 2 + 1;
            (inBox ? lit : litOutside)++;
        }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(litOutside, 0);
}

// FreeType opens a face cut short or overwritten and then draws nothing: such
// a file must be reported, never taken without a word.
TEST_F(Headless, ADamagedFontIsReported) {
    if (!files::exists(test::kSerifFont)) GTEST_SKIP() << "font not installed";
    const std::string whole = *files::readFile(test::kSerifFont, 64u << 20);
    // The table directory: 12 bytes, then 16 per table (tag, checksum, offset, length).
    auto tableAt = [&](std::string_view tag) -> std::pair<std::size_t, std::size_t> {
        auto be32 = [&](std::size_t at) {
            return std::size_t(std::uint8_t(whole[at])) << 24 | std::size_t(std::uint8_t(whole[at + 1])) << 16 |
                   std::size_t(std::uint8_t(whole[at + 2])) << 8 | std::size_t(std::uint8_t(whole[at + 3]));
        };
        const std::size_t tables = std::size_t(std::uint8_t(whole[4])) << 8 | std::uint8_t(whole[5]);
        for (std::size_t i = 0; i < tables; ++i)
            if (whole.compare(12 + 16 * i, 4, tag) == 0) return {be32(12 + 16 * i + 8), be32(12 + 16 * i + 12)};
        return {0, 0};
    };
    const auto [glyf, glyfLength] = tableAt("glyf");
    ASSERT_GT(glyfLength, 0u);
    std::string overwritten = whole;
    std::fill_n(overwritten.begin() + static_cast<std::ptrdiff_t>(glyf), glyfLength, '\xff');
    TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut-in-its-glyphs.ttf", whole.substr(0, glyf + glyfLength / 3)},
        {"cut-at-a-tenth.ttf", whole.substr(0, whole.size() / 10)},
        {"glyphs-overwritten.ttf", overwritten},
        {"not-a-font.ttf", std::string(4096, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        ASSERT_TRUE(files::writeFileAtomic(path, c.bytes));
        log.clearRecent();
        FontRef font = video->loadFont(path, 20);
        EXPECT_TRUE(log.saw("log: Font file damaged: " + path) || log.saw("log: Font file cannot be used: " + path));
        if (font) {
            video->setFont(font);
            video->drawText("Hello", 10, 10);  // draws what it can
        }
    }
    log.clearRecent();
    EXPECT_TRUE(video->loadFont(test::kSerifFont, 20));
    EXPECT_FALSE(log.saw("Font file"));
}

TEST(RecordingGraphics, RecordsCallsWithTheDrawingState) {
    RecordingGraphics g;
    ImageRef img = test::halfOpaqueImage();
    g.setColour(10, 20, 30);
    g.setAlpha(0.25f);
    g.setScale(-1, 2);
    g.setRotation(45);
    g.setBlend(BlendMode::Light);
    g.drawImage(*img, 5, 6, 0);
    g.drawText("hi", 1, 2, true);
    g.drawLine(1, 2, 3, 4);
    g.present();
    ASSERT_EQ(g.calls.size(), 3u);
    const DrawCall& c = g.calls[0];
    EXPECT_EQ(c.kind, DrawCall::Kind::Image);
    EXPECT_EQ(c.image, "test.png");
    EXPECT_EQ(c.colour.g, 20);
    EXPECT_EQ(c.alpha, 0.25f);
    EXPECT_EQ(c.scaleX, -1);
    EXPECT_EQ(c.rotation, 45);
    EXPECT_EQ(c.blend, BlendMode::Light);
    EXPECT_EQ(g.calls[1].text, "hi");
    EXPECT_TRUE(g.calls[1].centreX);
    EXPECT_EQ(g.callsOf(DrawCall::Kind::Line).at(0).y2, 4);
    EXPECT_EQ(g.presentedFrames, 1);
    EXPECT_FALSE(g.grabToPng("/tmp/never.png", 0, 0, 10, 10));
}

// The window backend needs a display; it is skipped without one.
TEST(SdlVideo, MouseIsReportedInVirtualUnits) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    Log log;
    log.setQuiet(true);
    auto video = createSdlVideo(log);
    if (!video) GTEST_SKIP() << "no display";
    EXPECT_FALSE(video->driverName().empty());
    ASSERT_TRUE(video->openMode(600, 375, 0, 30));
    EXPECT_EQ(video->backBufferSize(), (PixelSize{600, 375}));
    video->setVirtualResolution(1200, 750);
    video->setTitle("Quillmere test");
    const auto modes = video->modes();
    for (std::size_t i = 1; i < modes.size(); ++i)
        EXPECT_TRUE(std::tie(modes[i - 1].width, modes[i - 1].height, modes[i - 1].depth, modes[i - 1].hertz) <
                    std::tie(modes[i].width, modes[i].height, modes[i].depth, modes[i].hertz));

    InputState input;
    video->pumpEvents(input);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 300;
    e.motion.y = 100;
    SDL_PushEvent(&e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    video->pumpEvents(input);
    EXPECT_FLOAT_EQ(input.mouseX(), 600);
    EXPECT_FLOAT_EQ(input.mouseY(), 200);
    EXPECT_EQ(input.keyHit(Key::Escape), 1);
    EXPECT_TRUE(video->terminateRequested());

    video->setClsColour(0, 0, 15);
    video->cls();
    video->present();
    EXPECT_GE(video->audioOutputDevices(), 0);
}

// Draws one colour over the whole virtual canvas, grabs the back buffer and
// counts the pixels that are not that colour (an unpainted or stale part of
// the back buffer shows up here, whatever the window system shows).
int pixelsOffColour(VideoBackend& video, const std::filesystem::path& png) {
    video.setVirtualResolution(1200, 750);
    video.setClsColour(0, 0, 15);
    video.cls();
    video.setColour(200, 40, 90);
    video.drawRect(0, 0, 1200, 750);
    const PixelSize size = video.backBufferSize();
    if (!video.grabToPng(png.string(), 0, 0, size.width, size.height)) return -1;
    video.present();
    auto bytes = files::readFile(png, 64u << 20);
    if (!bytes) return -1;
    auto img = decodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!img || img->width != size.width || img->height != size.height) return -1;
    int off = 0;
    for (std::size_t i = 0; i + 3 < img->rgba.size(); i += 4)
        if (std::abs(img->rgba[i] - 200) > 2 || std::abs(img->rgba[i + 1] - 40) > 2 ||
            std::abs(img->rgba[i + 2] - 90) > 2)
            ++off;
    return off;
}

// The window the keyboard is in, after the window system had time to answer.
// Sets an environment variable (or removes it, for null) for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// With no window system to take its window, SDL offers a driver that draws
// off-screen. The game refuses it (it would run where nobody sees it), after
// trying again for a window system that answers late, unless SDL_VIDEODRIVER
// asks for that driver. (With the window tests: the off-screen driver's
// graphics libraries keep allocations past exit, as the X11 ones do.)
TEST(SdlVideo, ADriverThatShowsNothingIsRefusedUnlessAskedFor) {
    ScopedEnv noX("DISPLAY", nullptr), noWayland("WAYLAND_DISPLAY", nullptr), noChoice("SDL_VIDEODRIVER", nullptr);
    Log log;
    log.setQuiet(true);
    auto refused = createSdlVideo(log);
    if (refused && !log.saw("Video driver: offscreen") && !log.saw("Video driver: dummy"))
        GTEST_SKIP() << "a display answered without X or Wayland (the console's)";
    EXPECT_FALSE(refused) << "the game started on a driver that shows nothing";
    EXPECT_TRUE(log.saw("No window system took the game's window"));
    EXPECT_EQ(log.count("trying again"), 4u);

    log.clearRecent();
    ScopedEnv asked("SDL_VIDEODRIVER", "offscreen");
    auto video = createSdlVideo(log);
    EXPECT_FALSE(log.saw("trying again"));
    EXPECT_TRUE(log.saw("Video driver: offscreen"));
}

SDL_Window* focusedWindow(VideoBackend& video) {
    InputState input;
    for (int i = 0; i < 100 && !SDL_GetKeyboardFocus(); ++i) {
        video.pumpEvents(input);
        SDL_Delay(10);
    }
    return SDL_GetKeyboardFocus();
}

// Every mode change, both ways and from the hidden first window: the window
// is shown and has the keyboard, and the picture covers the whole back
// buffer of the new size.
TEST(SdlVideo, EveryModeIsShownFocusedAndDrawnEdgeToEdge) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    Log log;
    log.setQuiet(true);
    auto video = createSdlVideo(log);
    if (!video) GTEST_SKIP() << "no display";
    TempDir dir;
    const PixelSize desk = video->desktopSize();
    struct Step {
        PixelSize size;
        int depth;
    };
    std::vector<Step> steps{{{1024, 640}, 0}};
    if (video->modeListed(desk.width, desk.height)) {
        steps.push_back({desk, 1});
        steps.push_back({{800, 500}, 0});
        steps.push_back({desk, 1});
        steps.push_back({desk, 1});  // the same mode again, as after the window was inactive
    }
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.size.width) + "x" + std::to_string(step.size.height) +
                     (step.depth ? " full screen" : " window"));
        // The game changes the mode in the middle of a frame, after frames
        // were drawn in the old one, and draws the rest of it at once.
        pixelsOffColour(*video, dir / "before.png");
        video->cls();
        ASSERT_TRUE(video->openMode(step.size.width, step.size.height, step.depth, 30));
        EXPECT_EQ(video->isFullscreen(), step.depth == 1);
        EXPECT_EQ(video->backBufferSize(), step.size);
        EXPECT_EQ(pixelsOffColour(*video, dir / "grab.png"), 0);
        SDL_Window* window = focusedWindow(*video);
        ASSERT_NE(window, nullptr) << "the window has no keyboard focus";
        const Uint32 flags = SDL_GetWindowFlags(window);
        EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
        EXPECT_FALSE(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
        EXPECT_EQ(pixelsOffColour(*video, dir / "grab.png"), 0);
    }
}

// Particles are drawn as one textured geometry call per batch. The window's
// renderer and the headless software renderer must agree on the pixels:
// the same batches (alpha and additive, tinted, turned, translucent) are
// drawn on both and compared away from the quads' edges, where the two
// rasterisers may differ by a pixel.
DecodedImage drawBatchesAndGrab(VideoBackend& video, const std::filesystem::path& png) {
    video.setVirtualResolution(1024, 640);
    // Two 16 x 16 cells: opaque white, and a white square with a clear border.
    ImageRef cells = test::makeImage(32, 16, [](int x, int y) {
        const bool border = x >= 16 && (x < 20 || x >= 28 || y < 4 || y >= 12);
        return border ? 0xFFFFFF00u : 0xFFFFFFFFu;
    });
    ImageRef img = video.createImage(32, 16, cells->picture->rgba, "cells");
    img->cellWidth = 16;
    img->frames = 2;
    const BatchQuad alpha[] = {
        {150, 150, 80, 80, 0, 0, 255, 60, 60, 255},    // red, opaque
        {350, 150, 80, 60, 30, 0, 60, 255, 60, 128},   // green, half, turned
        {550, 150, 96, 96, 0, 1, 255, 255, 255, 255},  // the bordered cell
    };
    const BatchQuad added[] = {
        {150, 400, 80, 80, 0, 0, 0, 0, 200, 255},   // blue added on the dark background
        {190, 400, 80, 80, 45, 0, 200, 0, 0, 160},  // red added over it, turned
    };
    video.setClsColour(30, 30, 40);
    video.cls();
    video.setAlpha(1);
    video.setBlend(BlendMode::Alpha);
    video.drawImageBatch(*img, alpha, std::size(alpha));
    video.setBlend(BlendMode::Light);
    video.drawImageBatch(*img, added, std::size(added));
    video.setBlend(BlendMode::Alpha);
    const PixelSize size = video.backBufferSize();
    EXPECT_TRUE(video.grabToPng(png.string(), 0, 0, size.width, size.height));
    video.present();
    auto bytes = files::readFile(png, 64u << 20);
    EXPECT_TRUE(bytes);
    auto decoded = bytes ? decodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()))
                         : std::nullopt;
    EXPECT_TRUE(decoded);
    return decoded ? std::move(*decoded) : DecodedImage{};
}

TEST(SdlVideo, ParticleBatchesDrawAsOnTheHeadlessRenderer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    Log log;
    log.setQuiet(true);
    auto window = createSdlVideo(log);
    if (!window) GTEST_SKIP() << "no display";
    ASSERT_TRUE(window->openMode(1024, 640, 0, 30));
    auto headless = createHeadlessVideo(log);
    ASSERT_TRUE(headless->openMode(1024, 640, 0, 30));
    TempDir dir;
    const DecodedImage a = drawBatchesAndGrab(*window, dir / "window.png");
    const DecodedImage b = drawBatchesAndGrab(*headless, dir / "headless.png");
    ASSERT_EQ(a.width, 1024);
    ASSERT_EQ(b.width, 1024);
    ASSERT_EQ(a.height, b.height);
    auto at = [](const DecodedImage& d, int x, int y) {
        return &d.rgba[(static_cast<std::size_t>(y) * d.width + x) * 4];
    };
    // A pixel counts as differing when a channel is off by more than a
    // rounding; only pixels whose 5 x 5 neighbourhood is uniform in both
    // pictures are compared (the edges are the rasterisers' own).
    auto uniform = [&](const DecodedImage& d, int x, int y) {
        const std::uint8_t* c = at(d, x, y);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const std::uint8_t* n = at(d, x + dx, y + dy);
                for (int k = 0; k < 3; ++k)
                    if (std::abs(n[k] - c[k]) > 3) return false;
            }
        return true;
    };
    int compared = 0, differing = 0, painted = 0;
    for (int y = 2; y < a.height - 2; y += 2)
        for (int x = 2; x < a.width - 2; x += 2) {
            if (!uniform(a, x, y) || !uniform(b, x, y)) continue;
            ++compared;
            const std::uint8_t *p = at(a, x, y), *q = at(b, x, y);
            if (std::abs(p[0] - 30) + std::abs(p[1] - 30) + std::abs(p[2] - 40) > 9) ++painted;
            bool same = true;
            for (int k = 0; k < 3; ++k) same = same && std::abs(p[k] - q[k]) <= 4;
            if (!same && ++differing <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": window " << int(p[0]) << " " << int(p[1]) << " "
                              << int(p[2]) << ", headless " << int(q[0]) << " " << int(q[1]) << " " << int(q[2]);
        }
    EXPECT_GT(compared, 50000);
    EXPECT_GT(painted, 2000);  // the quads were drawn, not only the background
    EXPECT_EQ(differing, 0);
    // The bordered cell's clear border shows the background on both.
    const std::uint8_t* inside = at(b, 550, 150);
    EXPECT_GT(inside[0], 240);
    const std::uint8_t* border = at(b, 550 - 40, 150);
    EXPECT_LT(border[0], 60);
}

// On the window's renderer pictures and particle quads are drawn only over
// their frames' visible parts: rain streaks (a thin fading line in a wide
// cell), turned, stretched, translucent and added, and a picture mostly
// clear around a spot off its centre, turned, mirrored and stretched, come
// out as the whole frames draw them, over a small part of the pixels.
TEST(SdlVideo, TrimmedCopiesDrawAsWholeOnes) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    Log log;
    log.setQuiet(true);
    auto video = createSdlVideo(log);
    if (!video) GTEST_SKIP() << "no display";
    ASSERT_TRUE(video->openMode(1024, 640, 0, 30));
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
    ASSERT_NE(renderer, nullptr);
    SdlRendererCanvas canvas(log);
    canvas.attach(renderer);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    if (!canvas.trimsToVisible()) GTEST_SKIP() << "the window's renderer is " << info.name << ", which does not trim";
    canvas.setKeepFrame(true);
    canvas.setVirtualSize(1200, 750);  // the game's canvas, stretched over the window
    // Three 32 x 32 cells: a streak two texels wide fading in down its
    // length, a soft spot, and a puff with a faint haze around it (alpha 2,
    // which a quad at alpha 30 or less cannot show).
    ImageRef cells = test::makeImage(96, 32, [](int x, int y) -> std::uint32_t {
        if (x < 32) return x >= 15 && x <= 16 && y >= 2 ? 0xC8D8F000u | static_cast<std::uint32_t>(y * 8) : 0xC8D8F000u;
        const int cx = x < 64 ? 48 : 80, dx = x - cx, dy = y - 16, d2 = dx * dx + dy * dy;
        if (x < 64) return 0xFFFFFF00u | static_cast<std::uint32_t>(d2 < 64 ? 255 - d2 * 3 : 0);
        return 0xE0E8F000u | static_cast<std::uint32_t>(d2 < 100 ? 250 - d2 * 2 : d2 < 225 ? 2 : 0);
    });
    cells->cellWidth = 32;
    cells->frames = 3;
    canvas.upload(*cells);
    // A picture clear but for a soft ring near its top-right corner.
    ImageRef spot = test::makeImage(90, 60, [](int x, int y) -> std::uint32_t {
        const int dx = x - 68, dy = y - 15, d2 = dx * dx + dy * dy;
        return 0xF0A05000u | static_cast<std::uint32_t>(d2 >= 36 && d2 < 144 ? 255 - (d2 - 36) * 2 : 0);
    });
    canvas.upload(*spot);
    struct Placed {
        float x, y, scaleX, scaleY, rotation, handleX, handleY;
    };
    const Placed spots[] = {
        {300, 300, 1.7f, 1.3f, 0, 45, 30},
        {500, 300, -1.7f, 1.3f, 33, 45, 30},
        {700, 300, 2.2f, -2.5f, -71, 10, 50},
        {900, 500, -1.1f, -1.4f, 180, 0, 0},
    };
    std::vector<BatchQuad> rain;
    for (int i = 0; i < 60; ++i)
        rain.push_back({40.0f + static_cast<float>(i) * 18.7f, 60.0f + static_cast<float>((i * 37) % 600),
                        20.0f + static_cast<float>(i % 7) * 9.3f, 30.0f + static_cast<float>(i % 5) * 11.1f,
                        static_cast<float>(i * 29 % 360) + 0.37f, i % 4 == 3 ? 1 : 0, 200, 215, 240,
                        static_cast<std::uint8_t>(90 + i * 2)});
    for (int i = 0; i < 30; ++i)  // mist: large faint puffs over one another
        rain.push_back({100.0f + static_cast<float>(i) * 31.3f, 400.0f + static_cast<float>((i * 53) % 200),
                        180.0f + static_cast<float>(i % 4) * 40.7f, 90.0f + static_cast<float>(i % 3) * 21.9f,
                        static_cast<float>(i * 41 % 360) + 0.21f, 2, 212, 222, 232, static_cast<std::uint8_t>(8 + i)});
    TempDir dir;
    struct Drawn {
        DecodedImage picture;
        double pixels = 0;
    };
    auto draw = [&](bool trim, BlendMode blend, const char* name) {
        canvas.setTrimToVisible(trim);
        const double before = canvas.drawCounts().pixels;
        canvas.cls({30, 30, 40});
        DrawState state;
        state.blend = blend;
        canvas.drawImageBatch(state, *cells, rain.data(), rain.size());
        state.blend = BlendMode::Alpha;
        state.alpha = 0.8f;
        for (const Placed& p : spots) {
            Graphics::setHandle(*spot, p.handleX, p.handleY);
            state.scaleX = p.scaleX, state.scaleY = p.scaleY, state.rotation = p.rotation;
            canvas.drawImage(state, *spot, p.x, p.y, 0);
        }
        state.scaleX = state.scaleY = 1, state.rotation = 0;
        canvas.drawImageRect(state, *spot, 1100, 600, -150, 90, 0);  // mirrored
        canvas.drawImageRect(state, *spot, 100, 500, 250, -120, 0);  // upside down
        const std::filesystem::path png = dir / name;
        EXPECT_TRUE(canvas.grabToPng(png.string(), 0, 0, 1024, 640));
        Drawn d;
        d.pixels = canvas.drawCounts().pixels - before;
        auto bytes = files::readFile(png, 64u << 20);
        auto decoded = bytes ? decodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()))
                             : std::nullopt;
        EXPECT_TRUE(decoded);
        if (decoded) d.picture = std::move(*decoded);
        return d;
    };
    for (BlendMode blend : {BlendMode::Alpha, BlendMode::Light}) {
        SCOPED_TRACE(blend == BlendMode::Alpha ? "alpha" : "light");
        const Drawn whole = draw(false, blend, "whole.png");
        const Drawn trimmed = draw(true, blend, "trimmed.png");
        ASSERT_EQ(whole.picture.rgba.size(), trimmed.picture.rgba.size());
        ASSERT_FALSE(whole.picture.rgba.empty());
        int differing = 0, painted = 0;
        for (std::size_t i = 0; i < whole.picture.rgba.size(); i += 4) {
            const std::uint8_t *p = &whole.picture.rgba[i], *q = &trimmed.picture.rgba[i];
            painted += std::abs(p[0] - 30) + std::abs(p[1] - 30) + std::abs(p[2] - 40) > 9;
            bool same = true;
            // More than a rounding of the rasteriser's texel weights.
            for (int k = 0; k < 3; ++k) same = same && std::abs(p[k] - q[k]) <= 4;
            if (!same && ++differing <= 5)
                ADD_FAILURE() << "pixel " << (i / 4) % 1024 << "," << (i / 4) / 1024 << ": whole " << int(p[0]) << " "
                              << int(p[1]) << " " << int(p[2]) << ", trimmed " << int(q[0]) << " " << int(q[1]) << " "
                              << int(q[2]);
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(painted, 3000);  // the streaks and spots were drawn
        EXPECT_GT(trimmed.pixels, 0);
        EXPECT_LT(trimmed.pixels, whole.pixels / 2);
    }
    canvas.detach();
}

}  // namespace
}  // namespace qm
