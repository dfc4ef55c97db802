/*
 * Drives level loading from XML text on disk to the finished scene. Tests write pictures and a
 * .mfl file, call load, which posts a request to the scheduler, and the fade then runs tick by
 * tick until the level has been swapped and the overlay is gone. Results are read from the shared
 * scene lists, the log, the fake progress record and a journal of hook calls. Files have to exist
 * before load runs, and loops over several cases clear the recent log first, so that one round's
 * report cannot satisfy the next.
 */
#include "scene/level_data.h"

#include "scene/level_reader.h"
#include "scene/tests/scene_fixture.h"

namespace qm {
namespace {

using testing::SceneFixture;
namespace fs = std::filesystem;

// Adds one stock picture and a journal of level hooks to the scene fixture. All three hooks write
// into the same vector, so a test can check their order as well as their arguments.
class LevelDataTest : public SceneFixture {
protected:
    LevelDataTest() {
        // Written before any test body runs, because nearly every level here names a.png. A fully
        // opaque picture needs no thought about transparent pixels.
        writeOpaquePng("a.png", 20, 10);
        hooks();
    }
    // Entries are flat strings, so a whole switch compares as one list: going from H0 to H5 gives
    // "leave:H0>H5", and entering H5 with parameter 3 gives "enter:H5:3".
    void hooks() {
        levels.hooks.OnLevelLeaving = [this](const std::string& o, const std::string& n) {
            calls.push_back("leave:" + o + ">" + n);
        };
        levels.hooks.OnLevelEntered = [this](const std::string& s, const std::string& p) {
            calls.push_back("enter:" + s + ":" + p);
        };
        levels.hooks.PlayFootsteps = [this](const std::string& o, const std::string& n) {
            calls.push_back("steps:" + o + ">" + n);
        };
    }
    // Names come out in list order, so comparing the result checks the sorting and not just the
    // contents.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& s : lists.sceneObjects) out.push_back(s->name);
        return out;
    }
    std::vector<std::string> calls;
};

TEST_F(LevelDataTest, SpritesAreReadTypedAndSortedBackToFront) {
    // The layers in file order are 1, 100, 50 and 50, with an unknown element in between that has
    // to be skipped without disturbing its neighbours.
    writeLevel("H1", levelXml(spriteXml("front", "a.png", 1, "Sprite") + spriteXml("back", "a.png", 100, "Sprite") +
                              "<Unknown name=\"x\"/>" + spriteXml("mid1", "a.png", 50, "Sprite") +
                              spriteXml("mid2", "a.png", 50, "Sprite", "10.5 20", "30 40")));
    load("LOAD:H1");
    // A higher layer lies further back and comes first. The two sprites on layer 50 keep their
    // file order, so the sort must be stable.
    EXPECT_EQ(names(), (std::vector<std::string>{"back", "mid1", "mid2", "front"}));
    const auto mid2 = lists.findSprite("mid2");
    EXPECT_FLOAT_EQ(mid2->position.x, 10.5f);
    EXPECT_FLOAT_EQ(mid2->size.y, 40);
    EXPECT_EQ(mid2->layer, 50);
    EXPECT_TRUE(mid2->image);
    // Identities count on from 1000; one registry entry per sprite, in file order.
    ASSERT_EQ(lists.eventObjects.size(), 4u);
    EXPECT_EQ(lists.eventObjects[0].id, 1001);
    // "front" is first in the file and so holds the first registry entry, though it is last in the
    // sorted scene list. The registry does not follow drawing order.
    EXPECT_EQ(lists.eventObjects[0].BO, lists.findSprite("front").get());
    // The sprites take 1001 front, 1002 back, 1003 mid1 and 1004 mid2. The unknown element between
    // them uses up no number.
    EXPECT_EQ(mid2->uID, 1004);
    EXPECT_EQ(mid2->useMouseEvents, 1);
    // The record has no element for this field or the next, so the loader sets both. No scene pass
    // has been drawn yet, which is why toInitialize still stands at 1.
    EXPECT_EQ(mid2->useEvent, 1);
    EXPECT_EQ(mid2->toInitialize, 1);
    EXPECT_EQ(lists.curScene.sname, "H1");
    EXPECT_EQ(levels.levelLoaded, 1);
    EXPECT_EQ(levels.toStartGame, 1);
}

// Sprites naming the same file share its decoded picture: 1,024 sprites of
// 16 pictures load with every picture shown under a budget that holds the 16
// pictures but not one copy per sprite, and hit tests read the shared pixels.
TEST_F(LevelDataTest, SpritesNamingOnePictureShareItsDecodedPixels) {
    constexpr int kPictures = 16, kSprites = 1024, kSide = 64;
    // Four bytes a pixel: 64 * 64 * 4 = 16,384 bytes. Sixteen pictures take 262,144 bytes, while
    // one copy for each of the 1,024 sprites would take 16,777,216.
    const std::size_t onePicture = kSide * kSide * 4;
    std::string records;
    for (int p = 0; p < kPictures; ++p)
        writePng("many/p" + std::to_string(p) + ".png", kSide, kSide, [p](int x, int) { return x >= p; });
    // The modulo spreads the sprites evenly, 64 to each picture: s5, s21 and s37 all name p5. The
    // x positions run from 40 to 1039.
    for (int i = 0; i < kSprites; ++i)
        records += spriteXml("s" + std::to_string(i), "many/p" + std::to_string(i % kPictures) + ".png", 10, "Sprite",
                             std::to_string(40 + i % 1000) + " 300", "64 64");
    writeLevel("MANY", levelXml(records));
    // The budget has to be set before the load, since pictures are decoded during it. Twice the
    // shared need is 524,288 bytes, room for 32 decoded pictures and far below 1,024.
    graphics.setPictureBudget(onePicture * kPictures * 2);
    load("LOAD:MANY");
    ASSERT_EQ(lists.sceneObjects.size(), static_cast<std::size_t>(kSprites));
    int shown = 0;
    for (const auto& s : lists.sceneObjects) shown += s->image != nullptr;
    EXPECT_EQ(shown, kSprites);
    // The bound is half the budget, so even a second copy of a single picture would fail here
    // although the budget would still allow it.
    EXPECT_LE(graphics.pictureBytesInUse(), onePicture * kPictures);
    EXPECT_FALSE(log.saw("Picture refused"));
    // Sprite s5 shows p5, transparent in its five left columns.
    const auto s5 = lists.findSprite("s5");
    ASSERT_TRUE(s5 && s5->image);
    // Columns 4 and 5 are the two sides of the edge, so being off by one column, or reading
    // another sprite's picture, fails one of the two checks.
    EXPECT_EQ(s5->image->alphaAt(0, 4, 10), 0);
    EXPECT_EQ(s5->image->alphaAt(0, 5, 10), 255);
}

TEST_F(LevelDataTest, ImageMapAndSequencesAreRead) {
    // Neither picture named here is written to disk, so the test looks at the parsed fields and
    // not at a decoded image. The record also leaves out elements such as useMouseEvents.
    writeLevel("H1", levelXml(R"(<Sprite name="curtain"><imageMapName>curtainMap</imageMapName>
      <frame>2</frame><class2>LO_Class:Candle</class2><class>Sprite</class><position>470 270</position>
      <size>100 130</size><rotation>12.5</rotation><enabled>1</enabled><visible>1</visible><layer>55</layer>
      <dynamicFields>Candle</dynamicFields>
      <imageName>first.png</imageName><cellCountX>6</cellCountX><cellCountY>1</cellCountY><cellWidth>100</cellWidth>
      <cellHeight>130</cellHeight><animSequence>0 1 2 3 4 5</animSequence><animated>1</animated>
      <blendColor>1.0 0.5 0.25 0.8</blendColor><multiSequence>1</multiSequence>
      <sequences>root:0:0:20 weak:1:2:8:0:1:0:1:0 bad</sequences><animationTime>12.9</animationTime>
      <animationCycle>1</animationCycle><randomStart>0</randomStart><startFrame>0</startFrame>
      <animationPingPong>0</animationPingPong><animationReverse>1</animationReverse><animDataName>anim2</animDataName>
      <frameCount>6</frameCount><imageName>H0/H0_curtain.png</imageName></Sprite>)"));
    load("LOAD:H1");
    ASSERT_EQ(lists.sceneObjects.size(), 1u);
    const Sprite& s = *lists.sceneObjects[0];
    EXPECT_EQ(s.imageMap.name, "curtainMap");
    EXPECT_EQ(s.imageMap.imageName, "H0/H0_curtain.png");  // the second imageName wins
    EXPECT_EQ(s.animDataName, "anim2");
    EXPECT_EQ(s.class2, "LO_Class:Candle");
    EXPECT_FLOAT_EQ(s.rotation, 12.5f);
    EXPECT_EQ(s.imageMap.cellWidth, 100);
    EXPECT_EQ(s.imageMap.frameCount, 6);
    // The file says 12.9: the fraction is cut off, not rounded up to 13.
    EXPECT_EQ(s.imageMap.animationTime, 12);
    EXPECT_EQ(s.imageMap.animationReverse, 1);
    EXPECT_EQ(s.imageMap.blendColor, "1.0 0.5 0.25 0.8");
    EXPECT_EQ(s.imageMap.multiSeqence, 1);
    ASSERT_EQ(s.imageMap.SEQUENCES.size(), 2u);  // "bad" has fewer than two parts
    // Parts are split at colons. In "root:0:0:20" the fourth part is the fps, and in
    // "weak:1:2:8:..." the third part, 2, is toFrame.
    EXPECT_EQ(s.imageMap.SEQUENCES[0].fps, 20);
    EXPECT_EQ(s.imageMap.SEQUENCES[0].animationCycle, 0);  // missing parts read as 0
    EXPECT_EQ(s.imageMap.SEQUENCES[1].name, "weak");
    EXPECT_EQ(s.imageMap.SEQUENCES[1].toFrame, 2);
    EXPECT_EQ(s.imageMap.SEQUENCES[1].animationCycle, 1);
    EXPECT_EQ(s.imageMap.SEQUENCES[1].animationPingPong, 1);
}

// A level's blend colour is read every frame: four words, each 0..1, any
// white space between them; a word missing or not a number reads as 1.
TEST(BlendColour, WordsAreReadAsTheLevelWroteThem) {
    // One colour text and the four channels it should give. The parser is called directly, so no
    // fixture or level file is needed.
    struct Case {
        const char* text;
        BlendColour want;
    };
    // A bad word falls back to 1 in its own place and does not shift the words after it: "x 0.5
    // nan 0.7" gives 1, 0.5, 1, 0.7. The word "nan" counts as no number, and a fifth word is
    // ignored.
    const Case cases[] = {
        {"1.0 0.5 0.25 0.8", {1.0f, 0.5f, 0.25f, 0.8f}}, {"  0.1\t0.2\n 0.3   0 ", {0.1f, 0.2f, 0.3f, 0.0f}},
        {"0.5 0.5", {0.5f, 0.5f, 1.0f, 1.0f}},           {"", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"x 0.5 nan 0.7", {1.0f, 0.5f, 1.0f, 0.7f}},     {"0.2 0.3 0.4 0.5 0.6", {0.2f, 0.3f, 0.4f, 0.5f}},
    };
    for (const Case& c : cases) {
        const BlendColour got = parseBlendColor(c.text);
        EXPECT_FLOAT_EQ(got.r, c.want.r) << c.text;
        EXPECT_FLOAT_EQ(got.g, c.want.g) << c.text;
        EXPECT_FLOAT_EQ(got.b, c.want.b) << c.text;
        EXPECT_FLOAT_EQ(got.a, c.want.a) << c.text;
    }
}

TEST_F(LevelDataTest, BadValuesAreReportedWithFileAndObject) {
    // The first sprite has one good and one bad word in its position; the second has digits
    // followed by a letter. Both are reported, yet neither record is dropped.
    writeLevel("H1", levelXml(spriteXml("lamp", "a.png", 7, "Sprite", "12 abc", "100 50", "<rotation>x</rotation>") +
                              R"(<Sprite name="odd"><layer>3z</layer><enabled>1</enabled></Sprite>)"));
    load("LOAD:H1");
    // The report gives the level file, the object, the field and the raw text, so the faulty
    // record can be found in the data.
    EXPECT_TRUE(log.saw("data/levels/H1.mfl: object \"lamp\" has a bad position value \"12 abc\""));
    EXPECT_TRUE(log.saw("object \"odd\" has a bad layer value \"3z\""));
    ASSERT_EQ(lists.sceneObjects.size(), 2u);
    EXPECT_EQ(lists.findSprite("odd")->layer, 3);    // read the lenient way
    EXPECT_EQ(lists.findSprite("odd")->visible, 0);  // missing elements read as 0
    // Words are read one by one: "12 abc" keeps the 12 for x, and the unreadable second word
    // becomes 0 for y.
    EXPECT_FLOAT_EQ(lists.findSprite("lamp")->position.x, 12);
    EXPECT_FLOAT_EQ(lists.findSprite("lamp")->position.y, 0);
}

// Numbers out of their field's range are reported and clamped where they are
// read, so the animation's interval arithmetic can never overflow.
TEST_F(LevelDataTest, NumbersOutOfRangeAreClampedWhereRead) {
    // 3e9 is above the largest 32-bit int, 2,147,483,647, and -2147483648 is the smallest, which
    // has no positive counterpart in an int. NaN and infinity have no nearest bound that makes
    // sense, so they are reported as bad values and read as 0 instead of being clamped.
    const struct {
        const char* value;
        int expected;
        const char* report;
    } cases[] = {
        {"3e9", 1000, "animationTime 3e+09 out of range; 1000 is used"},
        {"-2147483648", -1000, "animationTime -2.14748e+09 out of range; -1000 is used"},
        {"1e38", 1000, "out of range"},
        {"NaN", 0, "has a bad animationTime value \"NaN\""},
        {"-inf", 0, "has a bad animationTime value"},
    };
    // Gives every case its own level, N0 to N4, so no round reads a file written by another.
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string level = "N" + std::to_string(round++);
        // Layer, x position and cell width are also far out of range here, so several clamps are
        // checked on one record while animationTime varies from case to case.
        const std::string animated =
            std::string("<Sprite name=\"flame\"><imageMapName>flameMap</imageMapName>") +
            "<class>Sprite</class><enabled>1</enabled><visible>1</visible><layer>2000000000</layer>" +
            "<position>1e30 -7</position><imageName>a.png</imageName><cellCountX>1</cellCountX>" +
            "<cellWidth>99999999</cellWidth><animSequence>0 0</animSequence><animated>1</animated>" +
            "<animationCycle>1</animationCycle><animationTime>" + c.value + "</animationTime></Sprite>";
        writeLevel(level, levelXml(animated +
                                   "<Sprite name=\"seq\"><imageMapName>m</imageMapName><imageName>a.png</imageName>"
                                   "<cellCountX>1</cellCountX><animSequence>0 0</animSequence><animated>1</animated>"
                                   "<multiSequence>1</multiSequence><sequences>root:0:1:-2147483648:0:1</sequences>"
                                   "</Sprite>"));
        // The third case expects only the words "out of range", which the first two rounds have
        // already logged. Without the clear it would pass on their lines.
        log.clearRecent();
        load("LOAD:" + level);
        auto flame = lists.findSprite("flame");
        ASSERT_TRUE(flame);
        EXPECT_EQ(flame->imageMap.animationTime, c.expected);
        EXPECT_TRUE(log.saw(c.report));
        // Each field has a bound of its own: 1,000,000 for the layer and the position, 16,384 for
        // the cell width. The y of -7 is within range and comes through unchanged.
        EXPECT_EQ(flame->layer, 1000000);
        EXPECT_FLOAT_EQ(flame->position.x, 1e6f);
        EXPECT_FLOAT_EQ(flame->position.y, -7);
        EXPECT_EQ(flame->imageMap.cellWidth, 16384);
        auto seq = lists.findSprite("seq");
        ASSERT_TRUE(seq && seq->imageMap.SEQUENCES.size() == 1);
        // A number inside a sequence text goes through the same kind of check as one in its own
        // element, and is held to -1000 here.
        EXPECT_EQ(seq->imageMap.SEQUENCES[0].fps, -1000);
        EXPECT_TRUE(log.saw("object \"seq\" has fps -2.14748e+09 out of range"));
        // The animation runs on them without overflow (the sanitizer build
        // stops on any).
        for (int i = 0; i < 3; ++i) {
            // Each step moves time one past the bound of 1000 before both sprites update, so the
            // animation code really works with the clamped values.
            clock.advance(1001);
            flame->Update(env);
            seq->Update(env);
        }
    }
}

// A drawn size beyond the largest picture is read as that largest size, with
// a line naming the object: whatever is left the drawing layer refuses.
TEST_F(LevelDataTest, SizesBeyondTheLargestPictureAreBoundedWhereRead) {
    // The level is kept as a data file in the source tree and copied under a short name into the
    // temporary game directory, where the loader looks.
    const fs::path fixture = fs::path(QM_REPO_ROOT) / "scene/tests/data/size-beyond-any-canvas.mfl";
    fs::copy_file(fixture, gameDir / "data" / "levels" / "V.mfl");
    load("LOAD:V");
    const auto vast = lists.findSprite("vast"), flat = lists.findSprite("flat");
    ASSERT_TRUE(vast && flat);
    EXPECT_FLOAT_EQ(vast->size.x, 16384);
    EXPECT_FLOAT_EQ(vast->size.y, 16384);
    // A negative size keeps its sign and is bounded by magnitude: -1e+06 becomes -16384, not 0 or
    // 16384.
    EXPECT_FLOAT_EQ(flat->size.x, -16384);
    EXPECT_FLOAT_EQ(flat->size.y, 16384);
    EXPECT_TRUE(log.saw("object \"vast\" has size 40000 out of range; 16384 is used"));
    EXPECT_TRUE(log.saw("object \"flat\" has size -1e+06 out of range; -16384 is used"));
}

// A level the XML reader refuses for its depth alone is logged as such, not
// as a file that is not well formed.
TEST_F(LevelDataTest, ALevelNestedTooDeeplyIsReportedAsSuch) {
    fs::copy_file(fs::path(QM_REPO_ROOT) / "scene/tests/data/nested-too-deep.mfl",
                  gameDir / "data" / "levels" / "D.mfl");
    load("LOAD:D");
    EXPECT_TRUE(lists.sceneObjects.empty());
    // The full path is part of the expected text. The two checks below keep this report apart from
    // those for malformed and absent files.
    EXPECT_TRUE(log.saw("Level file does not parse: " + (gameDir / "data" / "levels" / "D.mfl").string() +
                        " (elements nested too deeply"));
    EXPECT_FALSE(log.saw("not well-formed"));
    EXPECT_FALSE(log.saw("Can't find level file"));
}

// Records a scene cannot work with are named in the log; the level loads
// all the same.
TEST_F(LevelDataTest, ObjectsWithoutNamesRepeatedNamesAndNoObjectsAreReported) {
    // Each case names a data file, the reports it must produce and fragments that must not turn
    // up, so that a report about a harmless object fails too.
    const struct {
        const char* file;
        std::vector<std::string> reports;
        std::vector<std::string> notReported;
    } cases[] = {
        {"names-repeated.mfl",
         {"2 Sprite objects are named \"lamp\"; only the first answers to the name",
          "3 SceneObject objects are named \"door\""},
         {"named \"Boot\""}},
        {"objects-without-names.mfl",
         {"object 2 (a Sprite) has no name", "object 3 (a SceneObject) has no name"},
         {"\"bg\""}},
        {"no-objects.mfl", {"the level has no objects"}, {}},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The copies are named R0, R1 and R2, and that name is also what curScene must hold
        // afterwards, even for the level with no objects.
        const std::string level = "R" + std::to_string(round++);
        const fs::path path = gameDir / "data" / "levels" / (level + ".mfl");
        fs::copy_file(fs::path(QM_REPO_ROOT) / "scene/tests/data" / c.file, path);
        log.clearRecent();
        load("LOAD:" + level);
        EXPECT_EQ(lists.curScene.name, level);
        // Reports must carry the channel prefix and the path of the copied file. The fragments in
        // the next loop are looked up alone, so they fail wherever in the log they appear.
        for (const std::string& r : c.reports) EXPECT_TRUE(log.saw("log: Level file " + path.string() + ": " + r)) << r;
        for (const std::string& r : c.notReported) EXPECT_FALSE(log.saw(r)) << r;
    }
}

TEST_F(LevelDataTest, MissingEmptyOrMalformedFileGivesAnEmptySceneAndTheSwitchCompletes) {
    writeLevel("H1", levelXml(spriteXml("s", "a.png", 1, "Sprite")));
    writeLevel("Empty", "");
    // The Sprite element is never closed, so the text is not well-formed XML. The next level
    // declares an entity of its own and must be turned down as well.
    writeLevel("Broken", "<file><Sprite name=\"x\"><layer>1</layer></file>");
    writeLevel("Entity", "<?xml version=\"1.0\"?><!DOCTYPE file [<!ENTITY e \"boom\">]><file>&e;</file>");
    // Names with a path in them count as not found: "../levels/H1" is refused although, followed
    // literally, it would lead to the H1.mfl written above.
    const struct {
        const char* level;
        bool there;  // a file that does not parse, rather than none
    } cases[] = {{"Missing", false}, {"Empty", true},         {"Broken", true},
                 {"Entity", true},   {"../levels/H1", false}, {"/etc/passwd", false}};
    std::string last = "H1";
    for (const auto& [level, there] : cases) {
        SCOPED_TRACE(level);
        // A good level goes first in each round, so that the empty lists checked later show the
        // old scene was cleared and not that nothing was ever loaded.
        load(std::string("LOAD:") + last);
        ASSERT_FALSE(lists.sceneObjects.empty());
        log.clearRecent();
        load(std::string("LOAD:") + level);
        // A failed load must not leave the fade half way: the overlay has to come down again, or
        // the screen would stay dark.
        EXPECT_EQ(levels.fadeActive, 0);
        EXPECT_EQ(levels.fadeAlpha, 0.0f);
        EXPECT_TRUE(lists.sceneObjects.empty());
        EXPECT_TRUE(lists.eventObjects.empty());
        // Exactly one of the two reports appears for each case, depending on whether there is a
        // file to parse. The console line further down comes with both.
        EXPECT_EQ(log.saw("log: Error - Can't find level file :"), !there);
        EXPECT_EQ(log.saw("log: Error - Level file does not parse: "), there);
        EXPECT_TRUE(log.saw("console: Error - Can't Load Level "));
        // The requested name becomes current even when nothing could be loaded for it.
        EXPECT_EQ(lists.curScene.name, level);
    }
}

TEST_F(LevelDataTest, FadeRisesSwitchesAndFallsIn9FramesEachAt30Fps) {
    writeLevel("meni", levelXml(spriteXml("bg", "a.png", 100, "Sprite")));
    frame.speedFactor = 2;  // 30 frames per second
    events.AddEvent(LOAD_WINDOW_EVENT, "LOAD:meni", 0);
    clock.advance(30);
    events.Update();
    EXPECT_EQ(levels.fadeActive, 1);
    // With steps of 0.12, eight steps reach 0.96 and the ninth passes 1, which is where the count
    // of nine frames comes from.
    EXPECT_NEAR(levels.fadeStep, 0.12f, 1e-6);
    EXPECT_TRUE(log.saw("debug: startFadeEff"));
    int rising = 1;  // startFadeEff made the first step
    while (levels.fadePhase == 1) {
        clock.advance(33);
        // Ticks are made by hand here instead of through load, so the test can stop between the
        // phases and count each of them.
        levels.UpdateSceneFade(lists.curScene.nLevel);
        ++rising;
    }
    EXPECT_EQ(rising, 9);
    EXPECT_TRUE(lists.sceneObjects.empty());  // phase 2 runs on the next tick
    clock.advance(33);
    levels.UpdateSceneFade(lists.curScene.nLevel);
    EXPECT_EQ(lists.sceneObjects.size(), 1u);
    EXPECT_EQ(levels.fadePhase, 3);
    // Counts only the falling half, since the tick that loaded the level has already been made
    // above.
    EXPECT_EQ(runSwitch(), 9);
    // The overlay is drawn in the dark colour over the whole canvas.
    const auto rects = graphics.callsOf(DrawCall::Kind::Rect);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0].w, 1200);
    EXPECT_EQ(rects[0].h, 750);
    EXPECT_EQ(rects[0].colour.b, 15);
    // The alpha must be back at 1 after the overlay, or whatever is drawn next would come out
    // faded.
    EXPECT_EQ(graphics.alpha(), 1.0f);
}

