// The puzzles' solution tables as game data. "data/managed/solutions.xml"
// holds one element per puzzle scene, named after it; each of its `row`
// children is one row of the table, whole numbers separated by blanks:
//
//   <solutions>
//     <H39><row>4 1 6 3 7 2 5</row></H39>
//   </solutions>
//
// A puzzle reads its rows when its scene loads and checks their shape
// itself. Whatever is wrong (no file, no element for the scene, a word that
// is not a number, a row of the wrong shape) is a log line, and the puzzle
// plays its own built-in table instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qm {

struct BehaviourContext;

using SolutionRow = std::vector<int>;

// The rows of `scene`'s table that `fits` accepts (each refused row is
// logged with its reason); `fallback` when the file, the scene or every row
// is missing or refused.
std::vector<SolutionRow> LoadSolution(BehaviourContext& ctx, const std::string& scene,
                                      const std::function<std::string(const SolutionRow&)>& fits,
                                      std::vector<SolutionRow> fallback);

}  // namespace qm
