// The falling leaves (forces, the gusting wind, ledges, spawning) and the
// swaying branches with their node files and the editor.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "base/log.h"
#include "fx/branches.h"
#include "fx/leaf_simulation.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"
#include "platform/tests/faulty_file_ops.h"
#include "platform/tests/test_support.h"

namespace qm {
namespace {

using test::TempDir;

// Leaf tests run on a virtual clock and a fixed random seed, so each run spawns and gusts the same
// way. Time moves only when a test advances it, which makes step() the unit of simulated time: 12
// ms and then one Update.
struct LeafFixture : ::testing::Test {
    VirtualClock clock{100000};
    Random random{11};
    EffectMenager em{clock, random};
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.advance(12);
            em.Update();
        }
    }
    // Overwrites the position and variation that Create may have drawn from the random source, so
    // a test can expect an exact movement. The leaf is returned by value; the test pushes it into
    // EffList itself.
    DParticle leafAt(float x, float y) {
        DParticle p = DParticle::Create(clock, random);
        p.position = {x, y};
        p.variation = 1;
        return p;
    }
};

// Covers both sides of the minimum wind speed: with no wind force the minimum is ignored and
// leaves appear, with a wind below it none do.
TEST_F(LeafFixture, LeavesSpawnWithoutWindAndNotInCalmWind) {
    em.addSpwanArea(1000, 50, 200, 100);
    em.minSpwanWindSpeed(50);  // no wind at all: the minimum does not apply
    step();
    // One step may spawn a small batch, so a range of 1 to 3 is accepted. The spawn area starts at
    // x 1000 and is 200 wide, hence the limits 1000 and 1200 below.
    EXPECT_GE(em.EffList.size(), 1u);
    EXPECT_LE(em.EffList.size(), 3u);
    for (const DParticle& p : em.EffList) {
        EXPECT_GE(p.position.x, 1000);
        EXPECT_LE(p.position.x, 1200);
    }
    // A second manager keeps the leaves already spawned in em out of the count. It needs a wind of
    // its own, because the minimum is compared with the wind of the manager that spawns.
    EffectMenager calm{clock, random};
    calm.addSpwanArea(1000, 50, 200, 100);
    calm.addForce(calm.CreateWind(20, 2.5f, 0.5f, -1));
    calm.minSpwanWindSpeed(50);  // stronger than the wind can ever blow
    // 500 steps of 12 ms cover 6 seconds, so the check does not rest on a single quiet moment
    // between gusts.
    for (int i = 0; i < 500; ++i) {
        clock.advance(12);
        calm.Update();
    }
    EXPECT_TRUE(calm.EffList.empty());
}

TEST_F(LeafFixture, PoolStopsSpawningAboveTheMaximum) {
    em.addSpwanArea(500, 300, 10, 10);
    em.sp_min = em.sp_max = 0;
    em.max_particles = 10;
    for (int i = 0; i < 50; ++i) step();
    // The maximum is not a hard limit on the list: a batch begun below it may end above it. The
    // bound therefore allows one largest batch, sp_max_cnt, on top of the 10.
    EXPECT_LE(static_cast<int>(em.EffList.size()), em.max_particles + em.sp_max_cnt);
}

// Removal takes two steps. The first only marks the leaf beyond the edge with toDestroy and leaves
// it in the list, so the size is still 2; the next step erases it. Code that reads EffList between
// steps can meet marked leaves.
TEST_F(LeafFixture, GravityMovesLeavesAndTheScreenEdgeRemovesThem) {
    em.addForce(Gravity::Create(16));
    em.EffList.push_back(leafAt(600, 100));
    em.EffList.push_back(leafAt(1250, 100));  // right of the screen
    step();
    ASSERT_EQ(em.EffList.size(), 2u);
    // With Gravity 16, one step moves the leaf from y 100 to 101.6.
    EXPECT_FLOAT_EQ(em.EffList[0].position.y, 101.6f);
    EXPECT_EQ(em.EffList[1].toDestroy, 1);
    step();
    EXPECT_EQ(em.EffList.size(), 1u);
}

