// Command-line options and the outer loop: builds the platform services,
// creates the game, feeds a script and runs frames until the game is told to
// stop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm {

struct RunOptions {
    std::string gameDir;     // working directory of the game
    bool gameGiven = false;  // --game was on the command line
    // The game was found where the package installs it: it is read-only, and
    // the log, the screenshots and the developer settings live in the
    // per-user folder instead of beside the game.
    bool installed = false;
    bool headless = false;
    bool windowed = false;
    std::string scriptFile;    // empty: no script
    std::string recordFile;    // empty: no recording of the session's input
    long long maxFrames = -1;  // headless runs stop after this many passes (-1: never)
    std::uint64_t seed = 0;    // 0: from the clock (headless: fixed)
    // Headless: the desktop size, which is then the only full-screen mode (as
    // on a virtual X server); 0 keeps the headless default.
    int desktopWidth = 0, desktopHeight = 0;
    bool virtualClock = false;  // a window run on the virtual clock, silent, like a headless one
    bool check = false;         // --check: the content check of the game folder, no game
    bool help = false;
    bool version = false;
};

// nullopt with a message in *error when the arguments are wrong.
std::optional<RunOptions> parseArguments(const std::vector<std::string>& args, const std::string& defaultGameDir,
                                         std::string* error);
std::string usageText();
std::string versionText();

// The game folder when no --game is given: a "game" folder beside the
// executable, else the installed one (../share/games/quillmere from the
// executable's folder, *installed set), else builtIn (the build's own).
std::string locateGame(const std::filesystem::path& executable, const std::string& builtIn, bool* installed);

// Runs the game; returns the process exit code.
int runGame(const RunOptions& options);

}  // namespace qm
