// The particle kit and the particle engine: the library text, compiled
// curves, the pool limit, the fixed step with interpolated drawing, batched
// drawing, the request names, exit glints and the scene fade.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

#include "base/log.h"
#include "fx/particle_engine.h"
#include "platform/clock.h"
#include "platform/image_codec.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"
#include "platform/tests/test_support.h"

namespace qm {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of its statement, so the text is fully written
// before the function returns and a loader may open the file at once.
void writeText(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Two 4 x 4 cells side by side.
void writeStrip(const std::filesystem::path& p) {
    // 8 pixels wide, 4 high and 4 bytes each: 128 bytes of 255, an opaque white strip that the
    // emitters cut into two frames with "image ... 4 4".
    std::vector<std::uint8_t> rgba(8 * 4 * 4, 255);
    auto png = encodePng(rgba.data(), 8, 4, 1);
    // A failed ASSERT returns from this helper only. The calling test goes on without the picture
    // but is still marked as failed.
    ASSERT_TRUE(png);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<long>(png->size()));
}

// Sorted, the points are 0 at 0.25, then 10 at 0.5 and at 1. Before the first point the curve
// holds 0, and 0.375 lies halfway up the slope, giving 5. The tolerance there allows for reading a
// table instead of the exact line.
TEST(Curve, CompiledTableFollowsThePointsAndIsFlatOutside) {
    Curve c;
    c.setPoints({{0.5f, 10.0f}, {0.25f, 0.0f}, {1.0f, 10.0f}});  // out of order: sorted
    EXPECT_FLOAT_EQ(c.at(0.0f), 0.0f);
    EXPECT_NEAR(c.at(0.375f), 5.0f, 0.2f);
    EXPECT_FLOAT_EQ(c.at(0.75f), 10.0f);
    EXPECT_FLOAT_EQ(c.at(1.0f), 10.0f);
    EXPECT_FLOAT_EQ(Curve().at(0.3f), 1.0f);  // no points: the neutral 1
}

// One text uses most kinds of emitter line, including a quoted name with a space and a comment
// after a keyword. The empty "effects:" count at the end shows that none of it drew a complaint.
TEST(EffectsLibrary, ReadsEffectsEmittersAndCurves) {
    Log log;
    tlEffectsLibrary lib;
    lib.Parse(R"(# a comment
effect "Night Flies"
  area 300 200
  emitter glow   # trailing comment
    image "data/effects/particles.png" 64 64
    frames 2 3
    animate random
    blend add
    rate 12
    life 4000 500
    curve alpha 0:0 0.2:1 1:0
    colour 255 220 120
  end
end
)",
              "t.eff", log);
    auto e = lib.GetEffect("Night Flies");
    ASSERT_TRUE(e);
    EXPECT_FLOAT_EQ(e->areaW, 300);
    ASSERT_EQ(e->emitters.size(), 1u);
    const EmitterDef& d = e->emitters[0];
    EXPECT_EQ(d.imagePath, "data/effects/particles.png");
    EXPECT_EQ(d.firstFrame, 2);
    EXPECT_TRUE(d.randomFrame);
    // The word "add" in the library selects BlendMode::Light.
    EXPECT_EQ(d.blend, BlendMode::Light);
    EXPECT_FLOAT_EQ(d.lifeRandomMs, 500);
    EXPECT_NEAR(d.curve(Attribute::Alpha).at(0.2f), 1.0f, 0.03f);
    // A plain colour line fills the three colour curves with constants, so blue reads 120 at any
    // age.
    EXPECT_FLOAT_EQ(d.curve(Attribute::Blue).at(0.5f), 120.0f);
    EXPECT_EQ(log.count("effects:"), 0u);
}