// Follows one leaf through its two separate holds: the ledge's hold, which ends by time and clears
// col2, and the leaf's own stopTime, counted from t1. Both must be over before it falls again.
TEST_F(LeafFixture, RestingLedgeHoldsALeafThenLetsItFallThroughForGood) {
    em.addForce(Gravity::Create(16));
    em.addDeflector(Deflector::Create(500, 200, 200, 10, Deflector::Resting));
    em.addDeflector(Deflector::Create(500, 300, 200, 10, Deflector::Resting));
    DParticle p = leafAt(600, 195);
    // The leaf is on the ledge for 22 steps of 12 ms plus the 8000 ms jump, 8264 ms in all, far
    // below 100000, so only the ledge's release is seen at first.
    p.stopTime = 100000;  // its own release timer stays out of the way
    p.t1 = clock.millis();
    em.EffList.push_back(p);
    step();
    EXPECT_EQ(em.EffList[0].stop, 1);
    const float restY = em.EffList[0].position.y;
    step(20);
    EXPECT_FLOAT_EQ(em.EffList[0].position.y, restY);
    clock.advance(8000);  // past colTimer: released, and it ignores ledges from now on
    step();
    EXPECT_EQ(em.EffList[0].col2, 0);
    em.EffList[0].stopTime = 0;  // its own timer lets it go
    step(80);
    // The second ledge is at y 300 and 10 high. Being below 310 shows the leaf passed that one
    // too, not just the ledge it had rested on.
    EXPECT_GT(em.EffList[0].position.y, 310);
}

// Updates the wind directly rather than through the manager, so 400 passes of 32 ms (12.8 seconds)
// test the gusts alone, with no leaves involved.
TEST_F(LeafFixture, WindGustsBlowInItsDirectionAndClearKeepsIt) {
    auto wind = em.CreateWind(20, 2.5f, 0.5f, -1);
    em.addForce(wind);
    float strongest = 0;
    for (int i = 0; i < 400; ++i) {
        clock.advance(32);
        wind->Update();
        EXPECT_GE(wind->speed, 0);
        EXPECT_LE(wind->val.x, 0.0f);  // blowing to the left
        strongest = std::max(strongest, wind->speed);
    }
    // The lower bound proves that a gust really blew; without it a wind stuck at 0 would pass the
    // checks in the loop.
    EXPECT_GT(strongest, 0.5f);
    EXPECT_LT(strongest, 5.11f);
    em.Clear();
    EXPECT_TRUE(em.forces.empty());
    // Clear empties the force list but the manager still reports the same wind object, which other
    // users of the wind can go on reading after a scene's leaves are gone.
    EXPECT_EQ(em.currentWind(), wind.get());
}

// Branch tests work in a temporary game folder. The set is built from the folder, clock, random
// source and log, so those members must stay declared above it: members are initialised in
// declaration order.
struct BranchFixture : ::testing::Test {
    TempDir dir;
    VirtualClock clock{5000};
    Random random{5};
    Log log;
    BranchSet set{clock, random, log, dir.path()};
    RecordingGraphics g;
    InputState input;

    // Binary mode keeps the line ends exactly as the test wrote them, so files with \r\n and with
    // \n can both be tried. The file name matches the scene chosen in SetUp.
    void writeNodes(const std::string& text) {
        std::filesystem::create_directories(dir / "data/effects/lvl");
        std::ofstream(dir / "data/effects/lvl/meni.eff", std::ios::binary) << text;
    }
    void SetUp() override { set.setScene("meni"); }
};

// Three of the six lines are refused: "junk", the one with three fields, and the one with six
// fields whose second is nan. The other three become nodes 0, 1 and 2 without gaps, and each
// refusal is logged.
TEST_F(BranchFixture, NodeFileLoadsAndJunkLinesAreSkipped) {
    writeNodes("100:200:3:4:0:-1\r\njunk\n150:220:-2:7:12.5:0\n1:2:3\n160:nan:1:1:1:0\n170:230:1:2:5:1\n");
    set.Load();
    ASSERT_EQ(set.brunchList.size(), 1u);
    const Brunch& b = *set.brunchList[0];
    ASSERT_EQ(b.Nodes.size(), 3u);
    EXPECT_FLOAT_EQ(b.Nodes[1]._x, 150);
    EXPECT_EQ(b.Nodes[1].frm, 7);
    EXPECT_FLOAT_EQ(b.Nodes[1].mult, 12.5f);
    EXPECT_EQ(b.Nodes[1].parent, 0);  // the root's child keeps its link
    EXPECT_EQ(b.Nodes[2].parent, 1);
    EXPECT_EQ(log.count("not six numbers"), 3u);
}

