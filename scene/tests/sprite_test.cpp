/*
 * Tests a single sprite without the scene pass: frame animation, movement, rotation, light
 * flicker, the sparkle marker, setup by class and the life of its behaviour, along with the global
 * fade. Time comes from the fixture's clock, so a test advances it and then calls Update to allow
 * a step. Each timed effect keeps its own interval, and the chosen advances fall just above or
 * below it. Setup tests fill in a sprite's fields and the saved progress first, because Init reads
 * both.
 */
#include "scene/sprite.h"

#include <cmath>

#include "scene/tests/scene_fixture.h"

namespace qm {
namespace {

using testing::SceneFixture;

class SpriteTest : public SceneFixture {
protected:
    // An animated sprite over the frame list `seq`.
    Sprite& animated(const std::string& seq, int cycle, int pingPong = 0, int reverse = 0, int fps = 10) {
        sprite.imageMap.animated = 1;
        sprite.imageMap.animSequence = seq;
        // This field holds frames per second despite its name: 10 means a step every 100 ms.
        sprite.imageMap.animationTime = fps;
        sprite.imageMap.animationCycle = cycle;
        sprite.imageMap.animationPingPong = pingPong;
        sprite.imageMap.animationReverse = reverse;
        return sprite;
    }
    // The frames shown over n animation steps (each a little over the interval).
    std::vector<int> frames(int n, int stepMs = 101) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            // 101 ms is just over the 100 ms interval at 10 fps, so each Update makes one step.
            clock.advance(stepMs);
            sprite.Update(env);
            out.push_back(sprite.frame);
        }
        return out;
    }
    // GoogleTest builds a new fixture for each test, so every test starts with a default sprite.
    Sprite sprite;
};

