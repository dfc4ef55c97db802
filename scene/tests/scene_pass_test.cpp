/*
 * Runs the scene pass one frame at a time and checks what it draws, which events it queues and
 * which hooks it calls. Sprites enter the shared lists through add() or through a level written to
 * disk; clickAt() stores the mouse state in the frame and runs the pass. Results are read back
 * from the recorded draw calls, the event list and the log. Events and draw calls pile up within a
 * test, so several tests note a count or clear the calls before the step they judge.
 */
#include "scene/scene_pass.h"

#include "platform/input.h"
#include "platform/picture_cache.h"
#include "scene/tests/scene_fixture.h"

namespace qm {
namespace {

using testing::FakeBehaviour;
using testing::SceneFixture;

class ScenePassTest : public SceneFixture {
protected:
    ScenePassTest() {
        // 20 x 10: the left half transparent, the right half opaque.
        writePng("half.png", 20, 10, [](int x, int) { return x >= 10; });
        writeOpaquePng("a.png", 20, 10);
        levels.toStartGame = 1;
    }
    // A sprite of `image` at (600, 375) drawn 100 x 50.
    Sprite& add(const std::string& name, const std::string& image = "half.png", const std::string& cls = "Sprite") {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->class_ = cls;
        s->imageMapName = name;
        s->imageMap.imageName = image;
        s->position = {600, 375};
        s->size = {100, 50};
        s->useMouseEvents = 1;
        s->uID = lists.nextId();
        // Init reads the class, picture name and size, so these fields must be set before it.
        // Fields a test changes on the returned sprite afterwards, such as rotation, must be
        // picked up by the pass itself.
        s->Init(env);
        lists.sceneObjects.push_back(s);
        // The list's shared pointer keeps the sprite alive after this function returns; once a
        // test clears sceneObjects, the reference must not be used again.
        return *s;
    }
    // With hit = 0 the mouse only hovers, which also serves tests that just want one frame drawn.
    void clickAt(float x, float y, int hit = 1) {
        frame.mouseX = x;
        frame.mouseY = y;
        frame.mouseHit = hit;
        pass.Draw();
    }
    int mouseHitEvents() const {
        int n = 0;
        // Adds 1 for each matching event over the whole list, so clicks made earlier in the same
        // test are counted too.
        for (const auto& e : events.EVENT_LIST()) n += e.event_type == MOUSE_HIT_EVENT;
        return n;
    }
};

// Each click is taken back through the sprite's transform to a picture pixel. Plain: x 620 is 20
// right of the centre, 20 / 5 = 4 picture pixels, so column 10 + 4 = 14, opaque; x 560 gives 10 -
// 8 = 2, transparent. Turned, mirrored and doubled: (600, 300) is 75 above the centre, which the
// quarter turn makes -75 along the picture's x axis and the mirror +75; at scale 10 that is column
// 17.
TEST_F(ScenePassTest, TransparentPixelsAreNotHitsWhateverTheTransform) {
    const struct {
        const char* what;
        float rotation;
        int flipH, flipV;
        float aScale;
        Vec2 hit, miss;
    } cases[] = {
        {"plain", 0, 0, 0, 1, {620, 370}, {560, 370}},
        {"mirrored", 0, 1, 0, 1, {560, 370}, {620, 370}},
        {"turned 90 degrees", 90, 0, 0, 1, {600, 400}, {600, 340}},
        {"turned, mirrored and doubled", 90, 1, 0, 2, {600, 300}, {600, 420}},
        {"upside down and doubled", 0, 0, 1, 2, {660, 370}, {530, 370}},
        {"turned 45 degrees", 45, 0, 0, 1, {615, 390}, {585, 360}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lists.sceneObjects.clear();
        Sprite& s = add("target");
        s.rotation = c.rotation;
        s.flipHorizontal = c.flipH;
        s.flipVertical = c.flipV;
        s.aScale = c.aScale;
        // Events from earlier cases stay in the list, so each case compares with the count at its
        // own start.
        const int before = static_cast<int>(events.EVENT_LIST().size());
        clickAt(c.miss.x, c.miss.y);
        EXPECT_EQ(static_cast<int>(events.EVENT_LIST().size()), before);
        clickAt(c.hit.x, c.hit.y);
        // Must stop the test on failure, because back() on an empty list is undefined behaviour.
        ASSERT_EQ(static_cast<int>(events.EVENT_LIST().size()), before + 1);
        EXPECT_EQ(events.EVENT_LIST().back().event_type, MOUSE_HIT_EVENT);
        EXPECT_EQ(events.EVENT_LIST().back().sender_id, s.uID);
    }
    EXPECT_TRUE(log.saw("debug: Send - MOUSE_HIT_EVENT"));
}

// Scale is 100 / 20 * 2 = 10 across, negative for the mirror, and 50 / 10 * 2 = 10 down. Alpha is
// the blend colour's 0.8 times the global 0.5, giving 0.4. Green is 0.5 * 255 = 127.5, cut to 127.
// The handle is the middle of the 20 x 10 picture, so the sprite turns and mirrors about its
// centre.
TEST_F(ScenePassTest, DrawnWithTheSameTransformAsTested) {
    Sprite& s = add("t");
    s.flipHorizontal = 1;
    s.aScale = 2;
    s.rotation = 30;
    s.imageMap.blendColor = "1.0 0.5 0.0 0.8";
    frame.globalAlpha = 0.5f;
    clickAt(0, 0, 0);
    const auto images = graphics.callsOf(DrawCall::Kind::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_FLOAT_EQ(images[0].scaleX, -10);
    EXPECT_FLOAT_EQ(images[0].scaleY, 10);
    EXPECT_FLOAT_EQ(images[0].rotation, 30);
    EXPECT_NEAR(images[0].alpha, 0.4f, 1e-6);
    EXPECT_EQ(images[0].colour.g, 127);
    EXPECT_EQ(images[0].colour.b, 0);
    EXPECT_EQ(s.image->handleX, 10);
    EXPECT_EQ(s.image->handleY, 5);
    // Reset after the pass.
    EXPECT_EQ(graphics.scaleX(), 1);
    EXPECT_EQ(graphics.rotation(), 0);
}

// A higher layer number is drawn earlier and so lies further back: 100, 5, 3, 3, 1. The sprites
// share one picture, so each gets its own x to be recognised by; m1 (30) must stay before m2 (40),
// which an unstable sort would not guarantee.
TEST_F(ScenePassTest, LayersDrawBackToFrontWithEqualLayersInFileOrder) {
    std::string records;
    const struct {
        const char* name;
        int layer;
        int x;
    } sprites[] = {{"f", 1, 10}, {"b", 5, 20}, {"m1", 3, 30}, {"m2", 3, 40}, {"bg", 100, 50}};
    for (const auto& s : sprites)
        records += spriteXml(s.name, "a.png", s.layer, "Sprite", std::to_string(s.x) + " 100");
    writeLevel("H1", levelXml(records));
    load("LOAD:H1");
    pass.Draw();
    std::vector<float> xs;
    for (const auto& c : graphics.callsOf(DrawCall::Kind::Image)) xs.push_back(c.x);
    EXPECT_EQ(xs, (std::vector<float>{50, 20, 30, 40, 10}));
}

TEST_F(ScenePassTest, ClickHandlingOfBehavioursCodesAndItems) {
    FakeBehaviour* beh = nullptr;
    // The callback runs when InitClass creates the behaviour, so the registration has to come
    // first; beh stays null if nothing is created.
    registerFake("W2_Class", nullptr, nullptr, [&](FakeBehaviour& b) {
        beh = &b;
        b.first_call = 0;
        b.mDown = 1;
        b.onUpdate = [](FakeBehaviour& self) {
            self.speed = {0.5f, 0};
            self.target = {700, 375};
        };
    });
    Sprite& withBehaviour = add("beh", "a.png", "W2_Class");
    withBehaviour.InitClass(env.behaviourRegistry);
    ASSERT_NE(beh, nullptr);
    clickAt(600, 375);
    EXPECT_EQ(beh->mState, 1);
    EXPECT_EQ(beh->mStateScene, 1);
    EXPECT_EQ(mouseHitEvents(), 0);  // behaviours take the click themselves
    // Speed and target were set on the behaviour in its update and have reached the sprite within
    // the same pass.
    EXPECT_EQ(withBehaviour.speed().x, 0.5f);
    EXPECT_EQ(withBehaviour.target().x, 700);
    // Same spot without the button: the behaviour still sees the mouse over it, while mStateScene
    // falls back to 0.
    clickAt(600, 375, 0);
    EXPECT_EQ(beh->mOver, 1);
    EXPECT_EQ(beh->mStateScene, 0);

    // Drops the first sprite together with its behaviour, so withBehaviour and beh must not be
    // used below.
    lists.sceneObjects.clear();
    Sprite& item = add("key", "a.png", "IO_Class");
    // Init hides IO_Class sprites, so the item has to be shown before the mouse can find it.
    item.visible = 1;
    std::vector<int> cursor;
    passParts.setCursorState = [&](int s) { cursor.push_back(s); };
    // Moves the clock on, so that a cursorTime left over from an earlier frame would not pass the
    // check.
    clock.advance(5);
    clickAt(600, 375, 0);
    EXPECT_EQ(cursor, (std::vector<int>{1}));
    EXPECT_EQ(frame.cursorTime, clock.millis());

    std::vector<std::string> asked;
    passParts.checkCode = [&](const std::string& code) {
        asked.push_back(code);
        // Refusing the code must stop the click from becoming an event, although the code is asked
        // for exactly once.
        return false;
    };
    clickAt(600, 375);
    EXPECT_EQ(mouseHitEvents(), 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"O-"}));
}

// The window covers x 550 to 650 and y 350 to 400. A click at (100, 100) is outside and closes it;
// (650, 400) is its very corner and still counts as inside. The points at y 20 and y 700 are
// outside as well but must leave it open.
TEST_F(ScenePassTest, ClickOutsideAWindowClosesIt) {
    add("frame", "a.png", "WIN");
    bool locked = false;
    passParts.windowLockedByPuzzle = [&] { return locked; };
    const struct {
        float x, y;
        bool closes;
    } cases[] = {{100, 100, true}, {600, 375, false}, {650, 400, false}, {1000, 20, false}, {100, 700, false}};
    auto closesAfterClick = [&](float x, float y) {
        // Only events queued after this mark belong to the click, so closings from earlier cases
        // are not counted again.
        const std::size_t mark = events.EVENT_LIST().size();
        clickAt(x, y);
        int closes = 0;
        for (std::size_t i = mark; i < events.EVENT_LIST().size(); ++i)
            closes +=
                events.EVENT_LIST()[i].event_type == COMMAND_EVENT && events.EVENT_LIST()[i].action == "CloseWin2";
        return closes;
    };
    for (const auto& c : cases) EXPECT_EQ(closesAfterClick(c.x, c.y), c.closes ? 1 : 0) << c.x << "," << c.y;
    // The hook captures this flag by reference, so the click that closed the window in the first
    // case is now ignored.
    locked = true;
    EXPECT_EQ(closesAfterClick(100, 100), 0);
}

TEST_F(ScenePassTest, LightFlickersThroughItsBlendColour) {
    Sprite& lamp = add("lamp", "a.png");
    lamp.class2 = "LO_Class:Candle";
    lamp.LO_dir = 1;
    lamp.imageMap.blendColor = "1.0 0.9 0.8 0.5";
    clickAt(0, 0, 0);
    EXPECT_NE(lamp.imageMap.blendColor, "1.0 0.9 0.8 0.5");
    EXPECT_EQ(lamp.imageMap.blendColor.substr(0, 12), "1.0 0.9 0.8 ");
    const float alpha = parseBlendColor(lamp.imageMap.blendColor).a;
    EXPECT_LT(alpha, 0.5f);
    EXPECT_NEAR(graphics.callsOf(DrawCall::Kind::Image).back().alpha, alpha, 1e-5);
}

TEST_F(ScenePassTest, FirstFrameReinitialisesAndMissingPicturesAreReported) {
    Sprite& s = add("s", "a.png");
    s.toInitialize = 1;
    // The picture is loaded again (the address of the new image may be the
    // old one's, so the cache, which hands the pixels over, tells).
    const auto loadsBefore = graphics.pictureCache().hits() + graphics.pictureCache().misses();
    pass.Draw();
    EXPECT_EQ(s.toInitialize, 1);  // no load has asked for it yet
    EXPECT_EQ(graphics.pictureCache().hits() + graphics.pictureCache().misses(), loadsBefore);
    // Reloading needs both flags: toInitialize on the sprite and reinitPending on the levels. The
    // pass then loads the picture once and clears the sprite's flag.
    levels.reinitPending = 1;
    pass.Draw();
    EXPECT_EQ(s.toInitialize, 0);
    EXPECT_EQ(graphics.pictureCache().hits() + graphics.pictureCache().misses(), loadsBefore + 1);
    ASSERT_TRUE(s.image);

    Sprite& broken = add("broken", "gone.png");
    // Init has already logged the missing picture; clearing leaves only the messages of the
    // passes, one for each pass while the sprite is visible.
    log.clearRecent();
    pass.Draw();
    pass.Draw();
    EXPECT_EQ(log.count("console: Sprite broken : the image file does not exist"), 2u);
    broken.visible = 0;
    pass.Draw();
    EXPECT_EQ(log.count("the image file does not exist"), 2u);
}

TEST_F(ScenePassTest, ShakeMovesTheDrawingOnlyWhileOn) {
    add("s", "a.png");
    pass.screenShake = 1;
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        clock.advance(40);
        graphics.calls.clear();
        pass.Draw();
        const auto c = graphics.callsOf(DrawCall::Kind::Image).at(0);
        // The offset is at most 2 across and 1 down. Any single frame may land on no offset at
        // all, so movement is only required once in the 20 frames.
        EXPECT_LE(std::abs(c.x - 600), 2);
        EXPECT_LE(std::abs(c.y - 375), 1);
        moved = moved || c.x != 600 || c.y != 375;
    }
    EXPECT_TRUE(moved);
    pass.screenShake = 0;
    clock.advance(40);
    graphics.calls.clear();
    pass.Draw();
    EXPECT_EQ(graphics.callsOf(DrawCall::Kind::Image).at(0).x, 600);
}

// If the blend colour and the global alpha applied here, alpha would be 0.3 * 0.6 = 0.18 and red
// 0.2 * 255 = 51; front objects must ignore both. The pickup step runs twice for one scene sprite
// and one front object.
TEST_F(ScenePassTest, FrontObjectsDrawAboveInPlainWhite) {
    add("scene", "a.png");
    auto front = std::make_shared<Sprite>();
    front->imageMap.imageName = "half.png";
    front->imageMap.blendColor = "0.2 0.2 0.2 0.3";
    front->size = {40, 20};
    front->position = {100, 700};
    front->Init(env);
    lists.frontObjects.push_back(front);
    int pickups = 0;
    passParts.pickupStep = [&](Sprite&) { ++pickups; };
    frame.globalAlpha = 0.6f;
    pass.ComposeLayers();
    const auto images = graphics.callsOf(DrawCall::Kind::Image);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].x, 100);
    EXPECT_EQ(images[1].alpha, 1.0f);
    EXPECT_EQ(images[1].colour.r, 255);
    EXPECT_EQ(pickups, 2);
}