// Each case breaks one rule of the text format and names the part of the message it must log.
// Parsing does not stop the program on any of them; what could be read stays available.
TEST(EffectsLibrary, BadInputIsReportedAndSkipped) {
    struct Case {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"effect A\n emitter\n  wobble 3\n end\nend\n", "unknown emitter keyword \"wobble\""},
        {"effect A\n emitter\n  curve alpha\n end\nend\n", "has no points"},
        {"effect A\n emitter\n  rate nan\n end\nend\n", "not a number"},
        {"effect A\n emitter\n  size 1e30\n end\nend\n", "out of range"},
        {"effect A\n emitter\n  rate 5\n", "file ends inside effect"},
        {"rate 5\n", "outside an effect"},
    };
    for (const Case& c : cases) {
        Log log;
        tlEffectsLibrary lib;
        lib.Parse(c.text, "t.eff", log);
        EXPECT_TRUE(log.saw(c.logged)) << c.text;
    }
    // The huge size is clamped, a truncated effect is kept as read.
    Log log;
    // The bad size is limited to at most 4096 and the rate line after it is still read. The
    // missing "end" lines do not discard the effect either.
    tlEffectsLibrary lib;
    lib.Parse("effect A\n emitter\n  size 1e30\n  rate 5\n", "t.eff", log);
    ASSERT_TRUE(lib.GetEffect("A"));
    EXPECT_LE(lib.GetEffect("A")->emitters[0].size, 4096.0f);
    EXPECT_FLOAT_EQ(lib.GetEffect("A")->emitters[0].rate, 5.0f);
}

// Emitters beyond the limit are dropped while the effect itself is kept. The message must come
// once for the effect and not once for each surplus emitter, which would flood the log.
TEST(EffectsLibrary, HundredThousandEmittersAreCapped) {
    std::string text = "effect Many\n";
    for (int i = 0; i < 100000; ++i) text += " emitter\n  rate 1\n end\n";
    text += "end\n";
    Log log;
    tlEffectsLibrary lib;
    lib.Parse(text, "t.eff", log);
    ASSERT_TRUE(lib.GetEffect("Many"));
    EXPECT_EQ(lib.GetEffect("Many")->emitters.size(), tlEffectsLibrary::kMaxEmittersPerEffect);
    EXPECT_EQ(log.count("emitters in"), 1u);
}

// A library with one effect and a manager around it.
struct KitFixture : ::testing::Test {
    Log log;
    Random random{7};
    tlEffectsLibrary lib;
    // Wraps the given lines in one emitter of an effect named E. The body must end with a line
    // break, because the closing "end" is added directly after it.
    std::shared_ptr<const EffectDef> def(const std::string& body) {
        lib.Parse("effect E\n emitter\n" + body + " end\nend\n", "t.eff", log);
        return lib.GetEffect("E");
    }
};

// Three effects ask for 15000 particles at once from a pool of 5000, with lives of 100 seconds, so
// nothing dies during the test and the pool stays full.
TEST_F(KitFixture, PoolIsNeverExceeded) {
    tlParticleManager pm(5000, random);
    auto d = def("  rate 10000\n  burst 5000\n  life 100000\n");
    std::vector<std::shared_ptr<tlEffect>> effects;
    for (int i = 0; i < 3; ++i) {
        effects.push_back(tlParticleManager::CopyEffect(d));
        pm.AddEffect(effects.back());
    }
    for (int step = 0; step < 10; ++step) {
        pm.Update();
        EXPECT_LE(pm.ParticleCount(), 5000);
    }
    EXPECT_EQ(pm.ParticleCount(), 5000);
    // Removing an effect frees its particles for the others.
    const int first = effects[0]->liveParticles();
    // The effect's own live count must match what its removal frees, whatever share of the pool it
    // had won. The test still holds the effect in its vector, so the reference stays valid.
    pm.RemoveEffect(*effects[0]);
    EXPECT_EQ(pm.ParticleCount(), 5000 - first);
    // A rate of 10000 gives about 333 particles a step for each of the two remaining effects. Even
    // an empty pool would be full again after 8 steps, well within 20.
    for (int step = 0; step < 20; ++step) pm.Update();
    EXPECT_EQ(pm.ParticleCount(), 5000);
}

// Completion needs both that the emitter has stopped and that the last particle is gone: after the
// first step the burst is over, yet the effect is not complete while its 10 particles live.
TEST_F(KitFixture, OneShotEffectCompletesWhenItsParticlesDie) {
    tlParticleManager pm(100, random);
    // The test keeps its own shared pointer, so the effect can still be asked about after the
    // manager has let go of it.
    auto e = tlParticleManager::CopyEffect(def("  burst 10\n  life 100\n"));
    pm.AddEffect(e);
    pm.Update();
    EXPECT_EQ(e->liveParticles(), 10);
    EXPECT_FALSE(e->isComplete());
    for (int i = 0; i < 5; ++i) pm.Update();  // 5 steps of 1/30 s > 100 ms
    EXPECT_EQ(pm.ParticleCount(), 0);
    EXPECT_TRUE(e->isComplete());
    EXPECT_TRUE(e->finished());
}

