// P3, the glass pipes: twenty pieces in 4 rows of 5, fed from above by three
// valves. The player turns pieces, then opens a valve; the fluid runs piece
// by piece and must leave the right edge at the stage's row. Three stages
// (green, blue, red); a leak puts every piece back to the stage's start.
// One behaviour sits on each piece ("g1".."g20") and on the flask ("g0").
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "catalogue/scene_behaviour.h"

namespace qm {

namespace glass {

constexpr int kRows = 4, kCols = 5, kPieces = kRows * kCols;
constexpr int kStages = 3;
constexpr int kDone = 4;  // the stage once all three fluids ran
enum Dir { None = 0, Up = 1, Right = 2, Down = 3, Left = 4 };
int Opposite(int dir);
// The two openings of a piece frame (0..3 bends, 4..5 straight).
std::array<int, 2> Openings(int frame);

struct StageTable {
    std::vector<int> straight;  // the straight pieces; every other is a bend
    int exitPiece;              // leaving it to the right solves the stage
};
const std::array<StageTable, kStages>& Stages();
bool IsStraight(int stage, int piece);
// The frames a piece turns through, and where it starts.
int MinFrame(int stage, int piece);
int MaxFrame(int stage, int piece);
int StartFrame(int stage, int piece);

// One step of the fluid: it has filled `piece` (turned to `frame`) after
// leaving the previous piece in direction `flowOut`.
struct Step {
    enum Kind { Leak, Next, Solved } kind = Leak;
    int next = 0;    // the piece it runs into (Next)
    int outDir = 0;  // the direction it leaves by
};
Step FlowStep(int stage, int piece, int frame, int flowOut);
// Valve k (1..3) feeds piece k from above.
constexpr int ValvePiece(int valve) { return valve; }

// Piece frames (index 1..20) that let the fluid of `valve` solve `stage`,
// found by a search over the pieces it passes; nullopt when none does.
std::optional<std::array<int, kPieces + 1>> Solve(int stage, int valve);

}  // namespace glass

struct GlassState {
    int glassStage = 0;              // 0 until read from the store
    std::array<int, 4> valveOpen{};  // [k]: stage k solved, valve k + 1 usable
    int flowPos = 0;
    int flowActive = 0;
    int flowOut = 0;
    std::uint32_t filled = 0;  // pieces the current run has filled
    ImageRef fluid;
    bool missingReported = false;
};

class GlassClass : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    static void Skip(BehaviourContext& ctx);
    // A valve opened (the commands "green", "blue", "red"); false when refused.
    static bool StartFluid(BehaviourContext& ctx, int valve);
    // Every piece back to the current stage's start; the run ends.
    static void Reset(BehaviourContext& ctx);

    int OnLevelLoaded() override;
    int Update() override;
    int OnLevelEnded() override;
    // The hint, asked of any piece or the flask: the next piece on the
    // stage's run that is not turned right yet, then the stage's valve.
    HintAnswer hint() override;

    std::int32_t flowFrm = 0, GType = 0, MinFrm = 0, MaxFrm = 3, frm = 0;
    std::int32_t inDir = 0, outDir = 0, active = 0, id = -1;
    std::int64_t t2 = 0;

private:
    void Init();
    void findNext();
    int findDir();
    // Moves the fluid on, or handles the edge (then 0).
    int IsRegular();
    void Draw();
    // Whether this piece is on the fluid's way through the solved frames.
    bool onSolvedRun(const std::array<int, glass::kPieces + 1>& frames) const;
    std::int32_t drawnFrame_ = -1;
};

}  // namespace qm
