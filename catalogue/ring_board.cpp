#include "catalogue/ring_board.h"

#include <algorithm>
#include <set>

#include "base/frame_state.h"
#include "base/log.h"
#include "catalogue/catalogue.h"
#include "logic/interaction_context.h"
#include "platform/random.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace ring {

namespace {

// --- the board's content ---------------------------------------------------------
// Pair k (from 1) is entries 2k - 2 and 2k - 1 of both lists: the rings
// of kind k and the two markers that belong in them.
const std::array<StageTable, kStages> kBoardStageTables = {{
    {{33, 67, 47, 50}, {22, 31, 52, 74}},
    {{11, 31, 12, 32, 40, 68, 41, 69}, {70, 88, 73, 25, 2, 6, 50, 13}},
    {{1, 2, 87, 12, 77, 80, 9, 88}, {7, 15, 35, 38, 42, 45, 52, 55}},
}};
// ------------------------------------------------------------------------------------

constexpr std::array<int, 8> kRimOffsets = {0, 1, 11, 20, 28, 27, 17, 8};

bool onSomeRim(int cell) {
    for (int r = 0; r < kSelectorRows; ++r)
        for (int c = 0; c < kSelectorCols; ++c) {
            const auto rim = RimCells(RingStart(r, c));
            if (std::find(rim.begin(), rim.end(), cell) != rim.end()) return true;
        }
    return false;
}

}  // namespace

const std::array<StageTable, kStages>& Stages() { return kBoardStageTables; }

std::array<int, 8> RimCells(int ringStart) {
    std::array<int, 8> cells{};
    for (std::size_t k = 0; k < cells.size(); ++k) cells[k] = ringStart + kRimOffsets[k];
    return cells;
}

Board Build(const StageTable& stage) {
    Board b{};
    // Rings first, then markers: a marker may start on another pair's ring.
    for (std::size_t i = 0; i < stage.outer.size(); ++i)
        if (stage.outer[i] >= 0 && stage.outer[i] < kCells) b[stage.outer[i]] = static_cast<int>(i / 2 + 1) * 100;
    for (std::size_t i = 0; i < stage.inner.size(); ++i)
        if (stage.inner[i] >= 0 && stage.inner[i] < kCells) b[stage.inner[i]] += static_cast<int>(i / 2 + 1);
    return b;
}

void Turn(Board& board, int ringStart) {
    const auto cells = RimCells(ringStart);
    std::array<int, 8> t{};
    for (std::size_t k = 0; k < 8; ++k) t[k] = board[cells[k]];
    for (std::size_t k = 0; k < 8; ++k) board[cells[k]] = 100 * (t[k] / 100) + t[(k + 1) % 8] % 100;
}

int Matches(const Board& board, const std::vector<int>& targets) {
    int n = 0;
    for (int cell : targets) {
        if (cell < 0 || cell >= kCells) continue;
        const int v = board[cell];
        if (v / 100 != 0 && v / 100 == v % 100) ++n;
    }
    return n;
}

bool Solved(const Board& board, const std::vector<int>& targets) {
    return !targets.empty() && Matches(board, targets) == static_cast<int>(targets.size());
}

std::string TableProblem(const StageTable& stage) {
    if (stage.outer.empty() || stage.outer.size() % 2 != 0 || stage.outer.size() != stage.inner.size())
        return "needs as many markers as rings, in pairs";
    if (stage.outer.size() > 8) return "has more than four pairs";
    std::set<int> rings, markers;
    for (std::size_t i = 0; i < stage.outer.size(); ++i) {
        const int o = stage.outer[i], m = stage.inner[i];
        if (o < 0 || o >= kCells || m < 0 || m >= kCells) return "names a cell off the board";
        if (!rings.insert(o).second || !markers.insert(m).second) return "uses a cell twice";
    }
    const Board start = Build(stage);
    for (int o : stage.outer)
        if (!onSomeRim(o) && start[o] / 100 != start[o] % 100) return "has a ring no turn can reach";
    for (int m : stage.inner)
        if (!onSomeRim(m) && start[m] / 100 != start[m] % 100) return "has a marker no turn can move";
    return {};
}

}  // namespace ring

