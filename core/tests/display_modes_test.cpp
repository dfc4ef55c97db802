/*
 * Runs GameDisplay against a fake display and a virtual clock to pin down which screen mode it
 * opens, how it falls back when opening fails, and how virtual coordinates map to pixels. The fake
 * supplies the desktop size and mode list and records each openMode request, so a test typically
 * sets these inputs, calls SetSceneWindow, ToggleFullScreen or ResetScreen, and reads the last
 * request. The player's options are shared with GameDisplay, which writes a changed full-screen
 * choice back into them. Tests of the desktop watch must move the clock on themselves, because its
 * checks are limited to one a second.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/display_modes.h"
#include "base/player_options.h"
#include "base/log.h"
#include "platform/clock.h"
#include "platform/display.h"

namespace qm {
namespace {

// A display whose desktop, mode list and failures the test sets.
class FakeDisplay : public Display {
public:
    std::vector<DisplayMode> list;
    PixelSize desktop{1920, 1080};
    // A request fails when all four numbers match; the same size at another rate still opens,
    // which lets a test fail 30 Hz alone.
    std::set<std::vector<int>> failing;  // {w, h, depth, hertz}
    std::vector<DisplayMode> opened;
    PixelSize back{0, 0};
    bool full = false;
    Point pointer{-1, -1};

    std::vector<DisplayMode> modes() const override { return list; }
    PixelSize desktopSize() const override { return desktop; }
    bool openMode(int w, int h, int depth, int hz) override {
        // Recorded before the failure check, so opened.back() is the last mode asked for, whether
        // or not it opened. The back buffer and full-screen flag below change only on success.
        opened.push_back({w, h, depth, hz});
        if (failing.count({w, h, depth, hz})) return false;
        back = {w, h};
        // Depth 1 asks for full screen and 0 for a window.
        full = depth == 1;
        return true;
    }
    PixelSize backBufferSize() const override { return back; }
    bool isFullscreen() const override { return full; }
    std::string driverName() const override { return "fake"; }
    void setTitle(std::string_view) override {}
    bool setIcon(const std::string&) override { return true; }
    void pumpEvents(InputState&) override {}
    bool suspended() const override { return false; }
    void setSuspended(bool) override {}
    bool terminateRequested() const override { return false; }
    void requestTerminate() override {}
    void showPointer(bool) override {}
    void movePointer(int x, int y) override { pointer = {x, y}; }
    int audioOutputDevices() const override { return 1; }
};

std::vector<DisplayMode> modes(std::initializer_list<std::pair<int, int>> sizes) {
    std::vector<DisplayMode> out;
    for (auto [w, h] : sizes) out.push_back({w, h, 32, 60});
    return out;
}

struct DisplayFixture : ::testing::Test {
    FakeDisplay fake;
    Log log;
    VirtualClock clock{100'000};
    PlayerOptions options;
    // Declared after the four objects it is built from, because members are constructed in
    // declaration order.
    GameDisplay game{fake, log, clock, options};
    bool sceneShown = false;
    DisplayFixture() {
        // Reads the flag at each call, so a test can show the scene partway through.
        game.sceneShown = [this] { return sceneShown; };
        log.setQuiet(true);
        fake.list = modes({{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}});
    }
};

TEST_F(DisplayFixture, WindowSizeFollowsTheDesktop) {
    struct Case {
        PixelSize desk;
        std::vector<DisplayMode> list;
        int w, h;
    };
    // A desktop of 1024 x 768 still gets the 1024 wide window, while 1000 x 700 drops to 800 x
    // 500. The last case has a large desktop missing from the list and also gets 800 x 500.
    const Case cases[] = {
        {{1920, 1080}, modes({{1920, 1080}}), 1024, 640}, {{1280, 1024}, modes({{1280, 1024}}), 1024, 640},
        {{1000, 700}, modes({{1000, 700}}), 800, 500},    {{800, 600}, modes({{800, 600}}), 640, 480},
        {{1024, 768}, modes({{1024, 768}}), 1024, 640},   {{2560, 1440}, modes({{2560, 1440}}), 1024, 640},
        {{1920, 1080}, modes({{1024, 768}}), 800, 500},  // desktop not listed
    };
    for (const Case& c : cases) {
        FakeDisplay d;
        d.desktop = c.desk;
        d.list = c.list;
        PlayerOptions o;
        o.fullscreen = 0;
        GameDisplay g(d, log, clock, o);
        g.SetSceneWindow();
        ASSERT_FALSE(d.opened.empty());
        EXPECT_EQ(d.opened.back(), (DisplayMode{c.w, c.h, 0, 30})) << c.desk.width << "x" << c.desk.height;
    }
}

TEST_F(DisplayFixture, RatiosAndTransforms) {
    options.fullscreen = 0;
    game.SetSceneWindow();
    // The virtual screen is 1200 x 750 with its origin in the centre: 1024 / 1200 = 640 / 750 =
    // 0.8533. So (-600, -375) is the top left pixel, and a picture 100 wide (85.33) becomes 85
    // pixels.
    EXPECT_NEAR(game.ratioW, 0.8533, 1e-4);
    EXPECT_NEAR(game.ratioH, 0.8533, 1e-4);
    Point centre = game.transformToReal(0, 0);
    EXPECT_EQ(centre.x, 512);
    EXPECT_EQ(centre.y, 320);
    Point corner = game.transformToReal(-600, -375);
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
    EXPECT_EQ(game.transformImgToReal(0, 0, 100, 100).w, 85);
    Vec2 back = game.transformToVirtual(512, 320);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST_F(DisplayFixture, FullScreenChoosesAListedMode) {
    struct Case {
        PixelSize desk;
        std::vector<DisplayMode> list;
        int w, h;
    };
    // A listed desktop size is used as it is. In the other three cases the desktop is not in the
    // list and the last entry is taken.
    const Case cases[] = {
        {{1920, 1080}, modes({{1024, 768}, {1920, 1080}}), 1920, 1080},
        {{1600, 1000}, modes({{1024, 768}, {1280, 1024}}), 1280, 1024},  // last listed
        {{1980, 1080}, modes({{800, 600}, {1440, 900}, {1650, 1050}}), 1650, 1050},
        {{1980, 1080}, modes({{800, 600}, {1024, 768}}), 1024, 768},
    };
    for (const Case& c : cases) {
        FakeDisplay d;
        d.desktop = c.desk;
        d.list = c.list;
        // The options keep their defaults, which ask for full screen.
        PlayerOptions o;
        GameDisplay g(d, log, clock, o);
        g.SetSceneWindow();
        EXPECT_EQ(d.opened.back(), (DisplayMode{c.w, c.h, 1, 30})) << c.desk.width;
        EXPECT_EQ(o.fullscreen, 1);
    }
}

TEST_F(DisplayFixture, FullScreenFallsBackTo60HzThenToAWindow) {
    fake.failing = {{1920, 1080, 1, 30}};
    game.SetSceneWindow();
    EXPECT_EQ(fake.opened.back(), (DisplayMode{1920, 1080, 1, 60}));
    EXPECT_TRUE(log.saw("Graphics Mode Set ! - Fixed Framerate Mode 60 Hz"));

    FakeDisplay d;
    d.list = fake.list;
    // With both rates failing the result is a window, still at the 60 Hz of the last attempt, and
    // the option is switched off.
    d.failing = {{1920, 1080, 1, 30}, {1920, 1080, 1, 60}};
    PlayerOptions o;
    GameDisplay g(d, log, clock, o);
    g.SetSceneWindow();
    EXPECT_EQ(d.opened.back(), (DisplayMode{800, 500, 0, 60}));
    EXPECT_EQ(o.fullscreen, 0);  // saved as windowed
    EXPECT_TRUE(log.saw("Graphics Mode Fail ! "));
    // The chosen mode is kept: only a mode that opens changes it.
    EXPECT_EQ(g.realWidth, 1920);
    EXPECT_EQ(g.realHeight, 1080);
}

TEST_F(DisplayFixture, UnlistedFullScreenFailureOpensASensibleWindow) {
    fake.desktop = {1980, 1080};
    fake.list = modes({{640, 480}});
    // Only the 30 Hz mode fails here, so a 60 Hz full-screen attempt would have opened; the
    // expected window shows that this path makes none.
    fake.failing = {{640, 480, 1, 30}};
    game.SetSceneWindow();
    // The watch has not run yet: the window is sized from the real desktop.
    EXPECT_EQ(fake.opened.back(), (DisplayMode{1780, 1112, 0, 30}));
    // The emergency window keeps the player's choice and the chosen mode.
    EXPECT_EQ(options.fullscreen, 1);
    EXPECT_EQ(game.realWidth, 640);
    EXPECT_EQ(game.realHeight, 480);
}

TEST_F(DisplayFixture, RefreshRateFollowsFixFPS) {
    struct Case {
        int fixFps;
        int hertz;
    };
    for (const Case c : {Case{1, 30}, Case{0, 0}}) {
        for (int full : {0, 1}) {
            FakeDisplay d;
            d.list = fake.list;
            PlayerOptions o;
            o.fullscreen = full;
            GameDisplay g(d, log, clock, o);
            g.FixFPS = c.fixFps;
            g.SetSceneWindow();
            // Exactly one request, so the rate read below is the first choice and not a fallback.
            ASSERT_EQ(d.opened.size(), 1u);
            EXPECT_EQ(d.opened.back().hertz, c.hertz) << "FixFPS " << c.fixFps << " full screen " << full;
            EXPECT_EQ(g.graphicsHertz, c.hertz);
        }
    }
}

TEST_F(DisplayFixture, FirstCallOpensTheModeEvenWhenTheBackBufferHasItsSize) {
    // The platform's first window is hidden at 1024 x 640; a windowed start
    // that asks for that size must still open (and so show) it.
    fake.back = {1024, 640};
    fake.full = false;
    options.fullscreen = 0;
    game.SetSceneWindow();
    ASSERT_EQ(fake.opened.size(), 1u);
    EXPECT_EQ(fake.opened.back(), (DisplayMode{1024, 640, 0, 30}));
    // Checked before the second call, since that call is the one that takes the early return.
    EXPECT_FALSE(log.saw("Trying to set same Graphic Mode Again So Return"));
    game.SetSceneWindow();
    EXPECT_EQ(fake.opened.size(), 1u);
}

TEST_F(DisplayFixture, SameModeTwiceOpensOnce) {
    options.fullscreen = 0;
    game.SetSceneWindow();
    game.SetSceneWindow();
    EXPECT_EQ(fake.opened.size(), 1u);
    EXPECT_TRUE(log.saw("Trying to set same Graphic Mode Again So Return"));
}

TEST_F(DisplayFixture, FullScreenToggleWaitsForTheFirstLevel) {
    options.fullscreen = 0;
    game.SetSceneWindow();
    game.fullscreenBeforeToggle = 0;
    game.ToggleFullScreen();
    EXPECT_EQ(options.fullscreen, 0);
    EXPECT_EQ(fake.opened.size(), 1u);

    sceneShown = true;
    game.ToggleFullScreen();
    EXPECT_EQ(options.fullscreen, 1);
    EXPECT_EQ(fake.opened.back(), (DisplayMode{1920, 1080, 1, 30}));
    // The pointer is put at half the width and three quarters of the height: 1920 / 2 = 960 and
    // 1080 * 3 / 4 = 810.
    EXPECT_EQ(fake.pointer.x, 960);
    EXPECT_EQ(fake.pointer.y, 810);
    EXPECT_TRUE(log.saw("SetFullScreen = 1  Old State = 0"));
}

TEST_F(DisplayFixture, DesktopWatchKeepsThePlayersChoice) {
    options.fullscreen = 0;
    sceneShown = true;
    game.SetSceneWindow();
    clock.advance(1500);
    EXPECT_EQ(game.IsDesktopResolutionChanged(), 0);  // nothing changed since the mode was chosen

    fake.desktop = {1280, 1024};
    EXPECT_EQ(game.IsDesktopResolutionChanged(), 0);  // at most once a second
    clock.advance(1001);
    EXPECT_EQ(game.IsDesktopResolutionChanged(), 1);
    EXPECT_EQ(options.fullscreen, 0);  // a windowed player stays windowed

    fake.desktop = {640, 480};
    // Past the one-second limit again, so the 0 comes from the desktop's size and not from the
    // time limit.
    clock.advance(1001);
    EXPECT_EQ(game.IsDesktopResolutionChanged(), 0);  // too small: ignored
}

TEST_F(DisplayFixture, ResetScreenReopensOrFallsBack) {
    options.fullscreen = 1;
    game.RecordDesktop();
    game.SetSceneWindow();
    game.ToReset = 1;
    game.ResetScreen();
    EXPECT_EQ(game.ToReset, 0);
    EXPECT_EQ(fake.opened.back(), (DisplayMode{1920, 1080, 1, 30}));
    // The mode equals the one already open, so the last request alone could not prove a re-open;
    // this line does.
    EXPECT_TRUE(log.saw(">>> RESET SCREEN 1920 1080"));

    fake.failing = {{1920, 1080, 1, 30}};
    game.ResetScreen();
    // ResetScreen goes straight to a window: only 30 Hz fails, yet no 60 Hz mode is opened.
    EXPECT_EQ(fake.opened.back(), (DisplayMode{800, 600, 0, 30}));
    EXPECT_EQ(options.fullscreen, 0);
    EXPECT_EQ(game.realWidth, 1920);  // the failed re-open changes no chosen mode
    EXPECT_EQ(game.realHeight, 1080);
    // The ratio follows the kept 1920 and not the 800 wide window: 1920 / 1200 = 1.6.
    EXPECT_NEAR(game.ratioW, 1.6, 1e-4);

    fake.failing.clear();
    fake.desktop = {1280, 1024};
    game.ResetScreen();  // a new desktop: the mode is chosen again
    EXPECT_EQ(game.recordedDesktopWidth, 1280);
    // The failed re-open left the option at windowed, so the new choice is a window.
    EXPECT_EQ(fake.opened.back(), (DisplayMode{1024, 640, 0, 30}));
}

}  // namespace
}  // namespace qm