// A missing file still gives one branch, with no nodes, so brunchList[0] may be used straight
// after Load. Updating it with a null wind draws nothing.
TEST_F(BranchFixture, NoFileNoBranchAndNoWindNoSway) {
    set.Load();
    set.Update(g, nullptr, {}, &input);
    EXPECT_TRUE(set.brunchList[0]->Nodes.empty());
    EXPECT_TRUE(g.calls.empty());
    writeNodes("100:200:3:4:0:-1\n300:220:2:1:10:0\n");
    // Reads the file into the existing branch, so the list keeps its entry and only the nodes
    // change.
    set.LoadBrunch(*set.brunchList[0]);
    for (int i = 0; i < 30; ++i) {
        clock.advance(17);
        set.Update(g, nullptr, {}, &input);
    }
    const BrunchNode& n = set.brunchList[0]->Nodes[1];
    EXPECT_FLOAT_EQ(n.x, 300);
    EXPECT_FLOAT_EQ(n.y, 220);
}

TEST_F(BranchFixture, StrongWindSwaysAtDoublePace) {
    writeNodes("100:200:3:4:0:-1\n300:220:2:1:10:0\n");
    set.Load();
    EffectMenager em{clock, random};
    auto wind = em.CreateWind(20, 2.5f, 0.5f, -1);
    wind->speed = 5;
    set.smoothWind = 0.9f;
    // The first call only sets the time the later ones measure from, so the phase is read after
    // it.
    set.OnGameMode(wind.get());  // starts the clock
    const int before = set.swayPhase;
    for (int i = 0; i < 10; ++i) {
        clock.advance(17);
        set.OnGameMode(wind.get());
    }
    // Ten passes raise the phase by 20, two for each pass.
    EXPECT_EQ(set.swayPhase - before, 20);
    EXPECT_NE(set.brunchList[0]->Nodes[1].y, 220.0f);
}

// Walks the editor as a user would: Tab to enter the mode, three clicks, one undo, a save and a
// reload.
TEST_F(BranchFixture, EditorCreatesUndoesAndSavesAtomically) {
    set.Load();  // no file yet: an empty branch
    BranchFrame f;
    f.debugMode = 1;
    input.pushKey(Key::Tab, true);  // GAME_MODE -> CREATE_BRUNCH
    set.Update(g, nullptr, f, &input);
    ASSERT_EQ(set.brunchMode, Brunch::CREATE_BRUNCH);
    for (auto [x, y] : {std::pair{100.f, 200.f}, {250.f, 210.f}, {400.f, 260.f}}) {
        f.mouseHit = 1;
        f.mouseX = x;
        f.mouseY = y;
        set.Update(g, nullptr, f, &input);
    }
    Brunch& b = *set.brunchList[0];
    ASSERT_EQ(b.Nodes.size(), 3u);
    // Each new node hangs from the one placed before it, so the third node has parent 1.
    EXPECT_EQ(b.Nodes[2].parent, 1);
    // The frame struct is reused, so the click must be cleared or the same pass would carry a
    // click as well as the undo.
    f.mouseHit = 0;
    f.backspaceHit = 1;  // undo the last node
    set.Update(g, nullptr, f, &input);
    EXPECT_EQ(b.Nodes.size(), 2u);
    EXPECT_EQ(set.selectedNode, 1);
    ASSERT_TRUE(set.Save(b));
    // Round trip: the same nodes come back.
    const auto saved = b.Nodes;
    // Loading replaces the nodes in b itself, which is why the comparison needs the copy taken
    // before it.
    set.LoadBrunch(b);
    ASSERT_EQ(b.Nodes.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_FLOAT_EQ(b.Nodes[i]._x, saved[i]._x);
        EXPECT_FLOAT_EQ(b.Nodes[i]._y, saved[i]._y);
        EXPECT_NEAR(b.Nodes[i].mult, saved[i].mult, 1e-3f);
        EXPECT_EQ(b.Nodes[i].frm, saved[i].frm);
        EXPECT_EQ(b.Nodes[i].parent, saved[i].parent);
    }
    // Written whole: no temporary file is left beside it.
    for (const auto& name : files::list(dir / "data/effects/lvl")) EXPECT_EQ(name, "meni.eff");
}