TEST_F(LevelDataTest, RequestsWithParameterMarkersAndVariants) {
    for (const char* l : {"H2-1", "H2-2", "H5", "H18w", "H9"}) writeLevel(l, levelXml(""));
    // H9 is the one level here with a class of its own; the others get the default of the fake
    // record.
    progress.classes["H9"] = "HiddenScene";
    load("LOAD:H5");
    EXPECT_EQ(lists.curScene.param, "");
    // The order matters: footsteps first, then leaving, then entering. On the first load there is
    // no old scene, so its name is empty.
    EXPECT_EQ(calls, (std::vector<std::string>{"steps:>H5", "leave:>H5", "enter:H5:"}));
    calls.clear();
    load("LOAD:H5:3");  // a parameter: no footsteps
    EXPECT_EQ(lists.curScene.param, "3");
    // Asking for the current level again is still a full switch, with both the leave and the enter
    // hook.
    EXPECT_EQ(calls, (std::vector<std::string>{"leave:H5>H5", "enter:H5:3"}));
    load("LOAD:H2-1;txtON");
    EXPECT_EQ(lists.curScene.name, "H2-1");
    // The marker after the semicolon is cut from the name and does not end up as the parameter,
    // which follows a colon.
    EXPECT_EQ(lists.curScene.param, "");
    progress.completed = {"H2-1"};
    load("LOAD:H9;txt");
    EXPECT_EQ(lists.curScene.name, "H9");
    EXPECT_EQ(lists.curScene.inventoryMode, 1);
    load("LOAD:H2-1");
    // H2-1 is now recorded as completed, so the same request that gave H2-1 before leads to H2-2.
    EXPECT_EQ(lists.curScene.name, "H2-2");
    calls.clear();
    // An unknown verb, a request without a level and one with too many parts are each dropped
    // before any hook runs.
    load("BOGUS:H5");
    load("LOAD");
    load("LOAD:a:b:c");
    EXPECT_TRUE(calls.empty());
    // Progress is saved at every switch and the level's record made current.
    EXPECT_EQ(progress.calls.back(), "getLevel:H2-2");
    // The five switches are H5, H5 with a parameter, H2-1, H9 and H2-2. The three dropped requests
    // save nothing.
    EXPECT_EQ(std::count(progress.calls.begin(), progress.calls.end(), "SaveData"), 5);
}

