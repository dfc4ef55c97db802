// The game's table of scene effects played by the effects on the shipped
// effects library and node files: what the menu and the front of the house
// show when they are entered.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/log.h"
#include "fx/game_effects.h"
#include "logic/scene_effects.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"

namespace qm {
namespace {

const std::filesystem::path kDemoGame = QM_DEMO_SOURCE_DIR;

struct GameSceneEffects : ::testing::Test {
    Log log;
    VirtualClock clock{1000};
    Random random{2};
    RecordingGraphics g;
    GameEffects fx{g, clock, random, log, kDemoGame, sceneEffectsTable()};
};

TEST_F(GameSceneEffects, EnteringTheMenuStartsLeavesBranchAndShaftLeavingEndsThem) {
    ASSERT_TRUE(fx.engine());
    fx.enterScene("meni");
    EXPECT_EQ(fx.leaves.forces.size(), 2u);
    EXPECT_EQ(fx.leaves.deflectors.size(), 3u);
    ASSERT_TRUE(fx.leaves.currentWind());
    ASSERT_EQ(fx.branches.brunchList.size(), 1u);
    EXPECT_FALSE(fx.branches.brunchList[0]->Nodes.empty());
    EXPECT_EQ(fx.engine()->manager().GetEffects().size(), 1u);  // the light shaft
    fx.clearBranches();
    EXPECT_TRUE(fx.leaves.forces.empty());
    EXPECT_TRUE(fx.branches.brunchList.empty());
    clock.advance(100);
    fx.StepParticles(1.0f);
    EXPECT_TRUE(fx.engine()->manager().GetEffects().empty());
}

TEST_F(GameSceneEffects, LeavesInFrontOfTheHouseComeToRestOnItsLedges) {
    fx.enterScene("H0");
    EXPECT_EQ(fx.leaves.deflectors.size(), 5u);
    int resting = 0;
    for (int i = 0; i < 60 * 120 && resting == 0; ++i) {
        clock.advance(16);
        fx.leaves.Update();
        for (const DParticle& leaf : fx.leaves.EffList) resting += leaf.stop;
    }
    EXPECT_GT(resting, 0) << "no leaf rested on a sill or roof in two minutes";
}

}  // namespace
}  // namespace qm