// A rate of 60 with amount 0.5 owes 30 particles a second, exactly one for each step of 1/30 s.
// After 30 steps the count must be 30, with no loss from rounding.
TEST_F(KitFixture, ContinuousRateFollowsAmountOverFixedSteps) {
    tlParticleManager pm(5000, random);
    auto e = tlParticleManager::CopyEffect(def("  rate 60\n  life 100000\n"));
    e->SetAmount(0.5f);
    pm.AddEffect(e);
    for (int i = 0; i < 30; ++i) pm.Update();  // one second
    EXPECT_EQ(pm.ParticleCount(), 30);
}

// At speed 30 and angle 90 the first emitter's particles move 30 / 30 = 1 unit to the right in a
// step. Drawing at tween 0.5 puts them halfway between 100 and 101.
TEST_F(KitFixture, DrawingInterpolatesBetweenStepsInOneBatchPerLayer) {
    TempDir dir;
    writeStrip(dir / "p.png");
    lib.Parse("effect E\n emitter\n  image p.png 4 4\n  burst 3\n  life 100000\n  speed 30\n  angle 90\n end\n"
              " emitter\n  image p.png 4 4\n  burst 2\n  life 100000\n end\nend\n",
              "t.eff", log);
    RecordingGraphics g;
    // Images are loaded after parsing, since the library text names the files. The path p.png is
    // taken relative to the temporary folder.
    lib.LoadImages(g, dir.path());
    tlParticleManager pm(100, random);
    auto e = tlParticleManager::CopyEffect(lib.GetEffect("E"));
    e->setPosition(100, 200);
    pm.AddEffect(e);
    pm.Update();  // born at 100, moved one step of 1 unit to the right
    pm.DrawParticles(g, 0.5f);
    auto batches = g.callsOf(DrawCall::Kind::Batch);
    // Must be an ASSERT, because the lines below index both batches. The two emitters use the same
    // picture and still get a batch each, of 3 and 2 quads.
    ASSERT_EQ(batches.size(), 2u);
    ASSERT_EQ(batches[0].quads.size(), 3u);
    EXPECT_EQ(batches[1].quads.size(), 2u);
    for (const BatchQuad& q : batches[0].quads) {
        EXPECT_NEAR(q.x, 100.5f, 1e-3f);
        EXPECT_NEAR(q.y, 200.0f, 1e-3f);
    }
}