namespace {

constexpr int kCellStep = 59, kCellLeft = 348, kCellTop = 28;
constexpr int kSelectorStep = 60, kSelectorSize = 260;
constexpr int kPointerLeft = 464, kPointerRight = 764, kPointerTop = 145, kPointerBottom = 505;
constexpr int kSelectorLeft = 334, kSelectorTop = 15;
constexpr const char* kBoardStateVar = "P2_State";
constexpr const char* kKeyMove = ":move:0.05,0,85,0";
constexpr int kDoneStage = 4;
constexpr const char* kCellarStairs = "1343";  // the hall's way down, once the board is solved
const std::array<const char*, 6> kGears = {"P2_gear1", "P2_gear2", "P2_gear3", "P2_gear1S", "P2_gear2S", "P2_gear3S"};
const std::array<const char*, 6> kGearSpins = {":rotate:INF:5", ":rotate:INF:-2", ":rotate:INF:5",
                                               ":rotate:INF:5", ":rotate:INF:-2", ":rotate:INF:5"};
constexpr int kGearsMs = 2000;
// Playable from the start; its progress is the stage variable.

// The pictures, loaded once.
struct P2Images {
    ImageRef in, out, selector;
};

std::string keyName(int stage) { return "key" + std::to_string(stage); }

}  // namespace

void P2_Class::GearsOn(BehaviourContext& ctx) {
    ctx.show.sound.PlaySnd("stoneWheel", 1.0f, 0);
    for (std::size_t i = 0; i < kGears.size(); ++i) {
        script::object(ctx, std::string(kGears[i]) + kGearSpins[i]);
        script::object(ctx, std::string(kGears[i]) + ":rotate:INF:0", kGearsMs);
    }
}

void P2_Class::Init(BehaviourContext& ctx) {
    P2State& s = ctx.states.of<P2State>();
    s.board.fill(0);
    s.matchCount = 0;
    if (s.boardStage < 1 || s.boardStage > ring::kStages) {
        if (s.boardStage == kDoneStage) {
            // The solved look: the last stage with every marker home.
            const ring::StageTable& last = ring::Stages().back();
            s.board = ring::Build({last.outer, last.outer});
        }
        return;
    }
    const ring::StageTable& stage = ring::Stages()[static_cast<std::size_t>(s.boardStage - 1)];
    const std::string problem = ring::TableProblem(stage);
    if (!problem.empty()) ctx.core.log.line("P2_Class - stage " + std::to_string(s.boardStage) + " " + problem);
    s.targetCells = stage.outer;
    s.board = ring::Build(stage);
    s.matchCount = ring::Matches(s.board, s.targetCells);
}

void P2_Class::SnapToGrid(P2State& s, int& x, int& y) {
    x = std::clamp(x, kPointerLeft, kPointerRight);
    y = std::clamp(y, kPointerTop, kPointerBottom);
    const int c = std::min((x - kPointerLeft) / kSelectorStep, ring::kSelectorCols - 1);
    const int r = std::min((y - kPointerTop) / kSelectorStep, ring::kSelectorRows - 1);
    s.ringStart = ring::RingStart(r, c);
    x = c * kSelectorStep + kSelectorLeft;
    y = r * kSelectorStep + kSelectorTop;
}

void P2_Class::Rotate(BehaviourContext& ctx) {
    P2State& s = ctx.states.of<P2State>();
    s.selectorFrame = (s.selectorFrame + 1) % 4;
    ring::Turn(s.board, s.ringStart);
    CheckForEnd(ctx);
}

void P2_Class::CheckForEnd(BehaviourContext& ctx) {
    P2State& s = ctx.states.of<P2State>();
    if (s.boardStage < 1 || s.boardStage > ring::kStages) return;
    const int count = ring::Matches(s.board, s.targetCells);
    if (count != s.matchCount) {
        GearsOn(ctx);
        s.matchCount = count;
    }
    if (!ring::Solved(s.board, s.targetCells)) return;
    GearsOn(ctx);
    script::object(ctx, keyName(s.boardStage) + kKeyMove);
    ++s.boardStage;
    script::setInt(ctx, kBoardStateVar, s.boardStage);
    if (s.boardStage < kDoneStage) Init(ctx);
    else Skip(ctx);
}

