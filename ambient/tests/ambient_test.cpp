// Curtains follow the wind, lightning flashes and thunders while it rains,
// beetles walk their waypoints.
#include <gtest/gtest.h>

#include "behaviours/class_registry.h"
#include "ambient/ambient_behaviours.h"
#include "fx/leaf_simulation.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"
#include "scene/sprite.h"

namespace qm {
namespace {

// Records the order of calls and the sound names; volume, rate and pan values are dropped, so
// tests cannot check them.
class RecordedSound final : public AmbientSound {
public:
    void PlaySnd(const std::string& name, float, int) override { calls.push_back("PlaySnd " + name); }
    void setRate(const std::string& name, float) override { calls.push_back("setRate " + name); }
    void setPan(const std::string& name, float) override { calls.push_back("setPan " + name); }
    std::vector<std::string> calls;
};

struct AmbientFixture : ::testing::Test {
    VirtualClock clock{100000};
    Random random{9};
    RecordingGraphics g;
    EffectMenager leaves{clock, random};
    RecordedSound sound;
    int rain = 1;
    bool flashesOnCue = false;
    std::vector<std::pair<std::string, int>> saved;
    AmbientServices sv{clock,
                       random,
                       g,
                       leaves,
                       sound,
                       [this] { return rain; },
                       [this] { return flashesOnCue; },
                       [this](const std::string& n, int v) { saved.emplace_back(n, v); },
                       [this](int on) { rain = on; }};
    BehaviourRegistry registry;

    AmbientFixture() { RegisterAmbientBehaviours(registry, sv); }

