// The whole game, wired as main wires it, on the demo game the build
// assembled: what a player sees after a click, read back from the headless
// back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "app/tests/demo_copy.h"
#include "platform/image_codec.h"
#include "catalogue/puzzle_common.h"
#include "fx/particle_engine.h"
#include "gui/diary_book.h"
#include "logic/level_hooks.h"
#include "logic/named_commands.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A game directory of links to the demo's folders, with its own debug.dbg
// (no intro) and its own log and screenshots; false without a demo game.
bool linkDemoGame(const fs::path& dir) {
    const fs::path demo = QM_DEMO_GAME_DIR;
    if (!fs::is_directory(demo / "data")) return false;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const fs::directory_entry& e : fs::directory_iterator(demo)) {
        const fs::path name = e.path().filename();
        if (name != "debug.dbg" && name != "log.txt") fs::create_symlink(e.path(), dir / name);
    }
    return files::writeFileAtomic(dir / "debug.dbg", "Intro=1\n");
}

struct DemoGame : ::testing::Test, qm::testing::HeadlessGame {
    fs::path dir = fs::temp_directory_path() / ("qm_demo_" + std::to_string(::getpid()));

    void SetUp() override {
        if (!linkDemoGame(dir)) GTEST_SKIP() << "no demo game at " << QM_DEMO_GAME_DIR;
        start(dir);
    }
    void TearDown() override {
        stop();
        fs::remove_all(dir);
    }
    // Back-buffer pixels in a virtual-unit box whose colour is close to rgb.
    int pixelsLike(std::uint32_t rgb, float x, float y, float w, float h) {
        const PixelSize bb = video->backBufferSize();
        const float kx = bb.width / 1200.0f, ky = bb.height / 750.0f;
        int n = 0;
        for (int py = static_cast<int>(y * ky); py < static_cast<int>((y + h) * ky); ++py) {
            for (int px = static_cast<int>(x * kx); px < static_cast<int>((x + w) * kx); ++px) {
                const std::uint32_t p = video->pixel(px, py);
                auto near = [&](int shift) {
                    return std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((rgb >> shift) & 255)) < 24;
                };
                if (near(16) && near(8) && near(0)) ++n;
            }
        }
        return n;
    }
};

TEST_F(DemoGame, FindingAMorphingObjectPutsTheDialogOnScreenAtItsGuiObject) {
    passes(60);
    enter("H0");
    const GuiObject* dialog = game->world()->guiForTest().findObject("morphing");
    ASSERT_NE(dialog, nullptr) << "the demo's layout has the dialog's object";
    // The dialog's golden title line, left of the object's centre.
    const float titleX = dialog->posX - 52, titleY = dialog->posY + 20 - 70;
    constexpr std::uint32_t kTitleGold = 0xFFC800;
    EXPECT_EQ(pixelsLike(kTitleGold, titleX, titleY, 190, 24), 0) << "no dialog before the find";

    const Sprite* owl = sprite("H0_morph_1");
    ASSERT_NE(owl, nullptr);
    click(owl->position.x, owl->position.y);
    passes(10);
    EXPECT_EQ(dialog->showGui, 1);
    EXPECT_GT(pixelsLike(kTitleGold, titleX, titleY, 190, 24), 40) << "the title is drawn";

    passes(30 * 5);  // five seconds later the dialog is gone again
    EXPECT_EQ(dialog->showGui, 0);
    EXPECT_EQ(pixelsLike(kTitleGold, titleX, titleY, 190, 24), 0);
}

TEST_F(DemoGame, TheIKeyListsWhatTheBarStillAsksFor) {
    passes(60);
    enter("H9");
    ASSERT_FALSE(log.saw(" cnt="));
    input.pushKey(Key::I, true);
    input.pushKey(Key::I, false);
    passes(1);
    EXPECT_TRUE(log.saw("##########################"));
    EXPECT_TRUE(log.saw(" cnt=")) << "the shed's objects to find are listed";
}

// The player's round: from the hall to the menu, into the options and back,
// then "play": the hall again, not the front of the house.
TEST_F(DemoGame, PlayAfterTheOptionsReturnsToTheSceneLeft) {
    game->SetGameMode(CASUAL_MODE);
    passes(60);
    enter("H5");
    input.pushKey(Key::Escape, true);
    passes(1);
    input.pushKey(Key::Escape, false);
    passes(90);
    ASSERT_EQ(game->world()->currentSceneName(), "meni");
    game->world()->postEvent(LOAD_WINDOW_EVENT, "LOAD:options:game");
    passes(90);
    ASSERT_EQ(game->world()->currentSceneName(), "options");
    input.pushKey(Key::Escape, true);
    passes(1);
    input.pushKey(Key::Escape, false);
    passes(90);
    ASSERT_EQ(game->world()->currentSceneName(), "meni");
    game->world()->postEvent(COMMAND_EVENT, "play");
    passes(90);
    EXPECT_EQ(game->world()->currentSceneName(), "H5");
}

