/*
 * Checks what the debug overlay draws by reading back the calls kept by a recording graphics
 * object. A test fills in or defaults the frame values, calls DrawDebugOverlay on a fresh
 * recorder, then compares text, position, size and alpha. Text is compared by index, so the checks
 * depend on drawing order: the state lines come first, then the object count, then the reports on
 * single sprites.
 */
#include "core/debug_overlay.h"

#include <gtest/gtest.h>

#include "platform/recording_graphics.h"

namespace qm {
namespace {

std::vector<std::string> texts(const RecordingGraphics& g) {
    std::vector<std::string> out;
    for (const auto& c : g.callsOf(DrawCall::Kind::Text)) out.push_back(c.text);
    return out;
}

TEST(DebugOverlay, PanelShowsTheFrameState) {
    RecordingGraphics g;
    DebugOverlayValues v;
    v.fps = 30;
    v.curPlayer = "anna";
    v.desktopWidth = 1920;
    v.desktopHeight = 1080;
    v.backBufferWidth = 1024;
    v.backBufferHeight = 640;
    v.globalAlpha = 0.5f;
    v.toStartGame = 1;
    // The recorder's alpha differs from v.globalAlpha, so the printed 0.5 must come from the
    // values and the restored 0.7 from the caller.
    g.setAlpha(0.7f);
    DrawDebugOverlay(g, nullptr, v, 0, {});
    EXPECT_EQ(texts(g), (std::vector<std::string>{"FPS : 30", "curPlayer : anna", "Desktop Resolution : 1920 1080",
                                                  "Game Resolution : 1024 640", "DRAW_SCENE: 1", "Global Alpha: 0.5",
                                                  "toStartGame: 1", "Virtual Resolution >> 1200 750",
                                                  "F5 : read the scene again from disk"}));
    const auto rects = g.callsOf(DrawCall::Kind::Rect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].w, 300);
    EXPECT_EQ(rects[0].h, 195);  // the reload key's line included
    EXPECT_NEAR(rects[0].alpha, 0.83f, 1e-6);
    EXPECT_EQ(rects[0].colour.r, 23);
    EXPECT_EQ(g.callsOf(DrawCall::Kind::Text)[7].y, 155);
    EXPECT_EQ(g.alpha(), 0.7f);  // the caller's state comes back
}

TEST(DebugOverlay, ShowNamesListsHiddenAndBrokenSprites) {
    RecordingGraphics g;
    DrawDebugOverlay(g, nullptr, {}, 1, {{"bg", 1, 1, true}, {"bg2", 1, 1, true}});
    auto lines = texts(g);
    ASSERT_EQ(lines.size(), 10u);  // no hidden sprite: only the count line
    EXPECT_EQ(lines[9], "Total GameObjects : 2");

    RecordingGraphics g2;
    DrawDebugOverlay(g2, nullptr, {}, 1,
                     {{"door", 0, 1, true}, {"bg", 1, 1, true}, {"key", 1, 1, false}, {"w", 1, 0, false}});
    lines = texts(g2);
    // A sprite with a flag off is reported by its flags even when its picture is missing, as w
    // shows; key, enabled and visible, gets the Null line.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.end()),
              (std::vector<std::string>{"Sprite : door", "- Enabled=0", "- Visible=1", "Sprite : key= Null",
                                        "Sprite : w", "- Enabled=1", "- Visible=0"}));
    const auto calls = g2.callsOf(DrawCall::Kind::Text);
    EXPECT_EQ(calls[10].y, 60);
    EXPECT_EQ(calls[11].x, 840);
    EXPECT_EQ(calls[13].y, 80);
    const auto rects = g2.callsOf(DrawCall::Kind::Rect);
    ASSERT_EQ(rects.size(), 2u);
    // The height counts the four objects passed in, although bg gets no line: 4 * 20 + 100 = 180.
    EXPECT_EQ(rects[1].h, 4 * 20 + 100);
}

}  // namespace
}  // namespace qm