    // A sprite carrying the behaviour of the class name.
    std::unique_ptr<Sprite> owned(const std::string& cls, const std::string& name = "",
                                  std::vector<std::string> extra = {}) {
        // Parent, name and extra fields must be set before OnLevelLoaded reads them. The caller
        // runs that hook itself and can still give the sprite a size first.
        auto s = std::make_unique<Sprite>();
        s->customClass = registry.CreateCustomClass(cls);
        EXPECT_TRUE(s->customClass) << cls;
        s->customClass->parent = s.get();
        s->customClass->name = name;
        s->customClass->extraFields = std::move(extra);
        return s;
    }
};

TEST_F(AmbientFixture, CurtainsPlayTheSequenceOfTheWindWithoutRestarting) {
    auto curtain = owned("CurtainClass");
    // Differs from the expected "strong", so the check below fails if Update leaves the sequence
    // alone.
    curtain->imageMap.currAnim = "root";
    curtain->customClass->OnLevelLoaded();
    curtain->customClass->Update();
    EXPECT_EQ(curtain->imageMap.currAnim, "strong");  // no wind at all
    EXPECT_EQ(curtain->visible, 1);

    EXPECT_STREQ(CurtainClass::sequenceFor(2), "weak");
    EXPECT_STREQ(CurtainClass::sequenceFor(0), "strong");
    EXPECT_STREQ(CurtainClass::sequenceFor(3), "strong");
    EXPECT_STREQ(CurtainClass::sequenceFor(-1), "root");

    auto wind = leaves.CreateWind(20, 2.5f, 0.5f, -1);
    // Find a moment when the wind blows weakly; the running sequence then is
    // not restarted frame after frame.
    bool sawWeak = false;
    // 2000 steps of 16 ms give the wind 32 seconds to pass through the weak range.
    for (int i = 0; i < 2000 && !sawWeak; ++i) {
        clock.advance(16);
        curtain->customClass->Update();
        if (wind->speed > 0 && wind->speed < 3) {
            EXPECT_EQ(curtain->imageMap.currAnim, "weak");
            curtain->curIndex = 2;  // the animation has moved on
            curtain->customClass->Update();
            EXPECT_EQ(curtain->curIndex, 2);  // same moment: the wind has not changed
            sawWeak = true;
        }
    }
    EXPECT_TRUE(sawWeak);
}

TEST_F(AmbientFixture, LightningStrikesWhileItRainsWithFlashAndThunder) {
    auto flash = owned("Lighting", "light");
    auto bolt = owned("Lighting", "lighting");
    ASSERT_EQ(sv.lightingList->size(), 2u);
    flash->customClass->OnLevelLoaded();
    bolt->customClass->OnLevelLoaded();
    auto& light = dynamic_cast<Lighting&>(*flash->customClass);
    EXPECT_EQ(flash->imageMap.blendColor, "255 255 255 0");
    EXPECT_GE(light.timer, clock.millis() + 5000);  // no cue: 5 to 15 s away
    clock.advance(static_cast<int>(light.timer - clock.millis()));
    flash->customClass->Update();
    EXPECT_EQ(bolt->imageMap.currAnim.rfind("lighting", 0), 0u);
    ASSERT_FALSE(sound.calls.empty());
    EXPECT_EQ(sound.calls[0].rfind("PlaySnd Thunder", 0), 0u);
    EXPECT_EQ(saved.back(), (std::pair<std::string, int>{"raining", 1}));
    // The flash rises to full brightness and ends dark again.
    float highest = 0;
    for (int i = 0; i < 600; ++i) {
        clock.advance(17);
        flash->customClass->Update();
        highest = std::max(highest, light.curAlpha);
    }
    EXPECT_FLOAT_EQ(highest, 1.0f);
    EXPECT_FLOAT_EQ(light.curAlpha, 0.0f);
    EXPECT_EQ(light.cnt, 6);
    // Rain stops: no more strikes and the flash stays as it is.
    rain = 0;
    const auto thunders = sound.calls.size();
    clock.advance(120000);
    flash->customClass->Update();
    EXPECT_EQ(sound.calls.size(), thunders);
    // Unloading releases them from the list.
    flash.reset();
    bolt.reset();
    EXPECT_TRUE(sv.lightingList->empty());
}

TEST_F(AmbientFixture, WhereTheSceneGivesTheCueTheFirstStrikeComesAtOnce) {
    flashesOnCue = true;
    auto flash = owned("Lighting", "light");
    flash->customClass->OnLevelLoaded();
    flash->customClass->Update();
    ASSERT_FALSE(sound.calls.empty());
}

TEST_F(AmbientFixture, BeetlesWalkTheirWaypointsInALoop) {
    auto owner = owned("Beetle", "", {"wp:100,100;200,100;200,200", "wp:900,600", "wp:", "wp:junk;1,2,3", "speed:2"});
    owner->size = {48, 48};
    auto& manager = dynamic_cast<BeetleManager&>(*owner->customClass);
    manager.OnLevelLoaded();
    ASSERT_EQ(manager.list.size(), 2u);  // the empty path and the junk one make no beetle
    Beetle& walker = manager.list[0];
    EXPECT_FLOAT_EQ(walker.pos.GetX(), 200);  // starts on its last waypoint
    EXPECT_FLOAT_EQ(walker.speedMult, 2);
    std::vector<std::pair<int, int>> reached;
    for (int i = 0; i < 3000; ++i) {
        clock.advance(17);
        const std::string before = walker.state;
        manager.Update();
        if (before == "run" && walker.state == "idle")
            reached.emplace_back(static_cast<int>(walker.curTarget.pos.GetX()),
                                 static_cast<int>(walker.curTarget.pos.GetY()));
    }
    ASSERT_GE(reached.size(), 4u);
    EXPECT_EQ(reached[0], (std::pair{100, 100}));
    EXPECT_EQ(reached[1], (std::pair{200, 100}));
    EXPECT_EQ(reached[2], (std::pair{200, 200}));
    EXPECT_EQ(reached[3], (std::pair{100, 100}));
    // A one-point beetle stays on its point, resting between its (empty)
    // trips rather than running on the spot with its legs going.
    Beetle& sitter = manager.list[1];
    EXPECT_NEAR(sitter.pos.GetX(), 900, 1e-3);
    EXPECT_NEAR(sitter.pos.GetY(), 600, 1e-3);
    int running = 0;
    for (int i = 0; i < 600; ++i) {
        clock.advance(17);
        manager.Update();
        if (sitter.state == "run") ++running;
    }
    EXPECT_LE(running, 40) << "ticks spent in run out of 600";
    EXPECT_EQ(sitter.state, "idle");
}

TEST_F(AmbientFixture, BeetleWithOneWaypointSurvivesAMeeting) {
    // Ten units apart, well inside the meeting distance of 75 (half of colRadius), so the two meet
    // at the first update.
    auto owner = owned("Beetle", "", {"wp:300,300", "wp:310,300"});
    auto& manager = dynamic_cast<BeetleManager&>(*owner->customClass);
    manager.OnLevelLoaded();
    ASSERT_EQ(manager.list.size(), 2u);
    // Equal names would make isClearWay skip the pair and the meeting would go untested.
    ASSERT_NE(manager.list[0].name, manager.list[1].name);
    for (int i = 0; i < 600; ++i) {
        clock.advance(17);
        manager.Update();
    }
    // With a single target PrewTarget returns before changing anything, so being told to step back
    // does not move the beetle.
    EXPECT_NEAR(manager.list[0].pos.GetX(), 300, 1e-3);
}

}  // namespace
}  // namespace qm