// Alt+Enter pressed at any frame of a level switch (its fade out, the load,
// its fade in), between scenes and into and out of the menu screens, holds
// once the new level is up: the window is what the player chose.
TEST_F(DemoGame, AltEnterDuringALevelSwitchHolds) {
    game->SetGameMode(CASUAL_MODE);
    passes(60);
    enter("H0");
    struct Switch {
        int kind;
        const char* request;
    };
    const Switch switches[] = {{LOAD_SCENE_EVENT, "LOAD:H5"}, {LOAD_SCENE_EVENT, "LOAD:H0"}};
    int step = 0;
    for (int at = 0; at < 70; at += 3) {
        for (const Switch& sw : switches) {
            const int before = game->options().fullscreen;
            game->world()->postEvent(sw.kind, sw.request);
            passes(at);
            input.pushKey(Key::LeftAlt, true);
            input.pushKey(Key::Return, true);
            passes(1);
            input.pushKey(Key::Return, false);
            input.pushKey(Key::LeftAlt, false);
            passes(100 - at);
            ASSERT_TRUE(game->world()->sceneShown()) << sw.request;
            EXPECT_EQ(game->options().fullscreen, before ? 0 : 1)
                << "Alt+Enter " << at << " frames into " << sw.request << " (step " << step << ")";
            EXPECT_EQ(video->isFullscreen(), game->options().fullscreen != 0) << at << " " << sw.request;
            ++step;
        }
    }
}

// Enter on an empty row of the profiles screen, then Escape: the menu's
// plate names the profile that is still playing, not the empty row.
TEST_F(DemoGame, EnterOnAnEmptyNameRowThenEscapeLeavesThePlateOnTheActiveProfile) {
    passes(90);
    ASSERT_EQ(game->world()->currentSceneName(), "meni");
    GuiObject* plate = game->world()->guiForTest().findObject("cur_player");
    ASSERT_NE(plate, nullptr);
    const std::string active = plate->text;
    ASSERT_FALSE(active.empty());
    auto key = [this](Key k) {
        input.pushKey(k, true);
        passes(1);
        input.pushKey(k, false);
        passes(1);
    };
    click(900, 530);  // Profiles
    passes(90);
    click(810, 295);  // "New" on the empty second row
    passes(10);
    key(Key::Return);
    passes(10);
    key(Key::Escape);
    passes(120);
    ASSERT_EQ(game->world()->currentSceneName(), "meni");
    EXPECT_EQ(plate->showGui, 1);
    EXPECT_EQ(plate->text, active);
    EXPECT_EQ(game->world()->currentProfileName(), active);
}

TEST_F(DemoGame, AClickAWidgetTakesNeverReachesTheCloseUpUnderIt) {
    passes(60);
    game->vars().SaveInt("DiaryUnlocked", 1);
    // The hardest mode gives no hint (a note says so), so the hint itself
    // does not lead out of the close-up.
    game->SetGameMode(HARDCORE_MODE);
    enter("W2");
    // Each widget over one of the close-up's ways out: the back button under
    // the hint button, the back strip under the diary icon.
    struct Case {
        const char* widget;
        float x, y;
    };
    const Case cases[] = {{"hint", 1138, 688}, {"diary", 62, 690}};
    for (const Case& c : cases) {
        click(c.x, c.y);
        passes(60);
        EXPECT_EQ(game->world()->currentSceneName(), "W2") << "the " << c.widget << "'s click closed the close-up";
    }
    EXPECT_TRUE(game->world()->diaryForTest().isOpened()) << "the diary icon took its click";
}

TEST_F(DemoGame, TheNoteAndTheFiresSmokeEndWithTheirScene) {
    passes(60);
    game->vars().SaveInt("W7_Twigs", 1);  // the fire is lit: its smoke rises
    enter("W7");
    ASSERT_NE(game->world()->interactionStateForTest().fireSmoke, nullptr);
    enter("W2");
    EXPECT_EQ(game->world()->interactionStateForTest().fireSmoke, nullptr) << "the smoke left with the fireplace";
    click(200, 600);  // the note in the fuse box
    passes(5);
    ASSERT_TRUE(game->world()->notesForTest().showing());
    enter("P2");
    EXPECT_FALSE(game->world()->notesForTest().showing()) << "the fuse box's note over the ring board";
}