void P2_Class::Skip(BehaviourContext& ctx) {
    P2State& s = ctx.states.of<P2State>();
    // The skip button may end the puzzle at any stage: the keys not yet
    // moved slide out too, and the board shows its solved look.
    if (s.boardStage >= 1 && s.boardStage < kDoneStage) {
        for (int k = s.boardStage; k < kDoneStage; ++k) script::object(ctx, keyName(k) + kKeyMove);
        s.boardStage = kDoneStage;
        script::setInt(ctx, kBoardStateVar, kDoneStage);
        Init(ctx);
    }
    ctx.show.sound.PlaySnd("sucess", 1.0f, 0);
    script::codeEvent(ctx, "2100", "Finish");
    script::codeEvent(ctx, "P2-Lock", "Finish");
    script::codeEvent(ctx, "H37-Lock", "Unlock");
    script::codeEvent(ctx, kCellarStairs, "Unlock");
    script::load(ctx, "H35", 3000);
    GearsOn(ctx);
    ctx.show.sound.PlaySnd("unlock3", 1.0f, 1);
}

int P2_Class::OnLevelLoaded() {
    P2Images& img = ctx_.states.of<P2Images>();
    if (!img.in) img.in = script::loadStrip(ctx_, "data/images/P2_In.png", 57, 57, 5);
    if (!img.out) img.out = script::loadStrip(ctx_, "data/images/P2_Out.png", 57, 57, 5);
    if (!img.selector) img.selector = script::loadStrip(ctx_, "data/images/P2_selector.png", 275, 272, 4);
    P2State& s = ctx_.states.of<P2State>();
    if (s.boardStage == 0) {
        s.boardStage = script::getInt(ctx_, kBoardStateVar);
        if (s.boardStage < 0 || s.boardStage > kDoneStage) {
            ctx_.core.log.line("P2_Class - saved stage " + std::to_string(s.boardStage) +
                               " is out of range; back to stage 1");
            s.boardStage = 0;
        }
        // A profile that never saw the board starts at stage 1.
        if (s.boardStage == 0) s.boardStage = 1;
    }
    if (s.boardStage >= 2) {
        for (int k = 1; k < s.boardStage; ++k) script::object(ctx_, keyName(k) + kKeyMove);
        GearsOn(ctx_);
    }
    Init(ctx_);
    mDown = 1;
    if (s.boardStage < kDoneStage) EnterPuzzle(ctx_, kOpenGate);
    return 0;
}

int P2_Class::Update() {
    // The board takes no turn while the help picture covers it or once done.
    if (mState && (ctx_.states.of<HelpState>().shown || ctx_.states.of<P2State>().boardStage >= kDoneStage)) mState = 0;
    return 0;
}

int P2_Class::LateUpdate() {
    if (mState) {
        mState = 0;
        // The rim under the pointer of this very click.
        P2State& s = ctx_.states.of<P2State>();
        int x = static_cast<int>(ctx_.core.frame.mouseX), y = static_cast<int>(ctx_.core.frame.mouseY);
        SnapToGrid(s, x, y);
        Rotate(ctx_);
        ctx_.show.sound.PlaySnd("clanck3", 1.0f, 1);
    }
    Draw();
    return 0;
}

void P2_Class::Draw() {
    P2State& s = ctx_.states.of<P2State>();
    const P2Images& img = ctx_.states.of<P2Images>();
    Graphics& g = ctx_.show.graphics;
    g.setColour(255, 255, 255);
    g.setScale(1, 1);
    g.setRotation(0);
    for (int i = 0; i < ring::kCells; ++i) {
        const float x = static_cast<float>((i % ring::kCols) * kCellStep + kCellLeft);
        const float y = static_cast<float>((i / ring::kCols) * kCellStep + kCellTop);
        const int outer = s.board[static_cast<std::size_t>(i)] / 100,
                  inner = s.board[static_cast<std::size_t>(i)] % 100;
        if (img.out) g.drawImageRect(*img.out, x, y, 57, 57, std::clamp(outer, 0, 4));
        if (img.in && inner > 0) g.drawImageRect(*img.in, x, y, 57, 57, std::clamp(inner, 0, 4));
    }
    if (s.boardStage >= kDoneStage) return;  // no selector on the finished board
    int x = static_cast<int>(ctx_.core.frame.mouseX), y = static_cast<int>(ctx_.core.frame.mouseY);
    SnapToGrid(s, x, y);
    if (img.selector)
        g.drawImageRect(*img.selector, static_cast<float>(x), static_cast<float>(y), kSelectorSize, kSelectorSize,
                        s.selectorFrame);
}

void RegisterRingBoard(Catalogue& c) {
    c.add<P2_Class>("P2_Class");
    c.addSkip("P2", P2_Class::Skip);
}

}  // namespace qm