// Two steady effects emitting in turn leave their particles interleaved in
// the arrays; each layer's batch gets exactly its own particles, with its
// emitter's colour and size and its effect's alpha as it is at this draw.
TEST_F(KitFixture, InterleavedEffectsDrawWithTheirOwnLookAndCurrentAlpha) {
    TempDir dir;
    writeStrip(dir / "p.png");
    lib.Parse(
        "effect Red\n emitter\n  image p.png 4 4\n  rate 30\n  life 100000\n  size 4\n  colour 255 0 0\n end\nend\n"
        "effect Blue\n emitter\n  image p.png 4 4\n  rate 30\n  life 100000\n  size 8\n  colour 0 0 255\n"
        "  blend add\n end\nend\n",
        "t.eff", log);
    RecordingGraphics g;
    lib.LoadImages(g, dir.path());
    tlParticleManager pm(100, random);
    auto red = tlParticleManager::CopyEffect(lib.GetEffect("Red"));
    auto blue = tlParticleManager::CopyEffect(lib.GetEffect("Blue"));
    pm.AddEffect(red);
    pm.AddEffect(blue);
    // At rate 30 each effect owes one particle a step, so the births alternate between the two
    // effects, which mixes their particles in the arrays.
    for (int i = 0; i < 6; ++i) pm.Update();  // one particle of each per step
    ASSERT_EQ(red->liveParticles(), 6);
    ASSERT_EQ(blue->liveParticles(), 6);

    // What every quad of one batch must show. The size and colour differ between the two effects,
    // so a particle drawn with the wrong layer fails at least one check.
    struct Look {
        float w;
        std::uint8_t r, b;
        BlendMode blend;
    };
    // Draws once with the given alpha on the red effect and returns one alpha for each batch, red
    // first. The blue effect is never touched, so its value must stay 255 in every call.
    auto drawnAlphas = [&](float redAlpha) {
        red->SetEffectAlpha(redAlpha);
        // Forgets the earlier draws, so the batches counted below belong to this call alone.
        g.calls.clear();
        pm.DrawParticles(g, 0.0f);
        const auto batches = g.callsOf(DrawCall::Kind::Batch);
        EXPECT_EQ(batches.size(), 2u);
        const Look looks[] = {{4, 255, 0, BlendMode::Alpha}, {8, 0, 255, BlendMode::Light}};
        std::vector<int> alphas;
        // The size check above is an EXPECT, which does not stop the function, so the loop limits
        // itself to the batches that exist and to the two known looks.
        for (std::size_t l = 0; l < std::min<std::size_t>(batches.size(), 2); ++l) {
            EXPECT_EQ(batches[l].quads.size(), 6u);
            EXPECT_EQ(batches[l].blend, looks[l].blend);
            for (const BatchQuad& q : batches[l].quads) {
                EXPECT_FLOAT_EQ(q.w, looks[l].w);
                EXPECT_EQ(q.r, looks[l].r);
                EXPECT_EQ(q.b, looks[l].b);
                // All quads of a batch must share one alpha, so the first quad's value can stand
                // for the batch.
                EXPECT_EQ(q.a, batches[l].quads.front().a);
            }
            alphas.push_back(batches[l].quads.front().a);
        }
        return alphas;
    };
    EXPECT_EQ(drawnAlphas(1.0f), (std::vector<int>{255, 255}));
    const auto half = drawnAlphas(0.5f);
    ASSERT_EQ(half.size(), 2u);
    // Half of 255 is 127.5, so both 127 and 128 are accepted, whichever way it is rounded.
    EXPECT_NEAR(half[0], 128, 1);
    EXPECT_EQ(half[1], 255);
    EXPECT_EQ(drawnAlphas(1.0f), (std::vector<int>{255, 255}));         // and back again
    EXPECT_EQ(drawnAlphas(std::nanf("")), (std::vector<int>{0, 255}));  // a broken alpha shows nothing
}

// Each emitter option draws its own turn and frame: a steady rotation, a
// random one, a spin (drawn where it was a step ago at tween 0), a turn along
// the motion, and random starting frames.
TEST_F(KitFixture, DrawnTurnAndFrameFollowTheEmittersOptions) {
    // One emitter option with the limits its quads must keep. The two "differ" flags also catch a
    // random option that gives every particle the same value, which the limits alone would let
    // through.
    struct Case {
        const char* options;
        float tween;
        float minTurn, maxTurn;  // every quad's rotation within
        bool turnsDiffer;
        int minFrame, maxFrame;
        bool framesDiffer;
    };
    // "rotation 30 20" means 30 with up to 20 either way, so 10 to 50. "frames 0 2" is a first
    // frame and a count, so frames 0 and 1. The aligned case turns to 90, the angle its particles
    // travel at.
    const Case cases[] = {
        {"  rotation 30\n", 0.5f, 30, 30, false, 0, 0, false},
        {"  rotation 30 20\n", 0.5f, 10, 50, true, 0, 0, false},
        {"  spin 90\n", 0.0f, 0, 0, false, 0, 0, false},
        {"  spin 90\n", 1.0f, 3, 3, false, 0, 0, false},  // 90 degrees a second, one step of 1/30 s
        {"  speed 30\n  angle 90\n  rotation align\n", 0.5f, 90, 90, false, 0, 0, false},
        {"  frames 0 2\n  animate random\n", 0.5f, 0, 0, false, 0, 1, true},
    };
    TempDir dir;
    writeStrip(dir / "p.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // Every case defines an effect named E, so each one gets its own library and manager and
        // nothing carries over from the case before.
        tlEffectsLibrary caseLib;
        caseLib.Parse(std::string("effect E\n emitter\n  image p.png 4 4\n  burst 16\n  life 100000\n") + c.options +
                          " end\nend\n",
                      "t.eff", log);
        RecordingGraphics g;
        caseLib.LoadImages(g, dir.path());
        tlParticleManager pm(100, random);
        // The copy is handed over as a temporary; the manager's list of shared pointers keeps it
        // alive until the draw.
        pm.AddEffect(tlParticleManager::CopyEffect(caseLib.GetEffect("E")));
        pm.Update();
        pm.DrawParticles(g, c.tween);
        const auto batches = g.callsOf(DrawCall::Kind::Batch);
        ASSERT_EQ(batches.size(), 1u);
        const auto& quads = batches[0].quads;
        ASSERT_EQ(quads.size(), 16u);
        bool turnsDiffer = false, framesDiffer = false;
        for (const BatchQuad& q : quads) {
            EXPECT_GE(q.rotation, c.minTurn - 1e-3f);
            EXPECT_LE(q.rotation, c.maxTurn + 1e-3f);
            EXPECT_GE(q.frame, c.minFrame);
            EXPECT_LE(q.frame, c.maxFrame);
            // Comparing with the first quad is enough: if no quad differs from it, all 16 are
            // equal.
            turnsDiffer = turnsDiffer || q.rotation != quads.front().rotation;
            framesDiffer = framesDiffer || q.frame != quads.front().frame;
        }
        EXPECT_EQ(turnsDiffer, c.turnsDiffer);
        EXPECT_EQ(framesDiffer, c.framesDiffer);
    }
}