TEST_F(DemoGame, TheClosingPictureAndTheOpenDiaryShowNoHud) {
    passes(60);
    GuiContext& gui = game->world()->guiForTest().context();
    game->vars().SaveInt("DiaryUnlocked", 1);
    enter("W2");
    EXPECT_TRUE(gui.hudShown());
    click(62, 690);  // the diary icon
    passes(30);
    ASSERT_TRUE(game->world()->diaryForTest().isOpened());
    EXPECT_FALSE(gui.hudShown()) << "the open book is shown alone";
    enter("Final");
    EXPECT_FALSE(gui.hudShown()) << "the closing picture is shown alone";
}

TEST_F(DemoGame, TheFrameThatRanTheGuideIsNotShown) {
    passes(60);
    // The guide's close box (983, 12 on its 1024 x 640 page) is clicked after
    // a few of its frames.
    int guideFrames = 0;
    game->setInputPump([&] {
        ++guideFrames;
        if (guideFrames == 5) input.pushMouseButton(MouseButton::Left, false);
        if (guideFrames == 10) {
            input.pushMouseMove(997 * 1200 / 1024.0f, 26 * 750 / 640.0f);
            input.pushMouseButton(MouseButton::Left, true);
        }
        if (guideFrames == 12) input.pushMouseButton(MouseButton::Left, false);
        if (guideFrames > 300) video->requestTerminate();  // it did not close
    });
    const int before = video->presentedFrames();
    click(1120, 680);  // the guide's button on the menu
    ASSERT_GE(guideFrames, 10) << "the guide ran";
    ASSERT_LE(guideFrames, 300) << "its close box did not close it";
    game->setInputPump(nullptr);
    // The click's pass ran the guide: its frames, not the menu frame drawn
    // over the guide's last picture; then the release pass.
    EXPECT_EQ(video->presentedFrames() - before, guideFrames + 1);
}

TEST_F(DemoGame, TheGuidesCloseBoxEndsItWithAPictureEnlarged) {
    passes(60);
    // Page units (1024 x 640) to screen units.
    auto at = [&](float px, float py) { input.pushMouseMove(px * 1200 / 1024.0f, py * 750 / 640.0f); };
    int guideFrames = 0;
    game->setInputPump([&] {
        ++guideFrames;
        if (guideFrames == 5) input.pushMouseButton(MouseButton::Left, false);
        if (guideFrames == 10) at(858, 123), input.pushMouseButton(MouseButton::Left, true);  // the first picture
        if (guideFrames == 12) input.pushMouseButton(MouseButton::Left, false);
        if (guideFrames == 20) at(997, 26), input.pushMouseButton(MouseButton::Left, true);  // the close box
        if (guideFrames == 22) input.pushMouseButton(MouseButton::Left, false);
        if (guideFrames > 300) video->requestTerminate();  // it did not close
    });
    click(1120, 680);  // the guide's button on the menu
    game->setInputPump(nullptr);
    EXPECT_GE(guideFrames, 20);
    EXPECT_LE(guideFrames, 30) << "the close box did not end the guide";
}

// The gallery's arrow panel on a copy of the demo whose table alternates the
// arrows: a press counted twice would be a wrong turn every time.
struct ArrowPanel : ::testing::Test, qm::testing::DemoCopy, qm::testing::HeadlessGame {
    ArrowPanel() : DemoCopy("arrows") {}
    void SetUp() override {
        if (!demoThere()) GTEST_SKIP() << "no demo game at " << demo;
        fresh();
        write("debug.dbg", "Intro=1\n");
        write("data/managed/solutions.xml", "<solutions><P10><row>0 1 0 1 0 1 0 1</row></P10></solutions>");
        start(dir);
        passes(60);
        game->vars().SaveInt("H32w2_Note", 1);  // the note beside the panel is read
        enter("P10");
    }
    void TearDown() override { stop(); }
    const Help* help() {
        const Sprite* s = sprite("P10_help");
        return s ? dynamic_cast<const Help*>(s->customClass.get()) : nullptr;
    }
};

TEST_F(ArrowPanel, EachPressCountsOnceAndTheTurnsOpenThePanel) {
    for (char arrow : std::string("LRLRLRL")) {
        click(arrow == 'L' ? 470 : 740, 400);
        passes(3);
    }
    EXPECT_EQ(game->vars().LoadInt("P10_Finished"), 0) << "seven turns of eight";
    click(740, 400);
    passes(3);
    EXPECT_EQ(game->vars().LoadInt("P10_Finished"), 1);
}