TEST_F(LevelDataTest, CloseUpsPuzzlesAndMenusKeepTheRoomAsBackScene) {
    constexpr std::string_view kMenuScreens[] = {"meni"};
    // Which levels count as menus is handed in from outside, and it has to be set before the first
    // load.
    levels.menuScenes = kMenuScreens;
    for (const char* l : {"H0", "H18w", "W2", "P2", "H9", "meni", "H5"}) writeLevel(l, levelXml(""));
    progress.classes["H9"] = "HiddenScene";
    load("LOAD:meni");
    EXPECT_EQ(vars.getString("curSceneBack"), "");  // nothing on screen before the menu
    load("LOAD:H0");
    const char* trips[] = {"H18w", "W2", "P2", "H9", "meni"};
    for (const char* closeUp : trips) {
        SCOPED_TRACE(closeUp);
        load(std::string("LOAD:") + closeUp);
        // Each trip starts from H0, so back must name H0 in the close-up and again after the
        // return. Otherwise the way out would lead to the wrong place.
        EXPECT_EQ(lists.curScene.back, "H0");
        load("LOAD:H0");
        EXPECT_EQ(lists.curScene.back, "H0");
    }
    load("LOAD:H5");
    load("LOAD:W2");
    // H5 is an ordinary room, so entering it replaced H0 as the back scene, and W2 then leaves H5
    // in place.
    EXPECT_EQ(lists.curScene.back, "H5");
    EXPECT_EQ(vars.getString("curSceneBack"), "H5");
}