// A step lasts 1000 / 30 = 33.3 ms. After 10 ms none is due; after 50 ms one is due and 16.7 ms
// remain, which is half of the next step.
TEST_F(KitFixture, TweenerStepsAtThirtyPerSecondAndCapsAStall) {
    VirtualClock clock(1000);
    tTweener t(clock, 30);
    clock.advance(10);
    t.Update();
    EXPECT_EQ(t.FrameTicks(), 0);
    clock.advance(40);  // one step (33.3 ms) and half of the next
    t.Update();
    EXPECT_EQ(t.FrameTicks(), 1);
    // Takes the due step off the time owed. Tween is read only after this, when just the
    // unfinished part of a step is left.
    t.frameTickLoop();
    EXPECT_NEAR(t.Tween(), 0.5f, 0.01f);
    clock.advance(60000);  // a long stall does not replay a minute of steps
    // 60000 ms would be about 1800 steps. The timer allows 5 at most (kMaxCatchUp) and gives up
    // the rest of the stall.
    t.Update();
    EXPECT_LE(t.FrameTicks(), 5);
}

// The engine over a library file in a game directory.
struct EngineFixture : ::testing::Test {
    TempDir dir;
    Log log;
    VirtualClock clock{1000};
    Random random{3};
    RecordingGraphics g;

    // Writes the picture and the library where the engine looks for them and then creates it from
    // the game folder, so tests go through the real loading path. The result is null if the engine
    // refuses to start.
    std::unique_ptr<ParticleEngine> make(const std::string& library) {
        writeStrip(dir / "data/effects/p.png");
        writeText(dir / "data/effects/qmr.eff", library);
        return ParticleEngine::Create(g, clock, random, log, dir.path());
    }
    // The name is put in quotes so that names with spaces can be used. The picture path is
    // relative to the game folder and matches the strip that make() writes.
    static std::string effect(const std::string& name) {
        return "effect \"" + name + "\"\n emitter\n  image data/effects/p.png 4 4\n  rate 30\n  life 5000\n end\nend\n";
    }
};

// No library, or something that is not a file where it should be: no
// engine, and the log says why.
TEST_F(EngineFixture, MissingLibraryMeansNoEngineAndALogLine) {
    const fs::path file = dir / "data/effects/qmr.eff";
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"missing", [] {}},
        {"a folder", [&] { fs::create_directories(file); }},
        {"a pipe",
         [&] {
             fs::create_directories(file.parent_path());
             // A plain open of a pipe for reading waits until someone writes to it. Nobody does
             // here, so the engine must recognise that this is not a regular file or the test
             // hangs.
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         }},
        {"the endless device",
         [&] {
             fs::create_directories(file.parent_path());
             // Reading /dev/zero never reaches an end, so a loader that reads until the end would
             // never return. The link also shows that the check must look at what the link points
             // to.
             fs::create_symlink("/dev/zero", file);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Clears what the previous case left at this path. The error code form does not throw.
        fs::remove_all(dir / "data", ec);
        c.make();
        // The expected line is the same in every case, so the earlier ones must be cleared or an
        // old line would satisfy the check.
        log.clearRecent();
        EXPECT_EQ(ParticleEngine::Create(g, clock, random, log, dir.path()), nullptr);
        EXPECT_TRUE(
            log.saw("log: ParticleEngine - no effects library: " + file.string() + " is missing or not a file"));
        EXPECT_FALSE(log.saw("ParticleEngine - Started"));
    }
}