// A click on the help picture leaves it open; the pointer leaving the picture
// in the next frame, without a click, must not be taken for a click outside.
TEST_F(ArrowPanel, TheHelpPictureClosesOnlyOnAClickOutsideIt) {
    ASSERT_NE(help(), nullptr);
    click(1130, 590);  // the help button
    passes(30);
    ASSERT_EQ(help()->visible, 1);
    input.pushMouseMove(600, 375);  // inside the picture
    input.pushMouseButton(MouseButton::Left, true);
    passes(1);
    input.pushMouseMove(100, 100);
    input.pushMouseButton(MouseButton::Left, false);
    passes(3);
    EXPECT_EQ(help()->visible, 1) << "closed by the pointer leaving it";
    click(100, 100);
    passes(3);
    EXPECT_EQ(help()->visible, 0) << "a click outside closes it";
}

// The Home key's screenshot on a desktop of each size: the whole frame as
// presented (the scene and everything drawn over it), at the window's size.
struct HomeKeyShot : ::testing::TestWithParam<PixelSize>, qm::testing::HeadlessGame {
    fs::path dir = fs::temp_directory_path() / ("qm_shot_" + std::to_string(::getpid()));

    void SetUp() override {
        if (!linkDemoGame(dir)) GTEST_SKIP() << "no demo game at " << QM_DEMO_GAME_DIR;
        videoConfig.desktop = GetParam();
        videoConfig.modes.push_back({GetParam().width, GetParam().height, 32, 60});
        start(dir);
    }
    void TearDown() override {
        stop();
        fs::remove_all(dir);
    }
};

TEST_P(HomeKeyShot, SavesTheWholeFrameAtTheWindowsSize) {
    passes(60);
    game->vars().SaveInt("DiaryUnlocked", 1);  // the diary icon on the GUI
    enter("H0");
    const PixelSize bb = video->backBufferSize();
    ASSERT_EQ(bb.width, GetParam().width);
    ASSERT_EQ(bb.height, GetParam().height);
    input.pushMouseMove(600, 375);
    input.pushKey(Key::Home, true);
    passes(1);
    const auto bytes = files::readFile(dir / "screenShots" / "H0.PNG", 64u << 20);
    ASSERT_TRUE(bytes) << "no screenshot";
    const auto shot = decodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, bb.width);
    ASSERT_EQ(shot->height, bb.height);
    // Pixel for pixel the frame the player was shown, the GUI and the
    // cursor (drawn after the scene) included.
    int differ = 0;
    for (int y = 0; y < bb.height; ++y)
        for (int x = 0; x < bb.width; ++x) {
            const std::uint8_t* p = shot->rgba.data() + (static_cast<std::size_t>(y) * bb.width + x) * 4;
            differ += video->pixel(x, y) != (std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
        }
    EXPECT_EQ(differ, 0);
    input.pushKey(Key::Home, false);
    passes(1);
    // A tap quicker than a frame (down and up again before the frame looks)
    // takes the picture too.
    fs::remove(dir / "screenShots" / "H0.PNG");
    input.pushKey(Key::Home, true);
    input.pushKey(Key::Home, false);
    passes(1);
    EXPECT_TRUE(fs::exists(dir / "screenShots" / "H0.PNG")) << "a quick tap took no screenshot";
}

INSTANTIATE_TEST_SUITE_P(Desktops, HomeKeyShot, ::testing::Values(PixelSize{1280, 800}, PixelSize{1366, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Every effect the rules and the behaviour types declare is one the game can
// play: a row of its requests (the content check counts on the
// declarations; an effect the library lacks is logged at start-up).
TEST_F(DemoGame, EveryEffectTheRulesAndBehavioursNameIsARequest) {
    const auto& rows = particleRequests();
    auto isRequest = [&](std::string_view name) {
        return std::any_of(rows.begin(), rows.end(), [&](const ParticleRequest& r) { return r.request == name; });
    };
    for (const NamedCommand& c : namedCommands())
        for (const char* e : c.effects)
            if (e) { EXPECT_TRUE(isRequest(e)) << "the command " << c.key << " asks for " << e; }
    for (const auto* table : {&levelEntryRules(), &levelExitRules()})
        for (const SceneRule& r : *table)
            for (const char* e : r.effects)
                if (e) { EXPECT_TRUE(isRequest(e)) << "the scene rule of " << r.key << " asks for " << e; }
    const BehaviourRegistry& registry = game->world()->behaviourRegistry();
    for (const std::string& cls : registry.names())
        for (const std::string& e : registry.uses(cls)->effects)
            EXPECT_TRUE(isRequest(e)) << "the behaviour " << cls << " asks for " << e;
}

}  // namespace
}  // namespace qm
