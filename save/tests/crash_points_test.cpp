// Every step of writing a player file (open, write, fsync, close, rename,
// folder sync) made to fail in turn with a full disk, an I/O error or a
// refused permission, or cut short as by a crash or power loss. Whatever the
// step, the next start finds the old file or the new one, whole: never
// neither, never a mixture of the two; and no temporary file is left behind.
#include "platform/files.h"
#include "platform/tests/faulty_file_ops.h"
#include "save_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace qm::test {
namespace {

// What the next start finds.
struct Found {
    std::array<std::string, 3> names;
    int round = 0;  // the progress counter of Player's save
    int cup = 0;    // a hidden object found together with round 2
    bool complaints = false;
    bool tasksWhole = false;
    bool tasksMissing = false;
};

// A player file operation, run once with the failure seam.
struct Operation {
    const char* name;
    std::function<void(SaveWorld&, PlayerManager&)> prepare;  // before the seam is armed
    std::function<void(SaveWorld&, PlayerManager&)> run;
    std::function<void(const Found&, const std::string& expectedTasks)> check;
};

std::string tasksTemplate(SaveWorld& w) { return readText(w.profileFolder / "data" / "Player_tasks.xml"); }

// Player with a first save: round 1, the cup not found.
PlayerManagerContext withOps(SaveWorld& w, files::FileOps& ops) {
    PlayerManagerContext c = w.context();
    return PlayerManagerContext{c.profileFolder, c.gameFolder, c.vars,  c.options,       c.reset,
                                c.link,          c.log,        c.clock, c.morphingClass, ops};
}

void setUpOldState(SaveWorld& w) {
    FaultyFileOps ops(0, 0);
    PlayerManager pm(withOps(w, ops));
    pm.LoadProfiles();
    w.vars.SaveInt("Round", 1);
    pm.SaveData();
    pm.SaveData();  // a backup exists too
}

Found nextStart(SaveWorld& w, const std::string& expectedTasks) {
    w.log.clearRecent();
    w.vars.Clear();
    Found found;
    FaultyFileOps ops(0, 0);
    PlayerManager pm(withOps(w, ops));
    pm.LoadProfiles();
    found.names = pm.profiles.profileNames;
    found.complaints =
        w.log.saw("damaged") || w.log.saw("starts again from the default data") || w.log.saw("Save file missing");
    const fs::path tasks = pm.tasksFile("Player");
    found.tasksMissing = !fs::exists(tasks);
    found.tasksWhole = readText(tasks) == expectedTasks;
    if (pm.curent_name != "Player") {
        w.vars.Clear();
        pm.profiles.curPlayer = "Player";
        pm.newPlayer("Player", "MAN");
        pm.LoadGameData("Player");
    }
    found.round = w.vars.LoadInt("Round");
    pm.getLevel("H1");
    found.cup = pm.getHO_Item("cup");
    return found;
}

void expectOldOrNewProgress(const Found& f) {
    EXPECT_FALSE(f.complaints);
    EXPECT_TRUE((f.round == 1 && f.cup == 2) || (f.round == 2 && f.cup == 1))
        << "round " << f.round << ", cup " << f.cup;
}

const Operation kOperations[] = {
    {"save",
     [](SaveWorld& w, PlayerManager& pm) {
         pm.getLevel("H1");
         pm.setHO_Item("cup");
         w.vars.SaveInt("Round", 2);
     },
     [](SaveWorld&, PlayerManager& pm) { pm.SaveData(); },
     [](const Found& f, const std::string& tasks) {
         expectOldOrNewProgress(f);
         EXPECT_TRUE(f.tasksWhole);
     }},
    {"profiles",
     [](SaveWorld&, PlayerManager& pm) {
         pm.profiles.profileNames[1] = "Anna";
         pm.profiles.curPlayer = "Anna";
     },
     [](SaveWorld&, PlayerManager& pm) { pm.newPlayer("Anna", "MAN"); },
     [](const Found& f, const std::string&) {
         const std::array<std::string, 3> before{"Player", "", ""};
         const std::array<std::string, 3> after{"Player", "Anna", ""};
         EXPECT_TRUE(f.names == before || f.names == after) << f.names[0] << "," << f.names[1];
         EXPECT_FALSE(f.complaints);
         EXPECT_EQ(f.round, 1);
     }},
    {"task list", [](SaveWorld& w, PlayerManager& pm) { fs::remove(pm.tasksFile("Player")); },
     [](SaveWorld&, PlayerManager& pm) { pm.CreateTasks("Player"); },
     [](const Found& f, const std::string&) {
         // Missing (the next save makes it again) or whole, never partial.
         EXPECT_TRUE(f.tasksWhole || f.tasksMissing);
         EXPECT_FALSE(f.complaints);
         EXPECT_EQ(f.round, 1);
     }},
};

// The temporary files of unfinished writes in the per-user folder.
std::vector<std::string> leftovers(SaveWorld& w) {
    std::vector<std::string> found;
    for (const fs::path& folder : {w.profileFolder, w.profileFolder / "data"}) {
        for (const std::string& name : files::list(folder))
            if (files::isAtomicWriteLeftover(name)) found.push_back(name);
    }
    return found;
}

// Runs the operation with the k-th step failing (k = 0: nothing fails) and
// answers how many steps it took. A power cut runs it in a child process.
int runWithFault(SaveWorld& w, const Operation& op, int k, int error) {
    auto body = [&](FaultyFileOps& ops) {
        PlayerManager pm(withOps(w, ops));
        pm.LoadProfiles();
        op.prepare(w, pm);
        ops.arm(k);
        op.run(w, pm);
        const bool failed = ops.failed();
        const int steps = ops.steps();
        if (failed) {
            // The game plays on: the next try of the same work succeeds.
            ops.arm(0);
            op.run(w, pm);
        }
        return steps;
    };
    if (error != FaultyFileOps::kPowerCut) {
        FaultyFileOps ops(0, error);
        return body(ops);
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        FaultyFileOps ops(0, error);
        body(ops);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return 0;
}

TEST(CrashPoints, EveryStepOfEveryPlayerFileLeavesTheOldOrTheNewFile) {
    for (const Operation& op : kOperations) {
        int steps = 0;
        std::string expectedTasks;
        {
            SaveWorld w;
            setUpOldState(w);
            expectedTasks = tasksTemplate(w);
            steps = runWithFault(w, op, 0, 0);
        }
        ASSERT_GT(steps, 0) << op.name;
        for (int error : {ENOSPC, EIO, EACCES, FaultyFileOps::kPowerCut}) {
            for (int k = 1; k <= steps; ++k) {
                SCOPED_TRACE(std::string(op.name) + ", step " + std::to_string(k) + " of " + std::to_string(steps) +
                             ": " + FaultyFileOps::errorName(error));
                SaveWorld w;
                setUpOldState(w);
                runWithFault(w, op, k, error);
                op.check(nextStart(w, expectedTasks), expectedTasks);
                // The next start also removed the temporary file a cut-off write left.
                EXPECT_EQ(leftovers(w), std::vector<std::string>{});
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

}  // namespace
}  // namespace qm::test