// Callers ask by request name and the engine translates it to a library name: "Rain1" gives the
// effect "Rain" and "CloudArea" gives "Cloud area". A library name that is not also a request name
// is refused, even though the effect exists.
TEST_F(EngineFixture, RequestNamesMapToLibraryEffects) {
    auto engine = make(effect("Rain") + effect("Night Flies") + effect("pick") + effect("Cloud area"));
    ASSERT_TRUE(engine);
    EXPECT_TRUE(log.saw("ParticleEngine - Started"));
    EXPECT_EQ(engine->CreateParticle("Rain"), nullptr);
    EXPECT_TRUE(log.saw("CreateParticle - no effect is requested as \"Rain\""));  // never silent
    EXPECT_EQ(engine->CreateParticle("Night Flies"), nullptr);
    EXPECT_EQ(engine->CreateParticle("explosion"), nullptr);  // in the table, not in this library
    auto rain = engine->CreateParticle("Rain1");
    ASSERT_TRUE(rain);
    EXPECT_EQ(rain->name(), "Rain");
    ASSERT_TRUE(engine->CreateParticle("nightFlies"));
    ASSERT_TRUE(engine->CreateParticle("CloudArea"));
    auto pick = engine->CreateParticle("pick");
    ASSERT_TRUE(pick);
    // A new effect starts at -100, -100, off the screen, until the caller places it.
    EXPECT_FLOAT_EQ(pick->x(), -100);
    EXPECT_FLOAT_EQ(pick->y(), -100);
    EXPECT_TRUE(log.saw("CreateParticle Rain1"));
}

// destroy() only sets a flag on the glint. The engine takes it out of both the glint list and the
// manager at its next Update, so neither list may be expected to shrink before that.
TEST_F(EngineFixture, GlintsAreListedUntilDestroyed) {
    auto engine = make(effect("ho"));
    ASSERT_TRUE(engine);
    auto glint = engine->CreateHoEffect(300, 400, 120);
    ASSERT_TRUE(glint);
    EXPECT_FLOAT_EQ(glint->areaW(), 120);
    EXPECT_FLOAT_EQ(glint->areaH(), 50);
    EXPECT_FLOAT_EQ(glint->amount(), 0.5f);
    EXPECT_EQ(engine->hoList().size(), 1u);
    glint->destroy();  // what the level unload does to every hotspot's glint
    // 100 ms is about three steps of 1/30 s, so the Update that follows has steps to run.
    clock.advance(100);
    engine->Update(1.0f);
    EXPECT_TRUE(engine->hoList().empty());
    EXPECT_EQ(engine->manager().GetEffects().size(), 0u);
}

TEST_F(EngineFixture, SceneFadeScalesEveryEffectsAlpha) {
    auto engine = make(effect("Misty") + effect("ho"));
    ASSERT_TRUE(engine);
    auto mist = engine->CreateParticle("Misty");
    auto glint = engine->CreateHoEffect(600, 300, 100);
    glint->SetEffectAlpha(0.8f);
    // Gives the effects time to throw particles, so there is something to draw. Faded particles
    // still arrive as batches with alpha 0, and the check that batches exist keeps the loop below
    // from passing on nothing.
    clock.advance(500);
    engine->Update(0.0f);
    g.calls.clear();
    engine->Render(g);
    auto batches = g.callsOf(DrawCall::Kind::Batch);
    ASSERT_FALSE(batches.empty());
    for (const auto& b : batches)
        for (const BatchQuad& q : b.quads) EXPECT_EQ(q.a, 0);
    clock.advance(100);
    engine->Update(1.0f);
    EXPECT_FLOAT_EQ(glint->drawnAlpha(), 0.8f);  // the caller's alpha survives the fade
    EXPECT_FLOAT_EQ(mist->drawnAlpha(), 1.0f);
}

}  // namespace
}  // namespace qm