TEST_F(LevelDataTest, HotspotRecordsAreKeptAndRegistered) {
    // The level file says the door is locked, while the saved value is 0. The finished entry below
    // is keyed by the door's code, not by its name.
    progress.so["door"] = 0;
    progress.finished["1001"] = 1;
    std::vector<std::string> glows;
    levels.hooks.CreateOpenSceneGlow = [&](SceneObject& h) { glows.push_back(h.name); };
    // The door's corners are given lower right first, and its dynamic fields run over a line
    // break, so both have to be put in order by the loader.
    writeLevel("H0", levelXml(R"(<SceneObject name="door"><HandCursor>2</HandCursor>
        <position0>700 600</position0><position1>500 300</position1><class>Navigation</class><locked>1</locked>
        <sparkle>1</sparkle><dynamicFields>Arrow_Up 1001 1001:Unlock
H5:enter</dynamicFields></SceneObject>
        <SceneObject name="shed"><position0>800 400</position0><position1>900 520</position1><class>OpenScene</class>
        <locked>1</locked><dynamicFields>Null H9-Lock</dynamicFields></SceneObject>)" +
                              spriteXml("bg", "a.png", 100, "Sprite")));
    load("LOAD:H0");
    ASSERT_EQ(lists.sceneHotspots.size(), 2u);
    const SceneObject& door = *lists.sceneHotspots[0];
    EXPECT_EQ(door.arrow, "Arrow_Up");
    EXPECT_EQ(door.code, "1001");
    // The first word is the arrow and the second the code. The remaining words are joined with
    // semicolons, the line break counting as a separator like a space.
    EXPECT_EQ(door.extraFields, "1001:Unlock;H5:enter");
    EXPECT_EQ(door.locked, 0);  // the saved lock wins
    EXPECT_EQ(door.finished, 1);
    EXPECT_EQ(door.handCursor, 2);
    EXPECT_EQ(door.sparkleOn, 1);
    // The corners 700 600 and 500 300 are sorted on each axis, so that x0 <= x1 and y0 <= y1 hold.
    EXPECT_EQ(door.x0, 500);
    EXPECT_EQ(door.y0, 300);
    EXPECT_EQ(door.x1, 700);
    EXPECT_EQ(door.y1, 600);
    const SceneObject& shed = *lists.sceneHotspots[1];
    EXPECT_EQ(shed.arrow, "Null");
    EXPECT_EQ(shed.code, "H9-Lock");
    // The progress record knows nothing of the shed, so the lock written in the file stands.
    EXPECT_EQ(shed.locked, 1);
    // Two hotspots and one sprite share a single registry, in file order, so index 1 is the shed.
    ASSERT_EQ(lists.eventObjects.size(), 3u);
    EXPECT_EQ(lists.eventObjects[1].code, "H9-Lock");
    EXPECT_EQ(lists.eventObjects[1].SO, lists.sceneHotspots[1].get());
    EXPECT_EQ(glows, (std::vector<std::string>{"shed", "shed"}));  // at load and again at the switch

    // A code event for the shed reaches it through the registry.
    std::vector<std::string> reached;
    events.hooks.Process_SceneObject_Event = [&](HotspotReceiver& h, int, const std::string& a, const std::string&) {
        // The hook receives the base type; the cast relies on the registry entry pointing at a
        // SceneObject, as checked above.
        reached.push_back(static_cast<SceneObject&>(h).name + ":" + a);
    };
    events.AddCodeEvent("H9-Lock", "Unlock", 0);
    clock.advance(30);
    events.Update();
    EXPECT_EQ(reached, (std::vector<std::string>{"shed:Unlock"}));
}