TEST_F(ScenePassTest, LayersAboveTheSceneRunInOrder) {
    std::vector<std::string> order;
    // Holds order by reference and the name by value, so each hook appends its own name when the
    // pass calls it.
    auto note = [&](const char* n) { return [&order, n] { order.push_back(n); }; };
    passParts.drawPhiscalParticle = note("physical");
    passParts.renderParticles = note("particles");
    passParts.updateTutorials = note("tutorials");
    passParts.diaryFadeStep = note("diary");
    passParts.drawGui = note("gui");
    passParts.updatePlayerNotes = note("notes");
    passParts.drawEditorObjects = note("hotspots");
    passParts.updateAudio = note("audio");
    passParts.drawCursor = note("cursor");
    pass.ComposeLayers();
    EXPECT_EQ(order, (std::vector<std::string>{"physical", "particles", "tutorials", "gui", "notes", "hotspots",
                                               "audio", "cursor"}));
    // Faded out (the diary is open): no scene, the diary's step, no hotspots.
    order.clear();
    frame.globalAlpha = 0.01f;
    pass.ComposeLayers();
    EXPECT_EQ(order, (std::vector<std::string>{"particles", "tutorials", "diary", "gui", "notes", "audio", "cursor"}));
}

// The step names the file; the whole frame is grabbed when it is presented
// (the GUI and the cursor are drawn after this step), so nothing is grabbed
// here.
TEST_F(ScenePassTest, ScreenshotOnHomeKeyOrRequest) {
    lists.curScene.sname = "H0";
    pass.GetScreenShot();
    EXPECT_EQ(pass.takePendingScreenshot(), "");
    input.pushKey(Key::Home, true);
    pass.GetScreenShot();
    // Releases the key so that the later steps depend on screenshotRequested alone.
    input.pushKey(Key::Home, false);
    const std::string dir = gameDir.string() + "/screenShots/";
    EXPECT_EQ(pass.takePendingScreenshot(), dir + "H0.PNG");
    EXPECT_EQ(pass.takePendingScreenshot(), "") << "taken once";
    lists.curScene.sname = "meni";
    pass.screenshotRequested = 1;
    pass.GetScreenShot();
    EXPECT_EQ(pass.screenshotRequested, 0);
    // Without a new request this step must not drop the name that is still waiting to be taken.
    pass.GetScreenShot();
    EXPECT_EQ(pass.takePendingScreenshot(), dir + "meni.PNG");
    EXPECT_TRUE(graphics.grabs.empty());
    EXPECT_TRUE(files::isFolder(dir));
}

}  // namespace
}  // namespace qm