// Expected values are entries of the frame list, not positions in it, and the first is read after
// one step. Forward from "0 1 2 3" therefore begins with 1, while reverse from "4 5 6 7" jumps
// from position 0 to the end and begins with 7. A sequence without cycling repeats its last frame
// and sets stop; cycling and ping-pong leave stop at 0.
TEST_F(SpriteTest, FrameAnimationRules) {
    const struct {
        const char* what;
        const char* seq;
        int cycle, pingPong, reverse;
        std::vector<int> expected;
        int stop;
    } cases[] = {
        {"cycling wraps 3 -> 0", "0 1 2 3", 1, 0, 0, {1, 2, 3, 0, 1}, 0},
        {"non-cycling stops on the last frame", "0 1 2 3", 0, 0, 0, {1, 2, 3, 3, 3}, 1},
        {"ping-pong runs back and forth", "0 1 2", 0, 1, 0, {1, 2, 1, 0, 1, 2}, 0},
        {"reverse start jumps to the end and runs backward", "4 5 6 7", 1, 0, 1, {7, 6, 5, 4, 7}, 0},
        {"non-cycling reverse stops on frame 0 of the list", "4 5 6", 0, 0, 1, {6, 5, 4, 4}, 1},
        {"a one-frame ping-pong stays put", "3", 0, 1, 0, {3, 3, 3}, 0},
        {"extra blanks between numbers are ignored", " 0  1 ", 1, 0, 0, {1, 0, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the map, including a stop flag set by the previous case; the position and the
        // shown frame live on the sprite and need their own reset.
        sprite.imageMap = ImageMapDatablock{};
        sprite.curIndex = 0;
        sprite.frame = 0;
        animated(c.seq, c.cycle, c.pingPong, c.reverse);
        EXPECT_EQ(frames(static_cast<int>(c.expected.size())), c.expected);
        EXPECT_EQ(sprite.imageMap.stop, c.stop);
    }
}

TEST_F(SpriteTest, AnimationStepsOnlyAfterItsInterval) {
    animated("0 1 2 3", 1);  // 10 fps: a new frame after more than 100 ms
    // The first Update steps at once. After that 51 ms is too short, and 102 ms is enough for the
    // next frame.
    EXPECT_EQ(frames(3, 51), (std::vector<int>{1, 1, 2}));
}

TEST_F(SpriteTest, PlayAnimRestartsAStoppedSequence) {
    Sprite& s = animated("0 1 2 3 4 5", 0);
    s.imageMap.multiSeqence = 1;
    // The two numbers after the name are the first and last positions in the frame list: "open"
    // runs over 1 to 3, "loop" over 4 to 5.
    s.imageMap.SEQUENCES = {seqType{"open", 1, 3, 10, 0, 0, 0, 0, 0}, seqType{"loop", 4, 5, 10, 0, 1, 0, 0, 0}};
    s.PlayAnim("open");
    // PlayAnim starts on frame 1, so the first step shows 2; the sequence then stops on 3.
    EXPECT_EQ(frames(4), (std::vector<int>{2, 3, 3, 3}));
    EXPECT_EQ(s.imageMap.stop, 1);
    s.PlayAnim("loop");
    // curIndex counts within the chosen sequence, so 0 stands for frame 4 here. Two steps give 5
    // and then 4 again, although the previous sequence had stopped.
    EXPECT_EQ(s.curIndex, 0);
    EXPECT_EQ(frames(3), (std::vector<int>{5, 4, 5}));
    EXPECT_EQ(s.imageMap.animationCycle, 1);  // the sequence's timing is copied in

    s.PlayAnim("nothing-by-that-name");
    const int before = s.frame;
    // An unknown name leaves the picture standing still, whatever sequence ran before.
    EXPECT_EQ(frames(3), (std::vector<int>{before, before, before}));
}

// A tick moves the sprite by speed * 60, here 0.1 * 60 = 6: 100, 106, 112. The 20 ms and 12 ms
// advances add up to one 32 ms tick, so time short of a tick is not lost. Snapping at 115 avoids
// overshooting to 118, and the speed is cleared so that the sprite rests.
TEST_F(SpriteTest, MovementTicksEvery32MsAndSnapsToTheTarget) {
    sprite.position = {100, 50};
    sprite.target() = {115, 50};
    sprite.speed() = {0.1f, 0};
    clock.advance(32);
    sprite.Update(env);
    EXPECT_FLOAT_EQ(sprite.position.x, 106);
    clock.advance(20);  // no tick before 32 ms
    sprite.Update(env);
    EXPECT_FLOAT_EQ(sprite.position.x, 106);
    clock.advance(12);
    sprite.Update(env);
    EXPECT_FLOAT_EQ(sprite.position.x, 112);
    clock.advance(32);
    sprite.Update(env);  // 3 away, closer than 6: snaps
    EXPECT_FLOAT_EQ(sprite.position.x, 115);
    EXPECT_EQ(sprite.speed().x, 0);
}

// With a target, only the size of the speed counts and the target gives the direction. The step is
// 0.5 * 60 = 30, from 100 up to 70; using the sign as well would send the sprite away to 130.
TEST_F(SpriteTest, NegativeSpeedStillMovesTowardTheTarget) {
    sprite.position = {100, 100};
    sprite.target() = {100, 40};
    sprite.speed() = {0, -0.5f};
    clock.advance(40);
    sprite.Update(env);
    EXPECT_FLOAT_EQ(sprite.position.y, 70);
}

TEST_F(SpriteTest, FreeMovementWithoutTarget) {
    // Without a target the sign of the speed is the direction: 10 + 3 = 13 and 10 - 6 = 4. Nothing
    // snaps or stops the sprite.
    sprite.useTarget = 0;
    sprite.position = {10, 10};
    sprite.speed() = {0.05f, -0.1f};
    clock.advance(40);
    sprite.Update(env);
    EXPECT_FLOAT_EQ(sprite.position.x, 13);
    EXPECT_FLOAT_EQ(sprite.position.y, 4);
}

// The step is 6 on both axes and the distances are 4.5 and 2, so both snap in one tick and a
// single event reports the arrival. Its action carries the final position, with 577 written
// without decimals.
TEST_F(SpriteTest, RepositionableObjectReportsItsArrival) {
    sprite.class_ = "RO_Class";
    sprite.name = "H0_boat";
    sprite.position = {286, 575};
    sprite.target() = {290.5f, 577};
    sprite.speed() = {0.1f, 0.1f};
    clock.advance(40);
    sprite.Update(env);
    ASSERT_EQ(events.EVENT_LIST().size(), 1u);
    EXPECT_EQ(events.EVENT_LIST()[0].event_type, OBJECT_EVENT);
    EXPECT_EQ(events.EVENT_LIST()[0].action, "H0_boat:updateRO:1,290.5 577");
    EXPECT_EQ(events.EVENT_LIST()[0].end_time - events.EVENT_LIST()[0].start_time, 32);
}

TEST_F(SpriteTest, RotationWrapsAndSnapsToItsTarget) {
    sprite.rotation = 358;
    sprite.rotTarget = 2;
    sprite.rotSpeed = 5;
    clock.advance(40);
    sprite.Update(env);  // 363 wraps to 3, within 5 of 2: snaps
    EXPECT_FLOAT_EQ(sprite.rotation, 2);
    EXPECT_EQ(sprite.rotSpeed, 0);

    // rotSpeed is 0 by now, so the old rotTarget no longer pulls: the automatic rotation adds its
    // 1.5 to 2.
    sprite.autoRotation = 1.5f;
    clock.advance(40);
    sprite.Update(env);
    EXPECT_FLOAT_EQ(sprite.rotation, 3.5f);
}

TEST_F(SpriteTest, StaticSpriteDoesNothing) {
    sprite.position = {5, 5};
    sprite.frame = 3;
    clock.advance(1000);
    sprite.Update(env);
    EXPECT_EQ(sprite.frame, 3);
    // The time stamp stays at 0 because a sprite that is not animated never reaches the step that
    // sets it.
    EXPECT_EQ(sprite.updateTime, 0);
}

TEST_F(SpriteTest, LightFlickerStaysNearItsBandAndOldLightSparks) {
    // Each limit is the light's band widened by a margin, 0.2 for Candle and Fireplace and 0.01
    // for Window Light, because a step may carry the alpha a little past the band before it turns.
    const struct {
        const char* type;
        float lo, hi;
    } lights[] = {{"Candle", 0.1f - 0.2f, 0.6f + 0.2f},
                  {"Fireplace", 0.2f - 0.2f, 0.9f + 0.2f},
                  {"Window Light", 0.1f - 0.01f, 0.4f + 0.01f}};
    for (const auto& l : lights) {
        SCOPED_TRACE(l.type);
        float alpha = 0.3f, minSeen = 1, maxSeen = 0;
        int changes = 0;
        for (int i = 0; i < 400; ++i) {
            clock.advance(51);
            // The new alpha is returned, so the loop feeds it back in as the start of the next
            // step.
            const float next = sprite.update_LO_Class(env, alpha, l.type);
            changes += next != alpha;
            alpha = next;
            minSeen = std::min(minSeen, alpha);
            maxSeen = std::max(maxSeen, alpha);
        }
        // The values are random, so a few steps may repeat the previous alpha; 390 of 400 leaves
        // room for that.
        EXPECT_GT(changes, 390);
        EXPECT_GE(minSeen, l.lo);
        EXPECT_LE(maxSeen, l.hi);
    }
    // At most one step per 50 ms.
    EXPECT_EQ(sprite.update_LO_Class(env, 0.5f, "Candle"), 0.5f);
    // Unknown types leave the alpha alone; an empty type means dynamicFields.
    clock.advance(60);
    EXPECT_EQ(sprite.update_LO_Class(env, 0.7f, "Neon"), 0.7f);

    std::vector<std::string> sounds;
    env.PlaySound = [&](const std::string& s, float v) {
        sounds.push_back(s);
        EXPECT_EQ(v, 1.0f);
    };
    sprite.dynamicFields = "Old Light";
    clock.advance(60);
    EXPECT_EQ(sprite.update_LO_Class(env, 1.0f, ""), 0.0f);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(sounds[0] == "spark1" || sounds[0] == "spark2" || sounds[0] == "spark3");
    clock.advance(60);
    EXPECT_NE(sprite.update_LO_Class(env, 1.0f, ""), 0.0f);  // next spark only after 5..10 s
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(SpriteTest, SparkleMarkerPlaysOnInteractiveItemsWhenSparklesAreOn) {
    // 1600 / 64 = 25 frames side by side, matching the count given to the marker below.
    writeOpaquePng("io.png", 1600, 64);
    env.spriteMarker = PictureOnDemand(graphics, (gameDir / "data/images/io.png").string(), 64, 64, 0, 25);
    ASSERT_TRUE(env.spriteMarker.get());
    sprite.class_ = "IO_Class";
    sprite.position = {300, 200};
    // Limits this sprite's sparkle to frames 0 to 11, although the strip has 25.
    sprite.sparkleFrms = 12;
    sprite.LastUpdate(env);  // sparkles off: nothing
    options.Sparkle = 1;
    int drawn = 0;
    for (int i = 0; i < 200; ++i) {  // 13 s
        clock.advance(65);
        graphics.calls.clear();
        sprite.LastUpdate(env);
        for (const auto& c : graphics.callsOf(DrawCall::Kind::Image)) {
            ++drawn;
            // The 64 x 64 marker is centred on the sprite: 300 - 32 = 268 and 200 - 32 = 168.
            EXPECT_EQ(c.x, 268);
            EXPECT_EQ(c.y, 168);
            EXPECT_LT(c.frame, 12);
        }
    }
    EXPECT_GE(drawn, 12);   // at least one whole sparkle
    EXPECT_LT(drawn, 200);  // with pauses between
}

TEST_F(SpriteTest, GlobalFadeMovesByTheSpeedFactorAndRests) {
    frame.speedFactor = 2;
    fade.FadeOut();
    // Nine steps take the alpha from 1 to 0.1, so a step is 0.1 at speed factor 2. The next three
    // would pass 0, where the fade has to hold and clear its direction; fading in likewise has
    // spare steps at 1.
    for (int i = 0; i < 9; ++i) fade.UpdateFade(frame);
    EXPECT_NEAR(frame.globalAlpha, 0.1f, 1e-4);
    for (int i = 0; i < 3; ++i) fade.UpdateFade(frame);
    EXPECT_EQ(frame.globalAlpha, 0.0f);
    EXPECT_EQ(fade.fadeDirection, 0);
    fade.FadeIn();
    for (int i = 0; i < 13; ++i) fade.UpdateFade(frame);
    EXPECT_EQ(frame.globalAlpha, 1.0f);
    EXPECT_EQ(fade.fadeDirection, 0);
}

TEST_F(SpriteTest, InitAppliesClassRulesAndSavedProgress) {
    writeOpaquePng("thing.png", 40, 20);
    auto make = [&](const std::string& name, const std::string& cls, const std::string& fields = "") {
        auto s = std::make_unique<Sprite>();
        s->name = name;
        s->class_ = cls;
        s->dynamicFields = fields;
        s->imageMapName = name;
        s->imageMap.imageName = "thing.png";
        s->size = {41, 21};
        s->Init(env);
        return s;
    };
    // The fields are split at the semicolon: "1018" becomes the code and 1 the receiver flag.
    auto io = make("H0_fire-wood", "IO_Class", "1018;1");
    EXPECT_EQ(io->code, "1018");
    EXPECT_EQ(io->receiver, 1);
    EXPECT_EQ(io->visible, 0);
    EXPECT_EQ(io->NameEvents, 1);
    // Half of 41 x 21 is 20.5 x 10.5, and the fraction is dropped.
    EXPECT_EQ(io->pivotPoint.x, 20);
    EXPECT_EQ(io->pivotPoint.y, 10);

    // Saved progress is looked up by the sprite's name. A count of 0 disables the sprite, while a
    // missing entry or a count above 0 leaves it enabled.
    progress.io["taken"] = 0;
    EXPECT_EQ(make("taken", "IO_Class", "1000;0;extra")->enabled, 0);
    progress.ho["found"] = 0;
    EXPECT_EQ(make("found", "HO_Class")->enabled, 0);
    EXPECT_EQ(make("not-saved", "HO_Class")->enabled, 1);
    progress.ho["twice"] = 2;  // two instances still to find
    EXPECT_EQ(make("twice", "HO_Class")->enabled, 1);
    progress.ro["boat"] = 0;
    // The saved position must win over the sprite's own, so that a moved object comes back where
    // it was left.
    progress.roPos["boat"] = {290, 575};
    auto ro = make("boat", "RO_Class");
    EXPECT_EQ(ro->visible, 0);
    EXPECT_EQ(ro->position.x, 290);
    EXPECT_EQ(ro->NameEvents, 1);
    auto win = make("window", "ITEM_WIN");
    EXPECT_EQ(win->visible, 0);
    EXPECT_EQ(lists.itemWindow, win.get());
    auto lo = make("lamp", "LO_Class");
    // Init may pick either starting direction for the flicker, so both values are accepted.
    EXPECT_TRUE(lo->LO_dir == 1 || lo->LO_dir == 2);
}

TEST_F(SpriteTest, MissingPictureIsReportedAndNullMapDisables) {
    Sprite none;
    none.imageMapName = "Null";
    none.Init(env);
    EXPECT_EQ(none.enabled, 0);
    EXPECT_TRUE(log.saw("console: Error -  Sprite has to have link to valid image file"));
    EXPECT_TRUE(log.saw("log: #######  Worning - Sprite has to have link to valid image file !"));

    Sprite broken;
    broken.imageMapName = "broken";
    broken.imageMap.imageName = "no/such.png";
    broken.Init(env);
    EXPECT_FALSE(broken.image);
    // Unlike the "Null" map, a picture that cannot be loaded leaves the sprite enabled but without
    // an image, so drawing code must check for one.
    EXPECT_EQ(broken.enabled, 1);
    EXPECT_TRUE(log.saw("#######  Warning ! - Can't load the image file: "));
    EXPECT_TRUE(log.saw("Wrong Image file !"));

    Sprite escaping;  // a name that would leave the image folder is not opened
    escaping.imageMap.imageName = "../../secret.png";
    escaping.Init(env);
    EXPECT_FALSE(escaping.image);
}

TEST_F(SpriteTest, InitClassCreatesTheBehaviourWithItsFields) {
    std::vector<std::string> calls;
    registerFake("W2_Class", &calls);
    sprite.name = "W2_lion1";
    sprite.class_ = "W2_Class";
    // Only the text after '#' goes to the behaviour. It is split at blanks; "name:" sets the name,
    // and the remaining words are kept in order as extra fields.
    sprite.dynamicFields = "x#name:lion1 order:3 big";
    sprite.InitClass(env.behaviourRegistry);
    ASSERT_TRUE(sprite.customClass);
    EXPECT_EQ(sprite.customClass->parentName, "W2_lion1");
    EXPECT_EQ(sprite.customClass->parent, &sprite);
    EXPECT_EQ(sprite.customClass->name, "lion1");
    EXPECT_EQ(sprite.customClass->extraFields, (std::vector<std::string>{"order:3", "big"}));
    // The first call only announces the loaded level; updates start with the second.
    sprite.updateClass();
    sprite.updateClass();
    EXPECT_EQ(calls, (std::vector<std::string>{"W2_lion1 OnLevelLoaded", "W2_lion1 Update mState=0"}));
    // Unloading tells the behaviour that the level has ended before destroying it, while the
    // sprite itself lives on.
    sprite.releaseForUnload();
    EXPECT_FALSE(sprite.customClass);
    EXPECT_EQ(calls.back(), "W2_lion1 OnLevelEnded");

    Sprite twoHashes;
    twoHashes.class_ = "W2_Class";
    // With a second '#' none of the fields are taken, but the behaviour is still created.
    twoHashes.dynamicFields = "#name:a#b";
    twoHashes.InitClass(env.behaviourRegistry);
    EXPECT_EQ(twoHashes.customClass->name, "");
    EXPECT_TRUE(twoHashes.customClass->extraFields.empty());
}

TEST_F(SpriteTest, BlinkPulses) {
    EXPECT_NEAR(sprite.blink(90, 2), 0.5f, 1e-5);
    EXPECT_NEAR(sprite.blink(90, 1), 0.0f, 1e-5);
}

}  // namespace
}  // namespace qm
