// The shipped effects library, and the effects a scene plays as the game
// starts and ends them (the game's own table is checked in app/tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/log.h"
#include "fx/game_effects.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"

namespace qm {
namespace {

// The game folder is fixed at build time through a macro, so these tests need the real data files
// on disk.
const std::filesystem::path kDemoGame = QM_DEMO_GAME_DIR;

TEST(ShippedLibrary, HoldsEveryRequestedEffectAndReadsCleanly) {
    Log log;
    tlEffectsLibrary lib;
    ASSERT_TRUE(lib.Load(kDemoGame / "data/effects/qmr.eff", log));
    // The message prints the newest log line on failure, and the empty check guards back(), which
    // is undefined on an empty list.
    EXPECT_EQ(log.count("effects:"), 0u) << (log.recent().empty() ? "" : log.recent().back());
    for (const ParticleRequest& r : particleRequests()) {
        auto e = lib.GetEffect(r.libraryName);
        ASSERT_TRUE(e) << r.libraryName;
        EXPECT_FALSE(e->emitters.empty()) << r.libraryName;
        for (const EmitterDef& d : e->emitters) EXPECT_EQ(d.imagePath, "data/effects/particles.png") << r.libraryName;
    }
}

// A table of the test's own: a yard with leaves on two ledges and rain, a
// cellar with two effects and no leaves.
const std::vector<SceneEffects> kScenes = {
    {"yard",
     true,
     {9.8f, 30, 2.5f, 0.5f, -1, {{300, 400, 200, 10, 0}, {700, 500, 150, 10, 0}}, {{1000, 50, 200, 100}}, 1.0f, 40},
     false,
     {{"Rain1", 600, 375, 1200, 750, 1}}},
    {"cellar", false, {}, false, {{"Rain1", 600, 375, 1200, 750, 1}, {"pick", 300, 300, 0, 0, 1}}},
};

struct SceneEffectsFixture : ::testing::Test {
    Log log;
    VirtualClock clock{1000};
    Random random{2};
    RecordingGraphics g;
};

TEST_F(SceneEffectsFixture, EnteringASceneStartsItsRowLeavingEndsIt) {
    GameEffects fx(g, clock, random, log, kDemoGame, kScenes);
    ASSERT_TRUE(fx.engine());
    fx.enterScene("yard");
    EXPECT_EQ(fx.leaves.forces.size(), 2u);  // gravity and the wind
    EXPECT_EQ(fx.leaves.deflectors.size(), 2u);
    ASSERT_TRUE(fx.leaves.currentWind());
    EXPECT_TRUE(fx.branches.brunchList.empty());
    EXPECT_EQ(fx.engine()->manager().GetEffects().size(), 1u);  // the rain
    fx.clearBranches();
    EXPECT_TRUE(fx.leaves.forces.empty());
    EXPECT_TRUE(fx.leaves.deflectors.empty());
    clock.advance(100);
    fx.StepParticles(1.0f);
    EXPECT_TRUE(fx.engine()->manager().GetEffects().empty());
    // The wind stays for the curtains.
    EXPECT_TRUE(fx.leaves.currentWind());

    fx.enterScene("cellar");
    EXPECT_TRUE(fx.leaves.forces.empty());
    EXPECT_EQ(fx.engine()->manager().GetEffects().size(), 2u);
    fx.clearBranches();
    clock.advance(100);
    fx.StepParticles(1.0f);
    EXPECT_TRUE(fx.engine()->manager().GetEffects().empty());

    // A scene the table does not name plays nothing.
    fx.enterScene("attic");
    EXPECT_TRUE(fx.leaves.forces.empty());
    EXPECT_TRUE(fx.engine()->manager().GetEffects().empty());
}

TEST_F(SceneEffectsFixture, TheLevelSwitchEndsEveryEffectWhoeverMadeIt) {
    GameEffects fx(g, clock, random, log, kDemoGame, kScenes);
    ASSERT_TRUE(fx.engine());
    fx.enterScene("yard");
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
    GameEffects fx(g, clock, random, log, kDemoGame, kScenes);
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

TEST_F(SceneEffectsFixture, MissingLibraryMeansNoDesignedEffectsButTheRestWorks) {
    GameEffects fx(g, clock, random, log, "/nonexistent", kScenes);
    EXPECT_EQ(fx.engine(), nullptr);
    EXPECT_EQ(fx.CreateEffect("Rain1", 600, 375, 1200, 750, 1), nullptr);
    EXPECT_EQ(fx.CreateHoEffect(10, 10, 100), nullptr);
    fx.enterScene("yard");
    fx.StepParticles(1.0f);
    fx.RenderParticles(g);
    EXPECT_EQ(fx.leaves.forces.size(), 2u);
}

}  // namespace
}  // namespace qm
