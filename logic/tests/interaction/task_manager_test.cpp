/*
 * Tests the hint guide: which task of a list counts as open, where the sparkle and the pointer
 * appear for it, and how guidance leads through other scenes to the task's own. A typical test
 * writes a task list to a temporary folder, loads it, sets the fake progress and the current
 * scene, and then asks for a hint with ShowHint() or getNext(), or carries one on with Update().
 * Progress is looked up when a hint is asked for, so it may change after loading. Results are read
 * from recorded effects, notes, log lines, pending events and the saved copy of the list. A scene
 * has to be entered before its objects are added, since entering clears them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "base/xml.h"
#include "logic/task_manager.h"
#include "logic/tests/interaction/rule_fixture.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"
#include "scene/cursor.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Answers from two maps the tests fill. Unlike in MemoryProgress, a code without an entry reads
// -1, which is neither 0 nor 1: a task of class SO with val 1 is then closed, and one of class
// SO-F counts as done.
class FakeTaskProgress final : public TaskProgress {
public:
    // A missing entry reads 0 and is added by the lookup, so an item counts as present when the
    // test gave it a number for that very level.
    int itemCount(const std::string& level, const std::string& code) override { return items[level + "/" + code]; }
    int lockedState(const std::string& code) override { return so.count(code) ? so[code].first : -1; }
    int finishedState(const std::string& code) override { return so.count(code) ? so[code].second : -1; }
    std::map<std::string, int> items;               // "level/code" -> count
    std::map<std::string, std::pair<int, int>> so;  // code -> (locked, finished)
};

// Nesting gives the way between scenes: from H0 to W7 it leads through H5.
constexpr const char* kTaskGraph = "<navGraph><H0><W2/><H9/><H5><W7/></H5></H0></navGraph>";
// Where the exits lie, by scene and then by target. W2 and W7 have none, and the exit from H9 to
// H0 lies at y 1900, off the canvas; tests below rely on both.
constexpr const char* kLinks =
    "<navLinks><H0><W2 x=\"820\" y=\"600\"/><H9 x=\"950\" y=\"100\"/><H5 x=\"600\" y=\"420\"/></H0>"
    "<H5><H0 x=\"450\" y=\"650\"/><W7 x=\"300\" y=\"400\"/></H5><W2/><W7/><H9><H0 x=\"55\" y=\"1900\"/></H9>"
    "</navLinks>";

// Reads a whole file; one that cannot be opened gives an empty text.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own folder with links, stub levels and a profile's copy of the task list,
// and a manager wired to the fakes.
class TaskTest : public ::testing::Test, public RuleFixture {
protected:
    // The members, the manager among them, are built before this body runs. The manager can use
    // links.xml because it reads the file later and not when it is made.
    TaskTest() {
        fs::create_directories(dir / "data" / "levels");
        for (const char* level : {"H0", "H5", "W2", "W7", "H9"})
            std::ofstream(dir / "data" / "levels" / (std::string(level) + ".mfl")) << "<file/>";
        ctx.core.gameDir = dir;
        ctx.show.hintPointer = &pointer;
        nav.LoadDocument(*XmlDocument::parse(kTaskGraph));
        std::ofstream(dir / "links.xml") << kLinks;
        options.gameMode = 1;
    }
    // Takes the whole folder away, saved lists included.
    ~TaskTest() override { fs::remove_all(dir); }

    // The template and the profile's copy hold these task elements.
    void tasks(const std::string& elements) {
        // The text is kept as well, because the callback that makes a new copy writes it out
        // again. The game's own tasks.xml is not written here.
        templ = "<tasks>" + elements + "</tasks>";
        std::ofstream(copy) << templ;
        // Loading replaces the list held before, so a test may call tasks() again for its next
        // part.
        manager.Load();
    }
    // The position is the middle of the sprite, not a corner. No uID is set; a test whose hint
    // follows a sprite has to give one.
    std::shared_ptr<Sprite> addSprite(const std::string& name, const std::string& code, float x, float y, float w,
                                      float h) {
        auto s = std::make_shared<Sprite>();
        s->name = name, s->code = code, s->position = {x, y}, s->size = {w, h};
        lists.sceneObjects.push_back(s);
        return s;
    }
    // Stands for a change of scene: the old hotspots and objects go, while effects, notes and
    // pending events stay for the checks.
    void enter(const std::string& scene) {
        lists.curScene = Scene{};
        lists.curScene.name = lists.curScene.sname = scene;
        lists.sceneHotspots.clear();
        lists.sceneObjects.clear();
        clock.advance(100);  // the pointer takes a new shape only after a pause
    }
    // The middles lie at x 600, 820 and 848, so a test can tell by x which of the three got the
    // sparkle.
    void addHotspotsOfH0() {
        addHotspot("1000", "Standard", "1000", 1, "", 565, 495, 635, 585);
        addHotspot("W2-Lock", "OpenWindow", "W2-Lock", 0, "", 770, 535, 870, 665);
        addHotspot("H9-Lock", "OpenScene", "H9-Lock", 1, "", 813, 408, 883, 522);
    }
    // The newest effect, even one that is fading or destroyed, and null before the first. A
    // pointer kept from here goes on naming the old effect after a new one is made.
    const RecordedEffect* sparkle() const { return effects.created.empty() ? nullptr : effects.created.back().get(); }

    // The process id keeps test programs that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("qm_tasks_" + std::to_string(::getpid()));
    // The profile's own copy, which the manager shortens as tasks are done.
    fs::path copy = dir / "Anna_tasks.xml";
    std::string templ;
    std::string profile = "Anna";
    int recreated = 0;
    FakeTaskProgress taskProgress;
    Random random{7};
    CursorImages images;
    RecordingGraphics graphics;
    Cursor pointer{graphics, clock, frame, options, images, true};
    std::vector<std::string> toFind;
    std::string lastFound;
    // What a puzzle says about an object, by the object's name. Without an entry the answer is the
    // default one, and the manager goes on to look for a hotspot or a sprite.
    std::map<std::string, HintAnswer> behaviourSays;
    std::vector<std::string> bar;
    // Declared last, since it is built from the members above. The callbacks read the fixture's
    // fields when they are called, so a test can change profile, toFind, lastFound, behaviourSays
    // or bar and the manager sees it the next time it asks.
    TaskManager manager{
        TaskEnv{ctx, nav, taskProgress, random,
                TaskFiles{[this] { return profile; }, [this] { return copy; },
                          [this] {
                              // Counts how often a new copy was asked for and writes the template
                              // over the old one.
                              ++recreated;
                              std::ofstream(copy) << templ;
                          }},
                dir / "links.xml", [this] { return toFind; }, [this] { return lastFound; }, dir / "tasks.xml",
                [this](const std::string& object) {
                    auto it = behaviourSays.find(object);
                    return it == behaviourSays.end() ? HintAnswer{} : it->second;
                },
                [this](const std::string& code) { return std::find(bar.begin(), bar.end(), code) != bar.end(); }}};
};

// --- the task kinds --------------------------------------------------------------

struct KindCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* element;
    bool open;
};
class TaskKinds : public TaskTest, public ::testing::WithParamInterface<KindCase> {
protected:
    TaskKinds() {
        // The rows of the table are written against these values: an item with count 1 and one
        // with 0, a lock still locked, one finished, and two variables.
        taskProgress.items["H0/1018"] = 1;
        taskProgress.items["H9/1028"] = 0;
        taskProgress.so["1000"] = {1, 0};
        taskProgress.so["H9-Lock"] = {0, 1};
        vars.SaveInt("H0_FrontLight", 0);
        vars.SaveInt("H5_Web_cnt", 2);
    }
};

TEST_P(TaskKinds, OpenWhileItsTestHolds) {
    tasks(GetParam().element);
    // An element of an unknown class is loaded as a task too; it is just not open.
    ASSERT_EQ(manager.tasks().size(), 1u);
    EXPECT_EQ(manager.isOpen(manager.tasks().front()), GetParam().open);
}

// IO is open while the item's count in that level is above 0. SO compares the locked state with
// val, SO-F is open while a recorded code is unfinished, SO-VAR wants the variable equal to val,
// and CMP-S wants it below: with H5_Web_cnt at 2, val 3 is open and val 2 is not. Case matters in
// class names, so the lower-case one is unknown.
INSTANTIATE_TEST_SUITE_P(
    Table, TaskKinds,
    ::testing::Values(
        KindCase{"ItemNotTaken", R"(<task code="1018" level="H0" class="IO"/>)", true},
        KindCase{"ItemTaken", R"(<task code="1028" level="H9" class="IO"/>)", false},
        KindCase{"ItemOfAnotherLevel", R"(<task code="1018" level="H5" class="IO"/>)", false},
        KindCase{"LockedAsGiven", R"(<task code="1000" level="H0" class="SO" val="1"/>)", true},
        KindCase{"LockedOtherwise", R"(<task code="1000" level="H0" class="SO" val="0"/>)", false},
        KindCase{"UnrecordedLock", R"(<task code="1341" level="H0" class="SO" val="1"/>)", false},
        KindCase{"NotFinished", R"(<task code="1000" level="H0" class="SO-F"/>)", true},
        KindCase{"Finished", R"(<task code="H9-Lock" level="H9" class="SO-F"/>)", false},
        KindCase{"UnrecordedIsDone", R"(<task code="H37-Lock" level="H35" class="SO-F"/>)", false},
        KindCase{"VariableEquals", R"(<task code="x" level="W2" class="SO-VAR" var="H0_FrontLight" val="0"/>)", true},
        KindCase{"VariableDiffers", R"(<task code="x" level="W2" class="SO-VAR" var="H0_FrontLight" val="1"/>)", false},
        KindCase{"VariableBelow", R"(<task code="1028" level="H5" class="CMP-S" var="H5_Web_cnt" val="3"/>)", true},
        KindCase{"VariableReached", R"(<task code="1028" level="H5" class="CMP-S" var="H5_Web_cnt" val="2"/>)", false},
        KindCase{"UnknownKind", R"(<task code="1000" level="H0" class="so"/>)", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the list --------------------------------------------------------------------

TEST_F(TaskTest, DoneTasksAreRemovedAndSavedOneByOneThenTheFirstOpenOneIsHinted) {
    taskProgress.so["1000"] = {0, 1};  // the door is open
    taskProgress.so["W2-Lock"] = {0, 1};
    addHotspotsOfH0();
    // Three of the four tasks are done by the time of the hint: 1000 is no longer locked, H37-Lock
    // has no record and W2-Lock is finished. The note element is dropped at loading.
    tasks(R"(<task code="1000" level="H0" class="SO" val="1">The door</task>)"
          R"(<note>kept out</note>)"
          R"(<task code="H37-Lock" level="H35" class="SO-F">never recorded</task>)"
          R"(<task code="W2-Lock" level="H0" class="SO-F" weight="2.5">Fuse box</task>)"
          R"(<task code="H9-Lock" level="H0" class="SO-F">The shed</task>)");
    // The entry is needed to keep the shed open, as a code without a record counts as done.
    taskProgress.so["H9-Lock"] = {1, 0};
    EXPECT_TRUE(log.saw("1 elements that are no task skipped"));
    EXPECT_TRUE(manager.ShowHint());
    // Each removal was written at once: a game cut short keeps each goal passed.
    EXPECT_EQ(log.count("TaskManager.Save()"), 3u);
    EXPECT_EQ(log.count("setTask=False"), 3u);
    ASSERT_EQ(manager.tasks().size(), 1u);
    EXPECT_EQ(notes.texts, (std::vector<std::string>{"The shed"}));
    ASSERT_NE(sparkle(), nullptr);
    EXPECT_EQ(sparkle()->x, 848);  // the shed door's middle
    // The file shrank to the open task, every attribute written out.
    const std::string saved = read(copy);
    EXPECT_EQ(saved.find("The door"), std::string::npos);
    EXPECT_EQ(saved.find("kept out"), std::string::npos);
    // Attributes the element did not have are written out with their defaults.
    EXPECT_NE(saved.find(R"(code="H9-Lock" level="H0" class="SO-F" val="0" var="" weight="0")"), std::string::npos);
    // A new session reads the shorter list.
    manager.Load();
    EXPECT_EQ(manager.tasks().size(), 1u);
}

TEST_F(TaskTest, ALongRunOfDoneTasksIsNotWrittenOnceForEach) {
    std::string many;
    // A hundred done tasks stand before the open one, so a single hint has to pass over the lot.
    for (int i = 0; i < 100; ++i) many += R"(<task code="H37-Lock" level="H35" class="SO-F">never recorded</task>)";
    tasks(many + R"(<task code="H9-Lock" level="H0" class="SO-F">The shed</task>)");
    taskProgress.so["H9-Lock"] = {1, 0};
    addHotspotsOfH0();
    EXPECT_TRUE(manager.ShowHint());
    // The bound leaves open how the writes are grouped. That the last state reached the file is
    // checked by the lines that follow.
    EXPECT_LT(log.count("TaskManager.Save()"), 50u);
    EXPECT_EQ(read(copy).find("never recorded"), std::string::npos);
    manager.Load();
    EXPECT_EQ(manager.tasks().size(), 1u);
}

TEST_F(TaskTest, WithEveryTaskDoneTheHintShowsNothing) {
    tasks(R"(<task code="H37-Lock" level="H35" class="SO-F">never recorded</task>)");
    // The answer is true even with nothing to show, so true does not mean that a sparkle was made.
    EXPECT_TRUE(manager.ShowHint());
    EXPECT_TRUE(manager.tasks().empty());
    EXPECT_EQ(sparkle(), nullptr);
    EXPECT_TRUE(notes.texts.empty());
}

// --- the sparkle in the task's own scene -------------------------------------------

struct SizeCase {
    // The width of the hotspot; its height is half of that.
    float side;
    float scale;
};
class HotspotSparkle : public TaskTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(HotspotSparkle, SizedByTheHotspot) {
    addHotspot("1000", "Standard", "1000", 1, "", 101, 200, 101 + GetParam().side, 200 + GetParam().side / 2);
    taskProgress.so["1000"] = {1, 0};
    tasks(R"(<task code="1000" level="H0" class="SO" val="1">The door is locked.</task>)");
    manager.getNext();
    ASSERT_NE(sparkle(), nullptr);
    EXPECT_EQ(sparkle()->name, "hint1");
    EXPECT_FLOAT_EQ(manager.hintScale(), GetParam().scale);
    // The sparkle starts 0.5 larger than its size and shrinks to it later.
    EXPECT_FLOAT_EQ(sparkle()->zoom, GetParam().scale + 0.5f);
    const int w = static_cast<int>(GetParam().side);
    // The half width is cut to a whole number: for 149 it is 74, which puts the sparkle at 175 and
    // not at 175.5.
    EXPECT_FLOAT_EQ(sparkle()->x, 101.0f + static_cast<float>(w / 2));
    // Shown in the task's own scene, the hint is complete and no guidance is pending.
    EXPECT_FALSE(manager.hintTask());
    EXPECT_EQ(sound.calls.back(), "PlaySnd hint1");
}
// Values on both sides of each limit: 149 gives 0.7, 150 to 299 gives 1, and from 300 on it is 2,
// which 1000 does not exceed.
INSTANTIATE_TEST_SUITE_P(Table, HotspotSparkle,
                         ::testing::Values(SizeCase{149, 0.7f}, SizeCase{150, 1}, SizeCase{299, 1}, SizeCase{300, 2},
                                           SizeCase{1000, 2}));

TEST_F(TaskTest, ItemTaskSparklesOnTheObjectSizedByIt) {
    addSprite("H0_fire-wood", "1018", 380, 650, 130, 80);
    taskProgress.items["H0/1018"] = 1;
    tasks(R"(<task code="1018" level="H0" class="IO">Fire-wood</task>)");
    manager.getNext();
    ASSERT_NE(sparkle(), nullptr);
    EXPECT_EQ(sparkle()->x, 380);
    EXPECT_EQ(sparkle()->y, 650);
    // Objects are scaled without steps, by the longer side over 150: 130 gives about 0.87 here,
    // and the piece of 110 by 240 further down gives 1.6.
    EXPECT_FLOAT_EQ(manager.hintScale(), 130.0f / 150.0f);
}

// An object half behind a cover answers clicks only on the part in view: the
// hint names a point of that part (the sparkle stays on the object's middle).
TEST_F(TaskTest, TheHintPointsAtThePartOfAnObjectInView) {
    auto sprite = addSprite("Horseshoe", "", 1000, 250, 80, 40);
    auto image = std::make_shared<Image>();
    image->width = image->cellWidth = 8;
    image->height = image->cellHeight = 4;
    // Fully transparent at first; the loop then sets alpha, the fourth byte of a pixel, in column
    // 7 alone.
    image->picture->rgba.assign(8 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y)
        image->picture->rgba[static_cast<std::size_t>(y * 8 + 7) * 4 + 3] = 255;  // the right column
    sprite->image = image;
    manager.ShowHintAtObject(*sprite);
    ASSERT_NE(sparkle(), nullptr);
    EXPECT_EQ(sparkle()->x, 1000);
    // The object spans x 960 to 1040 and a pixel is 10 units wide, so pixel 7 begins at 960 + 70 =
    // 1030.
    EXPECT_FLOAT_EQ(manager.lastHint().x, 1030);  // pixel 7 of 8 over 80 units
    EXPECT_FLOAT_EQ(manager.lastHint().y, 250);
    // Fully in view: its middle.
    image->picture->rgba.assign(8 * 4 * 4, 255);
    manager.ShowHintAtObject(*sprite);
    EXPECT_FLOAT_EQ(manager.lastHint().x, 1000);
}

TEST_F(TaskTest, AGoalOnAPuzzlePieceSparklesOnTheObjectOfThatName) {
    enter("W2");
    addSprite("W2_lion_3", "", 600, 300, 110, 240);
    vars.SaveInt("H0_FrontLight", 0);
    // No hotspot carries this code, so the task's code is matched with the name of an object.
    tasks(R"(<task code="W2_lion_3" level="W2" class="SO-VAR" var="H0_FrontLight" val="0">Fuses</task>)");
    manager.getNext();
    ASSERT_NE(sparkle(), nullptr);
    EXPECT_EQ(sparkle()->x, 600);
    EXPECT_FLOAT_EQ(manager.hintScale(), 1.6f);
}

// A task may name what the hint points at; the first target with something to
// show gets the sparkle: a puzzle that knows its next move, a hotspot by code or
// name, an object the player can see.
TEST_F(TaskTest, TheFirstTargetWithSomethingToShowGetsTheSparkle) {
    enter("P2");
    lists.curScene.class_ = "PuzzleScene";
    addSprite("P2_skip", "", 820, 722, 2, 2);
    // It has a place and a size, so being invisible is the one reason to pass it over.
    addSprite("P2_hidden", "", 300, 300, 100, 100)->visible = 0;
    addSprite("P2_help", "", 1130, 590, 70, 70);
    taskProgress.so["H37-Lock"] = {1, 0};
    // The doubled blank must not yield an empty target; the list is saved below with single
    // blanks.
    tasks(R"(<task code="H37-Lock" level="P2" class="SO" val="1" target="P2_skip  P2_hidden P2_help">Rings</task>)");
    // NothingNow takes the piece out of the choice although its sprite is in the scene, and the
    // search goes on with the next name.
    behaviourSays["P2_skip"] = HintAnswer{HintAnswer::Kind::NothingNow, {}};
    EXPECT_TRUE(manager.ShowHint());
    ASSERT_NE(sparkle(), nullptr);
    EXPECT_EQ(sparkle()->x, 1130);  // the meter is not full, the hidden piece not seen
    // The serial goes up by one with a hint that names a point and stays as it is when the text
    // alone is shown.
    EXPECT_EQ(manager.lastHint().serial, 1u);
    behaviourSays["P2_skip"] = HintAnswer{HintAnswer::Kind::At, {1032, 698}};
    EXPECT_TRUE(manager.ShowHint());
    EXPECT_EQ(sparkle()->x, 1032);
    EXPECT_EQ(manager.lastHint().y, 698);
    EXPECT_EQ(manager.lastHint().serial, 2u);
    // The task file keeps its targets.
    manager.Save();
    EXPECT_NE(read(copy).find(R"(target="P2_skip P2_hidden P2_help")"), std::string::npos);
    // Nothing of the list to show: the text alone, tried again in the next scene.
    behaviourSays["P2_skip"] = HintAnswer{HintAnswer::Kind::NothingNow, {}};
    // Takes the sprites of the other two targets away, so no name in the list has anything to
    // show.
    lists.sceneObjects.clear();
    notes.texts.clear();
    EXPECT_TRUE(manager.ShowHint());
    EXPECT_EQ(notes.texts, (std::vector<std::string>{"Rings"}));
    EXPECT_EQ(manager.lastHint().serial, 2u);
}

// A puzzle's piece that moves on its own (a fish): the sparkle and the
// point a click should go to follow it until it goes under.
TEST_F(TaskTest, TheHintFollowsAPieceThatSwimsUntilItGoesUnder) {
    enter("H17");
    const auto fish = addSprite("H17_fish_red1", "", 400, 500, 60, 40);
    // addSprite sets no id, and the hint needs one to find the sprite again.
    fish->uID = 4242;
    addSprite("H17_tally", "", 150, 100, 300, 200);
    taskProgress.so["H17_tally"] = {1, 0};
    vars.SaveInt("H17_Finished", 0);
    tasks(
        R"(<task code="H17_tally" level="H17" class="CMP-S" val="1" var="H17_Finished" target="H17_tally">Fish</task>)");
    // The third part is the id of the sprite to follow; the place beside it is where the hint
    // starts.
    behaviourSays["H17_tally"] = HintAnswer{HintAnswer::Kind::At, {400, 500}, fish->uID};
    ASSERT_TRUE(manager.ShowHint());
    ASSERT_NE(sparkle(), nullptr);
    fish->position = {460, 520};
    // The sprite's place is read anew here, so the sparkle and the last hint move along together.
    manager.UpdateHintEffect();
    EXPECT_EQ(sparkle()->x, 460);
    EXPECT_EQ(manager.lastHint().x, 460);
    EXPECT_EQ(manager.lastHint().y, 520);
    // Under the lily pads: the point stays where the fish was last seen.
    fish->visible = 0;
    fish->position = {700, 420};
    // Taken before the update, because the manager lets go of the effect there while it still
    // fades.
    const RecordedEffect* followed = sparkle();
    manager.UpdateHintEffect();
    EXPECT_GT(followed->fadeOutMs, 0) << "the sparkle stays on nothing";
    EXPECT_EQ(manager.hintEffect(), nullptr);
    fish->visible = 1;
    // Coming up again does not resume the hint: the fish is at 700 now, but the point stays at
    // 460.
    manager.UpdateHintEffect();
    EXPECT_EQ(manager.lastHint().x, 460);
    // A hint that follows nothing stays put.
    behaviourSays["H17_tally"] = HintAnswer{HintAnswer::Kind::At, {300, 300}};
    ASSERT_TRUE(manager.ShowHint());
    manager.UpdateHintEffect();
    EXPECT_EQ(manager.lastHint().x, 300);
}

TEST_F(TaskTest, AHotspotFoundByNameAndAPlaceAnItemOfTheBarFits) {
    enter("P3");
    // Its code is 0, so the task reaches it by name. The middle between 400 and 540 is 470.
    addHotspot("P3_valve1", "Standard", "0", 0, "", 400, 60, 540, 120);
    vars.SaveInt("P3_State", 1);
    tasks(R"(<task code="P3_valve1" level="P3" class="CMP-S" var="P3_State" val="4">Valves</task>)");
    manager.getNext();
    ASSERT_NE(sparkle(), nullptr);
    EXPECT_EQ(sparkle()->x, 470);
    EXPECT_EQ(manager.lastHint().item, "");
    // The door lock takes the key the bar holds: the hint says so.
    enter("H0");
    addHotspotsOfH0();
    // The bar now holds the code that the hotspot has, so the hint names that item besides the
    // place.
    bar = {"1000"};
    taskProgress.so["1000"] = {1, 0};
    tasks(R"(<task code="1000" level="H0" class="SO" val="1">The door</task>)");
    manager.getNext();
    EXPECT_EQ(sparkle()->x, 600);
    EXPECT_EQ(manager.lastHint().item, "1000");
    EXPECT_TRUE(log.saw("Hint: the item 1000 from the bar fits there"));
    bar.clear();
    // The bar is asked again for each hint, so the item of the one before does not linger.
    manager.getNext();
    EXPECT_EQ(manager.lastHint().item, "");
}

TEST_F(TaskTest, AGoToSceneTaskLeadsIntoItsSceneAndEndsThere) {
    // A task of class GO needs no code: it is open until its scene is the current one. From H0 the
    // hint points at the exit, and in W2 the next hint removes the task.
    tasks(R"(<task code="" level="W2" class="GO">Into the fuse box</task>)");
    EXPECT_TRUE(manager.ShowHint());
    ASSERT_NE(sparkle(), nullptr);
    EXPECT_EQ(sparkle()->x, 820);  // the exit toward W2
    enter("W2");
    EXPECT_TRUE(manager.ShowHint());
    EXPECT_TRUE(manager.tasks().empty());
}

TEST_F(TaskTest, TheDarkCellarsSparkleAddsLight) {
    enter("H8");
    addSprite("H8_box", "", 300, 300, 100, 100);
    // Called directly, without a task list, since the blending depends on the scene and on the
    // hint being for an object.
    manager.ShowHintAtObject(*lists.sceneObjects.back());
    ASSERT_NE(sparkle(), nullptr);
    EXPECT_EQ(sparkle()->blend, BlendMode::Light);
    EXPECT_FLOAT_EQ(sparkle()->alpha, 2.0f);
    // Elsewhere, and for an exit in H8, the effect keeps its own blending.
    manager.ShowHintAtLink(600, 420);
    EXPECT_FALSE(sparkle()->blend);
    enter("H0");
    addSprite("H0_box", "", 300, 300, 100, 100);
    manager.ShowHintAtObject(*lists.sceneObjects.back());
    EXPECT_FALSE(sparkle()->blend);
}

TEST_F(TaskTest, AMissingTargetShowsTheTextAndIsTriedAgainOnlyAfterAChangeOfScene) {
    taskProgress.items["H0/1018"] = 1;
    tasks(R"(<task code="1018" level="H0" class="IO">Fire-wood</task>)");
    enter("H5");
    manager.ShowHint();  // guided toward H0
    enter("H0");         // the fire-wood is not in the scene
    // The first Update shows the text and the other four add nothing, so a missing object costs
    // one note and not one per frame.
    for (int i = 0; i < 5; ++i) manager.Update();
    EXPECT_EQ(notes.texts.size(), 1u);
    // The task stays pending, which lets the return to H0 try it again.
    EXPECT_TRUE(manager.hintTask());
    ASSERT_NE(sparkle(), nullptr);
    EXPECT_EQ(sparkle()->x, 450);  // only the link's sparkle so far
    // Leaving and coming back is the change of scene that allows a new try, and by then the object
    // is there.
    enter("H5");
    manager.Update();
    enter("H0");
    addSprite("H0_fire-wood", "1018", 380, 650, 130, 80);
    manager.Update();
    EXPECT_EQ(sparkle()->x, 380);
    EXPECT_FALSE(manager.hintTask());
}

// --- guidance through other scenes ------------------------------------------------

TEST_F(TaskTest, GuidanceGoesOnScenebySceneUntilTheTaskScene) {
    // The way is H0, H5, W7. One ShowHint starts the guidance, and an Update after each change of
    // scene puts the sparkle on the next exit.
    taskProgress.so["1018"] = {1, 0};
    tasks(R"(<task code="1018" level="W7" class="SO" val="1">The hearth is cold.</task>)");
    enter("H0");
    EXPECT_TRUE(manager.ShowHint());
    ASSERT_NE(sparkle(), nullptr);
    EXPECT_EQ(sparkle()->x, 600);  // the hall's door
    EXPECT_EQ(sparkle()->y, 420);
    // A link gives a point but no size, so its sparkle is scaled by 1.5 instead of by a width.
    EXPECT_FLOAT_EQ(manager.hintScale(), 1.5f);
    EXPECT_EQ(pointer.state, CURSOR_UP);
    EXPECT_EQ(pointer.show, 1);
    EXPECT_EQ(manager.hintScene(), "H0");
    // The text is held back until the task's own scene is reached.
    EXPECT_TRUE(notes.texts.empty());

    enter("H5");
    manager.Update();
    EXPECT_EQ(sparkle()->x, 300);  // the fireplace close-up
    EXPECT_EQ(pointer.state, CURSOR_LEFT);

    enter("W7");
    addHotspot("1018", "Standard", "1018", 1, "", 340, 430, 860, 610);
    manager.Update();
    EXPECT_EQ(sparkle()->x, 600);
    EXPECT_EQ(notes.texts, (std::vector<std::string>{"The hearth is cold."}));
    EXPECT_FALSE(manager.hintTask());
    manager.Update();
    // One sparkle for each scene on the way; the extra Update adds none.
    EXPECT_EQ(effects.created.size(), 3u);
}

TEST_F(TaskTest, FromACloseUpWithoutExitsTheHintGoesBack) {
    taskProgress.so["1018"] = {1, 0};
    tasks(R"(<task code="1018" level="W7" class="SO" val="1">The hearth is cold.</task>)");
    enter("W2");
    manager.ShowHint();
    // W2 has no exits in the links, so there is nothing to point at: the next scene of the way is
    // loaded instead, without delay.
    EXPECT_EQ(posted(), (std::vector<std::string>{"8|LOAD:H0|0"}));
    EXPECT_EQ(sparkle(), nullptr);
}

TEST_F(TaskTest, AGoalReachedMeanwhileIsNoLongerGuidedTo) {
    taskProgress.so["1018"] = {1, 0};
    tasks(R"(<task code="1018" level="W7" class="SO" val="1">The hearth is cold.</task>)");
    enter("H0");
    manager.ShowHint();
    taskProgress.so["1018"] = {0, 1};  // lit meanwhile
    enter("H5");
    // The task is tested again on the way, so the guidance ends here without a second effect.
    manager.Update();
    EXPECT_FALSE(manager.hintTask());
    EXPECT_EQ(effects.created.size(), 1u);
}

TEST_F(TaskTest, ADetourIsFollowedFromWhereThePlayerStands) {
    taskProgress.so["1018"] = {1, 0};
    tasks(R"(<task code="1018" level="W7" class="SO" val="1">The hearth is cold.</task>)");
    enter("H5");
    manager.ShowHint();
    EXPECT_EQ(sparkle()->x, 300);
    enter("H0");  // the player walked the other way
    // The way is worked out from the scene the player is in now, so H0 points at the door to H5
    // although that scene was already reached.
    manager.Update();
    EXPECT_EQ(sparkle()->x, 600);  // back to the hall
}

struct ArrowCase {
    float x, y;
    int shape;
};
class LinkArrow : public TaskTest, public ::testing::WithParamInterface<ArrowCase> {};
TEST_P(LinkArrow, PointsByThePosition) {
    manager.ShowHintAtLink(GetParam().x, GetParam().y);
    EXPECT_EQ(pointer.state, GetParam().shape);
    EXPECT_EQ(pointer.x, GetParam().x);
    // The pointer shows the arrow for 5 seconds, counted from the moment of the hint.
    EXPECT_EQ(pointer.offTime, clock.millis() + 5000);
}
// The place of the exit on the canvas picks the arrow. At 900,700 both right and down would fit,
// and right wins; 600,420 is near no side and gets up.
INSTANTIATE_TEST_SUITE_P(Table, LinkArrow,
                         ::testing::Values(ArrowCase{450, 650, CURSOR_DOWN}, ArrowCase{950, 100, CURSOR_RIGHT},
                                           ArrowCase{300, 400, CURSOR_LEFT}, ArrowCase{600, 420, CURSOR_UP},
                                           ArrowCase{900, 700, CURSOR_RIGHT}));

TEST_F(TaskTest, TheSparkleShrinksToItsSizeThenFadesOut) {
    manager.ShowHintAtLink(600, 420);
    const RecordedEffect* e = sparkle();
    ASSERT_NE(e, nullptr);
    // The link's scale of 1.5 plus 0.5. The first second takes off 0.2, which gives the 1.8 below.
    EXPECT_FLOAT_EQ(e->zoom, 2.0f);
    clock.advance(1000);
    manager.UpdateHintEffect();
    EXPECT_NEAR(e->zoom, 1.8f, 1e-4);
    EXPECT_FLOAT_EQ(e->amount, 1);
    clock.advance(1000);  // past its life of 1.7 / 1.5 seconds
    manager.UpdateHintEffect();
    // Past its life the effect is first turned down to 0 and is destroyed by a later update, so it
    // has time to fade.
    EXPECT_FLOAT_EQ(e->amount, 0);
    EXPECT_FALSE(e->destroyed);
    clock.advance(1000);
    manager.UpdateHintEffect();
    // The pointer can still be read, because the recording keeps destroyed effects in its list.
    EXPECT_TRUE(e->destroyed);
    EXPECT_FALSE(manager.hintEffect());
    // A new sparkle drops the one before.
    manager.ShowHintAtLink(600, 420);
    manager.ShowHintAtLink(300, 420);
    // Index 0 is the sparkle from the first half of the test.
    EXPECT_TRUE(effects.created[1]->destroyed);
    EXPECT_FALSE(effects.created[2]->destroyed);
}

// --- hidden-object scenes and the game modes ------------------------------------------

TEST_F(TaskTest, HiddenObjectSceneHintsAnObjectStillToFindButNotTheOneJustFound) {
    enter("H9");
    lists.curScene.class_ = "HiddenScene";
    lists.curScene.inventoryMode = 1;
    EXPECT_FALSE(manager.ShowHint());  // nothing left to find
    toFind = {"Lantern"};
    lastFound = "Lantern";
    // The object found last is left out even while it is still in the list, and with no other
    // there is no hint.
    EXPECT_FALSE(manager.ShowHint());
    toFind = {"Lantern", "Boot"};
    // Repeated, since a single hint could miss the lantern by luck.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(manager.ShowHint());
    // In this kind of scene the hint is an event sent to the object itself, not a sparkle made by
    // the manager.
    for (const std::string& p : posted()) EXPECT_EQ(p, "13|Boot:hint|100");
    EXPECT_EQ(posted().size(), 8u);
}

TEST_F(TaskTest, ACompletedHiddenObjectSceneHintsLikeAnyScene) {
    enter("H9");
    lists.curScene.class_ = "HiddenScene";
    // Mode 0 marks the scene as completed: the manager turns its class into InteractiveScene and
    // follows the task list, whatever toFind still holds.
    lists.curScene.inventoryMode = 0;
    taskProgress.so["1000"] = {1, 0};
    tasks(R"(<task code="1000" level="H0" class="SO" val="1">The door</task>)");
    toFind = {"Boot"};
    EXPECT_TRUE(manager.ShowHint());
    EXPECT_EQ(lists.curScene.class_, "InteractiveScene");
    // The exit lies off the canvas, so no sparkle can be placed, but the task stays pending.
    EXPECT_TRUE(manager.hintTask());
    EXPECT_TRUE(log.saw("navLinks: the exit from H9 to H0"));
}

TEST_F(TaskTest, HardcoreModeGivesANoteAndNoHintOtherClassesNone) {
    // The task below is open, so it is the mode alone that refuses the hint.
    options.gameMode = 3;
    tasks(R"(<task code="1000" level="H0" class="SO" val="1">The door</task>)");
    taskProgress.so["1000"] = {1, 0};
    EXPECT_FALSE(manager.ShowHint());
    EXPECT_EQ(notes.texts, (std::vector<std::string>{"There is no hint in Hardcore mode !"}));
    // A scene of a class the hints do not know gives none.
    options.gameMode = 2;
    // With hardcore mode off, the scene's class is what stops the hint.
    lists.curScene.class_ = "Cutscene";
    EXPECT_FALSE(manager.ShowHint());
    EXPECT_EQ(sparkle(), nullptr);
}

// --- bad input ---------------------------------------------------------------------

TEST_F(TaskTest, AJunkCopyIsSetAsideByTheProfileCodeAndTheTemplateReadAgain) {
    // Set directly and not through tasks(), which would write a good copy as well.
    templ = R"(<tasks><task code="1000" level="H0" class="SO" val="1">The door</task></tasks>)";
    std::ofstream(copy) << "<tasks><task code=";  // edited by hand into junk
    manager.Load();
    EXPECT_EQ(recreated, 1);
    EXPECT_TRUE(log.saw("Task list damaged"));
    EXPECT_EQ(manager.tasks().size(), 1u);
    fs::remove(copy);  // a missing copy is made too
    manager.Load();
    EXPECT_EQ(recreated, 2);
    EXPECT_EQ(manager.tasks().size(), 1u);
}

// Numbers out of range in the profile's copy are logged and replaced by the
// game's own list's for the same task (else brought into range); numbers out
// of range in the game's own list are logged too. The guidance then follows
// the right task.
TEST_F(TaskTest, TaskNumbersOutOfRangeAreLoggedAndTakenFromTheGamesList) {
    const fs::path data = fs::path(QM_REPO_ROOT) / "logic/tests/data/tasks";
    // In the first case a bad number makes the task take val from the game's own list; for 9999
    // the list gives none, so it becomes 0. In the second the list is out of range as well, and
    // the value moves to the nearest bound: -5 becomes 0 and 1000000000 becomes 1000000.
    const struct {
        const char* templ;
        const char* copy;
        std::vector<int> vals;  // of the tasks as read
        std::vector<std::string> reports;
    } cases[] = {
        {"tasks.xml",
         "copy-numbers-out-of-range.xml",
         {1, 0, 1, 0},
         {"the task 1000 of H0 has val \"-1\" out of range; the game's own list gives val 1",
          "the task W2_lion_3 of W2 has val \"2147483648\" out of range; the game's own list gives val 0",
          "the task H17_tally of H17 has weight \"1e308\" out of range; the game's own list gives val 1",
          "the task 9999 of H5 has val \"-1e308\" and weight \"-1\" out of range; val 0 is used"}},
        {"tasks-numbers-out-of-range.xml",
         "tasks-numbers-out-of-range.xml",
         {0, 1000000},
         {"the task 1000 of H0 has val \"-5\" out of range; val 0 is used",
          "the task H17_tally of H17 has val \"1000000000\" out of range; val 1000000 is used"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copy);
        // The first file plays the game's own list, the second the profile's copy of it.
        fs::copy_file(data / c.templ, dir / "tasks.xml", fs::copy_options::overwrite_existing);
        fs::copy_file(data / c.copy, copy, fs::copy_options::overwrite_existing);
        // A report from the case before must not answer for this one.
        log.clearRecent();
        manager.Load();
        std::vector<int> vals;
        for (const Task& t : manager.tasks()) vals.push_back(t.val);
        EXPECT_EQ(vals, c.vals);
        for (const std::string& r : c.reports) EXPECT_TRUE(log.saw("log: Task list " + copy.string() + ": " + r)) << r;
    }
    // The game's own list is reported under its own path; the log still holds this from the last
    // case.
    EXPECT_TRUE(log.saw("log: Task list " + (dir / "tasks.xml").string() + ": the task 1000 of H0 has val \"-5\""));
    // The copy saved after the mend reads back whole.
    manager.Save();
    log.clearRecent();
    manager.Load();
    // The path and colon limit the check to reports on the copy, as the game's own list is still
    // out of range.
    EXPECT_FALSE(log.saw("Task list " + copy.string() + ":"));
}

TEST_F(TaskTest, MissingFilesAndProfileLeaveNoTasksAndNoSparkle) {
    // With no current profile, loading logs the fact and leaves an empty list, and the hint has
    // nothing to point at.
    profile.clear();
    manager.Load();
    EXPECT_TRUE(log.saw("Error -  Something wrong PD.curent.name = Null "));
    EXPECT_TRUE(manager.ShowHint());
    EXPECT_EQ(sparkle(), nullptr);

    profile = "Anna";
    // The graph still gives the way, with H5 next after H0, but without the links that exit has no
    // place, so no sparkle is made.
    fs::remove(dir / "links.xml");
    taskProgress.so["1018"] = {1, 0};
    tasks(R"(<task code="1018" level="W7" class="SO" val="1">The hearth</task>)");
    EXPECT_TRUE(log.saw("Error Can't load  data/managed/navLinks.xml "));
    manager.ShowHint();
    EXPECT_TRUE(log.saw("WARNING FindNextLink - Didn't find link node ! in level: H0  node: H5"));
    EXPECT_EQ(sparkle(), nullptr);
}

TEST_F(TaskTest, UnreachableScenesAndBadLinksShowNoSparkle) {
    taskProgress.so["X"] = {1, 0};
    // H99 is in neither the graph nor the links. With no way to it the guidance is given up
    // instead of staying pending.
    tasks(R"(<task code="X" level="H99" class="SO" val="1">Nowhere</task>)");
    manager.ShowHint();
    EXPECT_TRUE(log.saw("NavGraph Error - There is no links in path"));
    EXPECT_TRUE(log.saw("Level : H99"));
    EXPECT_FALSE(manager.hintTask());

    // The link of H9 toward H0 lies below the canvas.
    enter("H9");
    taskProgress.so["1000"] = {1, 0};
    tasks(R"(<task code="1000" level="H0" class="SO" val="1">The door</task>)");
    manager.ShowHint();
    EXPECT_TRUE(log.saw("navLinks: the exit from H9 to H0 is not a position on the canvas"));
    // The newest effect is null, so neither half of the test made a sparkle.
    EXPECT_EQ(sparkle(), nullptr);
}

}  // namespace
}  // namespace qm::test
