// The shipped effects library and the effects of each scene, as the game
// starts and ends them.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/log.h"
#include "fx/game_effects.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"

namespace qm {
namespace {

const std::filesystem::path kDemoGame = QM_DEMO_GAME_DIR;

TEST(ShippedLibrary, HoldsEveryRequestedEffectAndReadsCleanly) {
    Log log;
    tlEffectsLibrary lib;
    ASSERT_TRUE(lib.Load(kDemoGame / "data/effects/qmr.eff", log));
    EXPECT_EQ(log.count("effects:"), 0u) << (log.recent().empty() ? "" : log.recent().back());
    for (const ParticleRequest& r : particleRequests()) {
        auto e = lib.GetEffect(r.libraryName);
        ASSERT_TRUE(e) << r.libraryName;
        EXPECT_FALSE(e->emitters.empty()) << r.libraryName;
        for (const EmitterDef& d : e->emitters) EXPECT_EQ(d.imagePath, "data/effects/particles.png") << r.libraryName;
    }
}

struct SceneEffectsFixture : ::testing::Test {
    Log log;
    VirtualClock clock{1000};
    Random random{2};
    RecordingGraphics g;
};

TEST_F(SceneEffectsFixture, EnteringTheMenuStartsLeavesBranchAndShaftLeavingEndsThem) {
    GameEffects fx(g, clock, random, log, kDemoGame);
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
    // The wind stays for the curtains.
    EXPECT_TRUE(fx.leaves.currentWind());
}

TEST_F(SceneEffectsFixture, TheLevelSwitchEndsEveryEffectWhoeverMadeIt) {
    GameEffects fx(g, clock, random, log, kDemoGame);
    ASSERT_TRUE(fx.engine());
    fx.enterScene("meni");
    auto kept = fx.CreateEffect("Rain1", 600, 375, 1200, 750, 1);  // held by the rules, not by a scene object
    auto glint = fx.CreateHoEffect(600, 300, 100);
    ASSERT_TRUE(kept && glint);
    fx.DestroyAllEffects();
    EXPECT_TRUE(kept->finished());
    EXPECT_TRUE(glint->finished());
    clock.advance(100);
    fx.StepParticles(1.0f);
    EXPECT_TRUE(fx.engine()->manager().GetEffects().empty());
    EXPECT_TRUE(fx.engine()->hoList().empty());
}

TEST_F(SceneEffectsFixture, AFadingEffectStopsThrowingDimsAndEndsAfterItsTime) {
    GameEffects fx(g, clock, random, log, kDemoGame);
    ASSERT_TRUE(fx.engine());
    auto pick = fx.CreateEffect("pick", 600, 375, 0, 0, 1);
    ASSERT_TRUE(pick);
    auto* e = dynamic_cast<tlEffect*>(pick.get());
    ASSERT_TRUE(e);
    fx.fadeOut(pick, 600);
    pick.reset();  // the caller lets go at once
    EXPECT_EQ(e->amount(), 0.0f);
    clock.advance(300);
    fx.StepParticles(1.0f);
    ASSERT_EQ(fx.engine()->manager().GetEffects().size(), 1u) << "still fading";
    EXPECT_NEAR(e->effectAlpha(), 0.5f, 0.05f);
    clock.advance(400);
    fx.StepParticles(1.0f);
    clock.advance(40);
    fx.StepParticles(1.0f);
    EXPECT_TRUE(fx.engine()->manager().GetEffects().empty());
}

TEST_F(SceneEffectsFixture, LeavesInFrontOfTheHouseComeToRestOnItsLedges) {
    GameEffects fx(g, clock, random, log, kDemoGame);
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

TEST_F(SceneEffectsFixture, MissingLibraryMeansNoDesignedEffectsButTheRestWorks) {
    GameEffects fx(g, clock, random, log, "/nonexistent");
    EXPECT_EQ(fx.engine(), nullptr);
    EXPECT_EQ(fx.CreateEffect("Rain1", 600, 375, 1200, 750, 1), nullptr);
    EXPECT_EQ(fx.CreateHoEffect(10, 10, 100), nullptr);
    fx.enterScene("H0");
    fx.StepParticles(1.0f);
    fx.RenderParticles(g);
    EXPECT_EQ(fx.leaves.forces.size(), 2u);
}

}  // namespace
}  // namespace qm
