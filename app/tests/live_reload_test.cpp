// The developer's live reload on a copy of the demo: in debug mode an edit of
// a level or a layout shows in the running game, on the reload key or by
// itself once the file is saved, with the player where they were and their
// progress kept; without debug mode nothing is read again.
#include <gtest/gtest.h>

#include <memory>

#include "app/tests/demo_copy.h"
#include "save/player_manager.h"

namespace qm {
namespace {

struct LiveReload : ::testing::Test, qm::testing::DemoCopy, qm::testing::HeadlessGame {
    LiveReload() : DemoCopy("reload") {}
    const std::string h0 = "data/levels/H0.mfl";

    void SetUp() override {
        if (!demoThere()) GTEST_SKIP() << "no demo game at " << demo;
        fresh();
        write("debug.dbg", "Intro=1\nDebugMode=1\n");
        start(dir);
        ASSERT_GE(game->playerManager()->newPlayer("anna", "f"), 0);
        ASSERT_NE(game->playerManager()->getPlayer(), nullptr);
        passes(60);
        game->world()->postEvent(LOAD_SCENE_EVENT, "LOAD:H0");
        passes(90);
        ASSERT_EQ(game->world()->currentSceneName(), "H0");
    }
    void TearDown() override { stop(); }
    void pressF5() {
        input.pushKey(Key::F5, true);
        passes(1);
        input.pushKey(Key::F5, false);
        passes(1);
    }
    Vec2 firewood() {
        for (const auto& s : game->world()->sceneLists().sceneObjects)
            if (s->name == "H0_fire-wood") return s->position;
        ADD_FAILURE() << "no fire-wood in the scene";
        return {};
    }
    const SceneObject* frontDoor() { return game->world()->sceneLists().findHotspot("1000").get(); }
};

TEST_F(LiveReload, TheKeyShowsTheEditedLevelWithTheProgressKept) {
    // Progress: the front door is open, a variable is set.
    game->playerManager()->setSO_Item("1000", 0);
    game->vars().SaveInt("DiaryUnlocked", 1);
    const Vec2 before = firewood();
    EXPECT_EQ(before.x, 380);
    edit(h0, "<position>380 650</position>", "<position>420 610</position>");
    // The file is looked at twice a second; the key does not wait for that.
    pressF5();
    EXPECT_TRUE(log.saw("Reload >> H0 from disk"));
    EXPECT_EQ(firewood().x, 420);
    EXPECT_EQ(firewood().y, 610);
    EXPECT_EQ(game->world()->currentSceneName(), "H0");
    ASSERT_NE(frontDoor(), nullptr);
    EXPECT_EQ(frontDoor()->locked, 0) << "the door the player opened stays open";
    EXPECT_EQ(game->playerManager()->getSO_Item("1000"), 0);
    EXPECT_EQ(game->vars().LoadInt("DiaryUnlocked"), 1);
    passes(30);  // the scene goes on drawing
}

TEST_F(LiveReload, ASavedFileIsPickedUpByItself) {
    edit(h0, "<position>380 650</position>", "<position>300 600</position>");
    // Within the half second the clock has not reached the next look.
    passes(30);
    EXPECT_EQ(firewood().x, 300);
    EXPECT_TRUE(log.saw("Reload: a file of the scene was saved"));

    // A layout: the hint button moves, the bar keeps its place.
    const GuiObject* hint = game->world()->guiSystem().findObject("hint");
    ASSERT_NE(hint, nullptr);
    edit("data/gui/gui.mfg", "<position>1138 688</position>", "<position>1100 680</position>");
    passes(30);
    EXPECT_EQ(hint->posX, 1100);
    EXPECT_EQ(hint->posY, 680);

    // The effects library, read again: the scene's effects run on.
    log.clearRecent();
    write("data/effects/qmr.eff", read("data/effects/qmr.eff") + "\n");
    passes(60);
    EXPECT_TRUE(log.saw("ParticleEngine - Started"));
}

TEST_F(LiveReload, ABrokenEditIsReportedAndTheGameGoesOn) {
    const std::string good = read(h0);
    write(h0, "<level><Sprite name=");
    pressF5();
    EXPECT_TRUE(log.saw("Error - Level file does not parse"));
    passes(30);
    EXPECT_EQ(game->world()->currentSceneName(), "H0");
    // Mended, it comes back.
    write(h0, good);
    pressF5();
    EXPECT_EQ(firewood().x, 380);
}

TEST_F(LiveReload, WithoutDebugModeNothingIsReadAgain) {
    game->frame().debug.DebugMode = 0;
    edit(h0, "<position>380 650</position>", "<position>420 610</position>");
    pressF5();
    passes(60);
    EXPECT_EQ(firewood().x, 380);
    EXPECT_FALSE(log.saw("Reload"));
}

}  // namespace
}  // namespace qm
