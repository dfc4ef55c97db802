// Command-line options and the outer loop: builds the platform services,
// creates the game, feeds a script and runs frames until the game is told to
// stop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

struct RunOptions {
    std::string gameDir;     // working directory of the game
    bool headless = false;
    bool windowed = false;
    std::string scriptFile;  // empty: no script
    long long maxFrames = -1;  // headless runs stop after this many passes (-1: never)
    std::uint64_t seed = 0;    // 0: from the clock (headless: fixed)
    // Headless: the desktop size, which is then the only full-screen mode (as
    // on a virtual X server); 0 keeps the headless default.
    int desktopWidth = 0, desktopHeight = 0;
    bool virtualClock = false;  // a window run on the virtual clock, silent, like a headless one
    bool help = false;
};

// nullopt with a message in *error when the arguments are wrong.
std::optional<RunOptions> parseArguments(const std::vector<std::string>& args, const std::string& defaultGameDir,
                                         std::string* error);
std::string usageText();

// Runs the game; returns the process exit code.
int runGame(const RunOptions& options);

} // namespace qm
