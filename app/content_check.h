// The content check (`quillmere --check`): a game folder read the way the game
// reads it, by the game itself on the headless backend with a fresh profile,
// every level loaded in turn. What the loaders log about bad data, and what
// only shows when the files are read together (a task whose target is not in
// its scene, an item code no item has, an exit link beside its exit, a
// hotspot under the hint button), comes out as "file:line: message" lines.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace qm {

struct CheckFinding {
    std::string file;  // relative to the game folder ("" for the folder itself)
    int line = 0;      // 0: the file as a whole
    std::string message;
    std::string text() const;  // "file:line: message"
};

// Every fault found in the game folder, in the order found. A folder that is
// not a game gives one finding saying so.
std::vector<CheckFinding> checkGame(const std::filesystem::path& gameDir);

// Prints the findings and a summary; the exit status: 0 clean, 1 faults,
// 2 not a game folder.
int runContentCheck(const std::filesystem::path& gameDir, std::ostream& out);

}  // namespace qm
