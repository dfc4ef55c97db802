// A process killed at any moment of a save loop never leaves a profile whose
// save does not load.
#include "platform/random.h"
#include "save_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace qm::test {

// Each round forks a writer that saves in a loop, kills it after a random delay, then loads the
// profile in the parent from the same folder.
TEST(CrashSafety, KilledWhileSavingTheProfileStillLoads) {
    SaveWorld w;
    {
        PlayerManager pm(w.context());
        pm.LoadProfiles();
        pm.SaveData();
    }
    // The fixed seed gives the same sequence of delays on every run.
    Random random(20240611);
    const int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        // Output still buffered at the fork would be copied into the child and could be printed
        // twice.
        std::fflush(nullptr);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer: ever larger progress, saved again and again.
            Log log;
            log.setQuiet(true);
            Var_Stack vars;
            PlayerOptions options;
            GameStateReset reset;
            MemoryLink link;
            VirtualClock clock;
            PlayerManager pm(PlayerManagerContext{w.profileFolder, w.gameFolder, vars, options, reset, link, log, clock,
                                                  "Morphing"});
            pm.newPlayer("Player", "MAN");
            pm.LoadGameData("Player");
            ::close(ready[0]);
            // The loop has no exit: only SIGKILL ends the child, so it never runs on into the
            // parent's checks.
            for (int i = 0;; ++i) {
                vars.SaveInt("Round", round);
                // Changing lengths make the file size vary from save to save: i = 120 stores 120
                // letters in Padding20.
                vars.SaveString("Padding" + std::to_string(i % 50),
                                std::string(static_cast<std::size_t>(i % 2000), 'p'));
                pm.SaveData();
                if (i == 0) (void)!::write(ready[1], "s", 1);  // the loop is running
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // Waits until the first save has returned; if the child dies earlier, read gives 0 and the
        // test fails instead of hanging.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // Microseconds turned into nanoseconds: 1500 gives 1.5 ms.
        const timespec pause{0, static_cast<long>(random.range(0, 3000)) * 1000};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        // Without clearing, messages or a Round left from the previous pass could decide the
        // checks below.
        w.log.clearRecent();
        w.vars.Clear();
        PlayerManager pm(w.context());
        pm.newPlayer("Player", "MAN");
        pm.LoadGameData("Player");
        ASSERT_FALSE(w.log.saw("starts again from the default data")) << "round " << round;
        ASSERT_FALSE(w.log.saw("Save file damaged")) << "round " << round;
        pm.getLevel("H1");
        ASSERT_EQ(pm.getHO_Item("cup"), 2) << "round " << round;
        const int saved = w.vars.LoadInt("Round");
        ASSERT_EQ(saved, round) << "round " << round;  // the writer's first save is kept
    }
}

}  // namespace qm::test
