// The quillmere executable: parses the command line and runs the game.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/content_check.h"
#include "app/runner.h"

#ifndef QM_DEFAULT_GAME_DIR
#define QM_DEFAULT_GAME_DIR "game"
#endif

// Exits with 2 on bad arguments, with the usage on stderr; help and version print to stdout and
// end with 0 before any game folder is looked for.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = qm::parseArguments(args, QM_DEFAULT_GAME_DIR, &error);
    if (!options) {
        std::cerr << error << "\n" << qm::usageText();
        return 2;
    }
    if (options->help) {
        std::cout << qm::usageText();
        return 0;
    }
    if (options->version) {
        std::cout << qm::versionText();
        return 0;
    }
    if (!options->gameGiven) {
        std::error_code ec;
        // On Linux this link names the running executable. If it cannot be read, the empty path
        // makes locateGame skip its search and return the built-in folder.
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        options->gameDir = qm::locateGame(ec ? std::filesystem::path() : exe, QM_DEFAULT_GAME_DIR, &options->installed);
    }
    if (options->check) return qm::runContentCheck(options->gameDir, std::cout);
    return qm::runGame(*options);
}