// Every step of the editor's save (open, write, fsync, close, rename, folder
// sync) failing with a full disk, an I/O error or a refused permission, or
// cut off as by a crash: the scene's node file then holds the old nodes or
// the new ones, whole, and after an error the editor saves fine at its next try.
TEST_F(BranchFixture, EverySaveStepFailingOrCutOffLeavesTheOldOrTheNewNodes) {
    using test::FaultyFileOps;
    const std::string oldNodes = "100:200:3:4:0:-1\r\n300:220:2:1:10:0\r\n";
    const auto file = dir / "data/effects/lvl/meni.eff";
    // Loads the old file and adds a third node in memory, as the editor does.
    auto edit = [&]() -> Brunch& {
        // Puts the old file back before every attempt, written directly and not through the file
        // operations under test, so each round starts from the same disk state.
        writeNodes(oldNodes);
        set.Clear();
        set.Load();
        Brunch& b = *set.curBrunch;
        BrunchNode n;
        n.idx = 2;
        n._x = n.x = 420;
        n._y = n.y = 260;
        n.frm = 5;
        n.parent = 1;
        b.Nodes.push_back(n);
        return b;
    };
    // A first save with no step set to fail counts the file operations and gives the reference
    // text. The loops below then follow the save by themselves if its number of steps changes.
    FaultyFileOps counter(0, 0);
    set.setFileOps(counter);
    ASSERT_TRUE(set.Save(edit()));
    const int steps = counter.steps();
    const std::string newNodes = files::readFile(file).value_or("");
    ASSERT_GT(steps, 0);
    ASSERT_NE(newNodes, oldNodes);

    for (int error : {ENOSPC, EIO, EACCES, FaultyFileOps::kPowerCut}) {
        for (int k = 1; k <= steps; ++k) {
            SCOPED_TRACE("step " + std::to_string(k) + ": " + FaultyFileOps::errorName(error));
            Brunch& b = edit();
            FaultyFileOps ops(k, error);
            set.setFileOps(ops);
            if (error == FaultyFileOps::kPowerCut) {
                // Flushes buffered output before the fork, or the child would hold a copy of it
                // that could be printed twice.
                std::fflush(nullptr);
                // The cut-off ends the process that is saving, so the save runs in a child while
                // the parent lives on to inspect the file.
                const pid_t child = ::fork();
                if (child == 0) {
                    set.Save(b);
                    ::_exit(0);
                }
                int status = 0;
                ::waitpid(child, &status, 0);
            } else {
                const bool saved = set.Save(b);
                // The return value must agree with the disk. If a step fails after the new file is
                // already in place, Save has to return true, since the new nodes are what the next
                // load will read.
                EXPECT_EQ(saved, files::readFile(file) == newNodes);
            }
            const std::string found = files::readFile(file).value_or("");
            EXPECT_TRUE(found == oldNodes || found == newNodes) << found;
            // Only a save that returned an error can tidy up after itself; a process cut off
            // midway may leave its temporary file, so that case skips the folder check.
            if (error != FaultyFileOps::kPowerCut) {
                for (const auto& name : files::list(dir / "data/effects/lvl")) EXPECT_EQ(name, "meni.eff");
                // Lets the same operations object succeed from here on, so the retry also shows
                // that the failed save left the set and the branch usable.
                ops.arm(0);
                EXPECT_TRUE(set.Save(b));
                EXPECT_EQ(files::readFile(file), newNodes);
            }
            // Stops at the first failing combination, so that one fault does not repeat through
            // all the remaining steps and errors.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// The same Tab key enters the editor when debugMode is 1. Here debugMode keeps its default, so
// neither Tab nor Backspace may change the mode or the two loaded nodes.
TEST_F(BranchFixture, WithoutDebugModeTheEditorKeysDoNothing) {
    writeNodes("100:200:3:4:0:-1\n300:220:2:1:10:0\n");
    set.Load();
    BranchFrame f;
    f.backspaceHit = 1;
    input.pushKey(Key::Tab, true);
    set.Update(g, nullptr, f, &input);
    EXPECT_EQ(set.brunchMode, Brunch::GAME_MODE);
    EXPECT_EQ(set.brunchList[0]->Nodes.size(), 2u);
}

}  // namespace
}  // namespace qm