TEST_F(LevelDataTest, HotspotClassesAreReadOnceAndAnyOtherIsReportedAsUnknown) {
    struct Case {
        const char* text;  // the <class> element's text; null: no element
        HotspotClass read;
    };
    // Matching is by exact case: "Standard" is known and "standard" is not. The null text stands
    // for a record with no class element at all.
    const Case cases[] = {{"Navigation", HotspotClass::Navigation}, {"OpenScene", HotspotClass::OpenScene},
                          {"OpenWindow", HotspotClass::OpenWindow}, {"Standard", HotspotClass::Standard},
                          {"standard", HotspotClass::Unknown},      {"Door", HotspotClass::Unknown},
                          {nullptr, HotspotClass::Unknown}};
    std::string records;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        records += "<SceneObject name=\"h" + std::to_string(i) +
                   "\"><position0>0 0</position0><position1>9 9</position1>" +
                   (cases[i].text ? std::string("<class>") + cases[i].text + "</class>" : std::string()) +
                   "<locked>0</locked></SceneObject>";
    writeLevel("H0", levelXml(records + spriteXml("bg", "a.png", 100, "Sprite")));
    load("LOAD:H0");
    ASSERT_EQ(lists.sceneHotspots.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text ? c.text : "(no class)");
        const std::string name = "h" + std::to_string(i);
        EXPECT_EQ(lists.sceneHotspots[i]->class_, c.read);
        // A record without a class element is reported too, with nothing between the quotes.
        const bool reported = log.saw("object \"" + name + "\" has an unknown hotspot class \"" +
                                      std::string(c.text ? c.text : "") + "\"");
        EXPECT_EQ(reported, c.read == HotspotClass::Unknown);
        // Class events find a hotspot by the name its level file gives the class.
        EXPECT_EQ(lists.eventObjects[i].class_, c.read == HotspotClass::Unknown ? "" : c.text);
    }
}

