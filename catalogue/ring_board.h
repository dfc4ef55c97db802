// P2, the rotating-ring board: 10 rows of 9 cells, each with an outer ring
// and perhaps an inner marker, both of four kinds. A 4 x 4 selector follows
// the pointer; a click turns the eight cells on its rim, moving their inner
// markers one place along the rim while the rings stay. A stage is solved
// when every target ring holds the marker of its own kind; three stages, each
// moving one key, and the third completes the puzzle.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "catalogue/scene_behaviour.h"

namespace qm {

namespace ring {

constexpr int kRows = 10, kCols = 9, kCells = kRows * kCols;
constexpr int kStages = 3;
using Board = std::array<int, kCells>;  // outer kind x 100 + inner kind

// One stage: pair k (from 1) is entries 2k - 2 and 2k - 1 of both lists.
struct StageTable {
    std::vector<int> outer;  // the target rings
    std::vector<int> inner;  // where the markers start
};
// Stages 1 to 3 of the game.
const std::array<StageTable, kStages>& Stages();

// The selector blocks: top-left row 0..6, column 0..5.
constexpr int kSelectorRows = kRows - 3, kSelectorCols = kCols - 3;
constexpr int RingStart(int row, int col) { return row * kCols + col + 1; }
// The eight rim cells of a selector, clockwise from the top.
std::array<int, 8> RimCells(int ringStart);

// The stage's start board.
Board Build(const StageTable& stage);
// Each rim cell keeps its ring and takes the marker of the next rim cell.
void Turn(Board& board, int ringStart);
int Matches(const Board& board, const std::vector<int>& targets);
bool Solved(const Board& board, const std::vector<int>& targets);
// The turns (ring starts) of the shortest way found to one more marker home,
// empty when the board is solved or none is found. A breadth-first search
// from the board as it stands over the places of the markers it moves: one
// marker not yet home, every marker home left in place; where every way
// passes a marker home, that marker too, out of the way and home again.
std::vector<int> PlanTurns(const Board& board, const std::vector<int>& targets);
// What makes a stage table unplayable ("" when none): cells off the board,
// lists of different or odd lengths, a cell used twice, a ring or marker on
// a cell no rim ever reaches that is not already in place.
std::string TableProblem(const StageTable& stage);

}  // namespace ring

struct P2State {
    ring::Board board{};
    int ringStart = 0;
    int selectorFrame = 0;
    int matchCount = 0;
    int boardStage = 0;  // 1..3 playing, 4 done, 0 until read from the store
    std::vector<int> targetCells;
    // The hint's way to the next marker home, and the board it starts from.
    std::vector<int> hintPlan;
    ring::Board hintPlanBoard{};
};

class P2_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    // Completion (also the skip button's).
    static void Skip(BehaviourContext& ctx);
    static void GearsOn(BehaviourContext& ctx);
    // Sets up the current stage's board.
    static void Init(BehaviourContext& ctx);
    // The selector's top-left corner for the pointer; sets ringStart.
    static void SnapToGrid(P2State& s, int& x, int& y);
    // Turns the selector's rim and judges the board.
    static void Rotate(BehaviourContext& ctx);
    // The pointer position whose click turns the rim of that ring start.
    static Vec2 PointFor(int ringStart);

    // The hint: the next rim to turn while a stage is played.
    HintAnswer hint() override;

    int OnLevelLoaded() override;
    int Update() override;
    int LateUpdate() override;

private:
    static void CheckForEnd(BehaviourContext& ctx);
    void Draw();
};

}  // namespace qm