TEST_F(LevelDataTest, ThousandSwitchesLeaveNothingBehind) {
    // Behaviours hold a pointer to this counter and change it when they are destroyed, so none may
    // outlive the test body. The last level loaded, B, creates none.
    int alive = 0;
    registerFake("Beetle", nullptr, &alive);
    std::vector<std::shared_ptr<void>> nothing;
    writeLevel("A", levelXml(spriteXml("a1", "a.png", 5, "Beetle") + spriteXml("a2", "a.png", 3, "IO_Class") +
                             "<SceneObject name=\"h\"><position0>0 0</position0><position1>10 10</position1>"
                             "<class>Standard</class><locked>1</locked><dynamicFields>Null 77</dynamicFields>"
                             "</SceneObject>"));
    writeLevel("B", levelXml(spriteXml("b1", "a.png", 5, "Sprite")));
    // Weak pointers watch the first sprite and its picture without keeping them alive.
    std::weak_ptr<Sprite> firstSprite;
    std::weak_ptr<Image> firstImage;
    std::size_t parkedAfterWarmUp = 0;
    for (int i = 0; i < 1000; ++i) {
        load(i % 2 ? "LOAD:B" : "LOAD:A");
        frame.mouseX = 5;
        pass.Draw();  // the first-frame re-initialisation reloads pictures and behaviours
        // The recorded draw calls would otherwise pile up over a thousand rounds.
        graphics.calls.clear();
        if (i == 0) {
            firstSprite = lists.sceneObjects.front();
            firstImage = lists.sceneObjects.front()->image;
            events.AddCodeEvent("77", "Unlock", 0);  // parks only while B is loaded
        }
        // Taken after one full trip from A to B and back. The later comparison then shows that the
        // number of parked events does not grow with further switches.
        if (i == 2) parkedAfterWarmUp = events.parkedCodeEvents().size();
        log.clearRecent();
    }
    EXPECT_TRUE(firstSprite.expired());
    EXPECT_TRUE(firstImage.expired());
    EXPECT_EQ(alive, 0);  // B has none: every behaviour of A was released
    EXPECT_EQ(lists.sceneObjects.size(), 1u);
    EXPECT_EQ(lists.eventObjects.size(), 1u);
    // The scene list is the only owner; a second count would mean that something else still holds
    // the sprite.
    EXPECT_EQ(lists.sceneObjects.front().use_count(), 1);
    EXPECT_TRUE(events.EVENT_LIST().empty());
    EXPECT_TRUE(events.RUN_EVENT_LIST().empty());
    EXPECT_EQ(events.parkedCodeEvents().size(), parkedAfterWarmUp);
    // The counter starts at 1000 and is not reset by a switch. A has three objects and B one, each
    // loaded 500 times: 1000 + 1500 + 500 = 3000.
    EXPECT_EQ(lists.objectCounter, 1000 + 500 * 3 + 500 * 1);
}

TEST_F(LevelDataTest, ASecondRequestDuringTheFadeRestartsItTowardTheNewLevel) {
    for (const char* l : {"H0", "H5"}) writeLevel(l, levelXml(""));
    events.AddEvent(LOAD_SCENE_EVENT, "LOAD:H0", 0);
    clock.advance(30);
    events.Update();
    clock.advance(33);
    levels.UpdateSceneFade(lists.curScene.nLevel);
    // Two rising steps have been made by now: one when the request was taken up and one in the
    // tick above.
    const float risen = levels.fadeAlpha;
    events.AddEvent(LOAD_SCENE_EVENT, "LOAD:H5", 0);
    clock.advance(30);
    events.Update();
    EXPECT_EQ(levels.fadePhase, 1);
    EXPECT_GT(levels.fadeAlpha, risen);  // rises on from where it was
    // Only one switch is run to its end, and it must land on the later request.
    runSwitch();
    EXPECT_EQ(lists.curScene.name, "H5");
}

}  // namespace
}  // namespace qm
