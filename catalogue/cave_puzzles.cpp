/*
 * Runs two cave puzzles: seven ropes pulled in a set order to lift a grill, and a floor of stones
 * crossed along one chosen path. A rope handles its own click in Update, compares itself with the
 * order and the pulled count shared in H39State, and moves the CaveGrill it finds in the scene.
 * The stones work the other way round: H43_Block only leaves its name in H43State, and H43_Class
 * picks it up in its own Update and judges the step. Both puzzles, when played out, finish through
 * their own Skip, so solving and skipping end alike.
 */
#include "catalogue/cave_puzzles.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "catalogue/catalogue.h"
#include "catalogue/puzzle_common.h"
#include "catalogue/solution_tables.h"
#include "base/log.h"
#include "ports/effects_api.h"
#include "platform/random.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace {

// --- H39, the ropes and the grill --------------------------------------------------
const PuzzleGate kH39Gate{nullptr, "H39_Finished", nullptr};
constexpr const char* kH39RopePrefix = "H39_rope";  // + 1..7
constexpr const char* kH39Rocks = "rocks";          // the roof shaken by a wrong pull
constexpr int kH39Ropes = 7;
// Played when the game's solution table has no usable row for the ropes.
constexpr std::array<int, kH39Ropes> kH39BuiltInOrder = {4, 1, 6, 3, 7, 2, 5};
constexpr float kH39PullDepth = 40;
constexpr int kH39PullMs = 5000;
constexpr float kH39Swing = 4;
constexpr float kH39PullBelowCentre = 171;  // the wooden pull, on the rope's picture
// A smaller y is higher. Seven right pulls lower the goal from 288 to 78; the rest of the way to
// 40 comes from Open, called in Skip.
constexpr float kGrillClosedY = 288, kGrillStep = 30, kGrillOpenY = 40;
constexpr float kGrillSpeed = 3;  // pixels per 16 ms
const Completion kH39Done{
    {"sucess"}, {{"H39_Finished", 1}}, {{"H39-Lock", "Finish", 0}, {"H40-Lock", "Unlock", 500}}, {}, {}, {}, 0};

// --- H43, the stepping stones ------------------------------------------------------------
const PuzzleGate kH43Gate{nullptr, "H43_Finished", nullptr};
constexpr int kH43Columns = 5;
constexpr int kH43Rows = 8;
constexpr int kH43PathStones = 8;
// Played when the game's solution table has no usable path: six paths of
// eight stones, as (row, column) from the near edge.
constexpr std::array<std::array<std::array<int, 2>, kH43PathStones>, 6> kH43BuiltInPaths = {{
    {{{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 3}, {7, 2}}},
    {{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 3}, {6, 2}, {7, 2}}},
    {{{0, 4}, {1, 3}, {2, 3}, {3, 2}, {4, 1}, {5, 1}, {6, 2}, {7, 2}}},
    {{{0, 1}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 2}}},
    {{{0, 3}, {1, 4}, {2, 4}, {3, 3}, {4, 3}, {5, 2}, {6, 1}, {7, 2}}},
    {{{0, 2}, {1, 3}, {2, 2}, {3, 1}, {4, 0}, {5, 1}, {6, 2}, {7, 2}}},
}};
constexpr const char* kH43BlockPrefix = "H43_b_";  // + row + "_" + column
// Also the delay before the stones are reset after a wrong step, so the shaking and the reset end
// together.
constexpr int kH43ShakeMs = 1200;
constexpr const char* kH43StartedVar = "H43_Unlocked";
const Completion kH43Done{{"sucess"}, {{"H43_Finished", 1}}, {{"H43-Lock", "Finish", 0}}, {}, {}, {}, 0};
// ---------------------------------------------------------------------------------

// The rope order: a row of the seven ropes, each once.
std::string ropeOrderFits(const SolutionRow& row) {
    if (row.size() != kH39Ropes) return "it names " + std::to_string(row.size()) + " ropes, not 7";
    // With the length fixed at seven, finding each of 1 to 7 once leaves no room for any other
    // number.
    for (int r = 1; r <= kH39Ropes; ++r)
        if (std::count(row.begin(), row.end(), r) != 1) return "rope " + std::to_string(r) + " is not in it once";
    return {};
}

// A path: eight (row, column) pairs of stones on the floor, none twice (a
// stone stepped on takes no second step).
std::string stonePathFits(const SolutionRow& row) {
    if (row.size() != 2 * kH43PathStones) return "it holds " + std::to_string(row.size()) + " numbers, not 16";
    for (std::size_t k = 0; k < row.size(); k += 2) {
        if (row[k] < 0 || row[k] >= kH43Rows || row[k + 1] < 0 || row[k + 1] >= kH43Columns)
            return "stone " + std::to_string(row[k]) + "," + std::to_string(row[k + 1]) + " is off the floor";
        // Both indices move by two, so whole stones are compared: (0,2) and (2,0) share their
        // numbers but do not clash.
        for (std::size_t j = 0; j < k; j += 2)
            if (row[j] == row[k] && row[j + 1] == row[k + 1])
                return "stone " + std::to_string(row[k]) + "," + std::to_string(row[k + 1]) + " comes twice";
    }
    return {};
}

std::vector<int> ropeOrder(BehaviourContext& ctx) {
    std::vector<SolutionRow> rows =
        LoadSolution(ctx, "H39", ropeOrderFits, {SolutionRow(kH39BuiltInOrder.begin(), kH39BuiltInOrder.end())});
    // Only the first row is played, and front() needs one to exist; the built-in order is passed
    // along as the fallback.
    return rows.front();
}

// Each path as stone indices (row * columns + column).
std::vector<std::vector<int>> stonePaths(BehaviourContext& ctx) {
    std::vector<SolutionRow> builtIn;
    for (const auto& path : kH43BuiltInPaths) {
        SolutionRow row;
        // Flattens the pairs into the sixteen-number row that stonePathFits checks, so built-in
        // and loaded paths share one form.
        for (const auto& stone : path) row.insert(row.end(), {stone[0], stone[1]});
        builtIn.push_back(std::move(row));
    }
    std::vector<std::vector<int>> paths;
    for (const SolutionRow& row : LoadSolution(ctx, "H43", stonePathFits, std::move(builtIn))) {
        std::vector<int> stones;
        // Stone (3,1) becomes 3 * 5 + 1 = 16, the same numbering H43_Block gives its index.
        for (std::size_t k = 0; k < row.size(); k += 2) stones.push_back(row[k] * kH43Columns + row[k + 1]);
        paths.push_back(std::move(stones));
    }
    return paths;
}

}  // namespace

// --- H39_Class -----------------------------------------------------------------------------

void H39_Class::Skip(BehaviourContext& ctx) {
    if (CaveGrill* g = FindBehaviour<CaveGrill>(ctx)) g->Open();
    Complete(ctx, kH39Done);
}

void H39_Class::LetItRock(BehaviourContext& ctx) {
    script::command(ctx, "ShakeOn");
    script::command(ctx, "ShakeOff", 800);
    ctx.show.effects.CreateEffect(kH39Rocks, 600, 80, 500, 40, 1);
    script::play(ctx, "boom1");
}

int H39_Class::OnLevelLoaded() {
    mDown = 1;
    // The min keeps the pointer inside a name shorter than the prefix: atoi then reads an empty
    // text and gives 0, which ends as -1 below.
    const int n = std::atoi(parentName.c_str() + std::min(parentName.size(), std::string(kH39RopePrefix).size()));
    rope_ = parentName.rfind(kH39RopePrefix, 0) == 0 && n >= 1 && n <= 7 ? n : -1;
    if (rope_ < 0) ctx_.core.log.line("H39_Class - " + parentName + " is not a rope 1 to 7");
    if (Sprite* o = owner()) {
        ox = o->position.x;
        oy = o->position.y;
    }
    H39State& s = ctx_.states.of<H39State>();
    s.pulled = 0;
    // Every rope runs this on load, but only the first to find the order empty reads it; the
    // others share the result.
    if (s.order.empty()) s.order = ropeOrder(ctx_);
    EnterPuzzle(ctx_, kH39Gate);
    st1 = kH39Swing;
    // A random starting angle keeps the ropes from swinging in step.
    cnt = ctx_.core.random.uniform(0, 360);
    t1 = now();
    return 0;
}

int H39_Class::Update() {
    Sprite* o = owner();
    if (!o) return 0;
    const std::int64_t t = now();
    // The rope comes back up after 5000 ms, but its pull still counts, as s.pulled is left alone
    // here.
    if (down && t >= t2) {
        down = 0;
        o->position.y = oy;
    }
    if (t - t1 >= 16) {
        t1 = t;
        // Two degrees per step of at least 16 ms makes a full swing 180 steps, about 2.9 seconds
        // at the quickest.
        cnt += 2.0f;
        o->rotation = std::sin(cnt * 3.14159265f / 180.0f) * (down ? 1.0f : st1);
    }
    if (!mState) return 0;
    // Cleared before the checks, so a click on a rope that is down, or outside the started stage,
    // is dropped and not kept for later.
    mState = 0;
    if (rope_ < 0 || down || PuzzleStageOf(ctx_, kH39Gate) != PuzzleStage::Started) return 0;
    H39State& s = ctx_.states.of<H39State>();
    down = 1;
    t2 = t + kH39PullMs;
    o->position.y = oy + kH39PullDepth;
    script::play(ctx_, "rope");
    // With the order 4, 1, 6, 3, 7, 2, 5, pulling 4 and 1 brings pulled to 2. Pulling 4 again is
    // then wrong and sets it to 0, and that pull does not count as a new start: 4 must be pulled
    // once more.
    if (s.order[static_cast<std::size_t>(s.pulled)] == rope_) {
        if (CaveGrill* g = FindBehaviour<CaveGrill>(ctx_)) g->Up();
        if (++s.pulled == static_cast<int>(s.order.size())) Skip(ctx_);
    } else {
        s.pulled = 0;
        if (CaveGrill* g = FindBehaviour<CaveGrill>(ctx_)) g->Reset();
        // Goes to all seven ropes, the one just pulled included; onEvent lifts those that are
        // down, without waiting for their 5000 ms.
        for (int r = 1; r <= 7; ++r) script::classEvent(ctx_, kH39RopePrefix + std::to_string(r) + ":release");
        if (ctx_.core.random.range(0, 2) == 0) LetItRock(ctx_);
    }
    return 0;
}

// Only the rope whose turn it is answers with a place. While it is still down from an earlier pull
// it has nothing to offer, since Update would ignore the click.
HintAnswer H39_Class::hint() {
    const H39State& s = ctx_.states.of<H39State>();
    const bool next = rope_ > 0 && s.pulled < static_cast<int>(s.order.size()) &&
                      s.order[static_cast<std::size_t>(s.pulled)] == rope_;
    if (!next || down || PuzzleStageOf(ctx_, kH39Gate) != PuzzleStage::Started)
        return {HintAnswer::Kind::NothingNow, {}};
    return {HintAnswer::Kind::At, {ox, oy + kH39PullBelowCentre}};
}

int H39_Class::onEvent(const std::string& text) {
    if (text == "release" && down) {
        down = 0;
        if (Sprite* o = owner()) o->position.y = oy;
    }
    return 0;
}

int H39_Class::OnLevelEnded() {
    // OnLevelLoaded takes the resting height from the sprite, so a rope left 40 pixels low would
    // adopt that height if the same sprite were loaded again.
    if (Sprite* o = owner()) o->position.y = oy;
    return 0;
}

// --- CaveGrill -----------------------------------------------------------------------------------

int CaveGrill::OnLevelLoaded() {
    Sprite* o = owner();
    if (!o) return 0;
    // The position is set straight to the goal, so a scene entered after completion shows the
    // grill open without it rising again.
    goal_ = PuzzleStageOf(ctx_, kH39Gate) == PuzzleStage::Completed ? kGrillOpenY : kGrillClosedY;
    o->position.y = goal_;
    t_ = now();
    return 0;
}

void CaveGrill::Up() {
    // Moves only the goal; Update brings the sprite there. Pulls made in quick succession
    // therefore add up, and the max stops the goal at the open height.
    goal_ = std::max(kGrillOpenY, goal_ - kGrillStep);
    script::play(ctx_, "clanck");
}

void CaveGrill::Open() { goal_ = kGrillOpenY; }

void CaveGrill::Reset() {
    goal_ = kGrillClosedY;
    script::play(ctx_, "grillFall");
}

int CaveGrill::Update() {
    Sprite* o = owner();
    if (!o || now() - t_ < 16) return 0;
    t_ = now();
    const float dy = goal_ - o->position.y;
    // It rises slowly and falls fast.
    const float speed = dy > 0 ? kGrillSpeed * 4 : kGrillSpeed;
    // Within one step of the goal it lands exactly on it, which prevents overshooting and
    // trembling. A lift of 30 takes ten steps of 3; a fall from 78 to 288 takes eighteen steps of
    // 12, the last one shortened.
    o->position.y = std::abs(dy) <= speed ? goal_ : o->position.y + (dy > 0 ? speed : -speed);
    return 0;
}

// --- H43_Block --------------------------------------------------------------------------------------

int H43_Block::OnLevelLoaded() {
    mDown = 1;
    Sprite* o = owner();
    if (o) {
        posX = o->position.x;
        posY = o->position.y;
    }
    int r = -1, c = -1;
    // H43_b_3_1 gives row 3, column 1 and index 16. Both numbers must be read and lie on the
    // floor, otherwise the name is logged and the fields stay as they were.
    if (parentName.rfind(kH43BlockPrefix, 0) == 0 &&
        std::sscanf(parentName.c_str() + std::string(kH43BlockPrefix).size(), "%d_%d", &r, &c) == 2 && r >= 0 &&
        r < 8 && c >= 0 && c < kH43Columns) {
        row = r;
        idx = c;
        index = r * kH43Columns + c;
    } else {
        ctx_.core.log.line("H43_Block - " + parentName + " is not named by row and column");
    }
    return 0;
}

int H43_Block::Update() {
    if (!mState) return 0;
    mState = 0;
    if (index < 0) return 0;
    clicked = 1;
    // Holds one name only, so a second stone clicked before H43_Class reads it replaces the first.
    ctx_.states.of<H43State>().clicked = parentName;
    return 0;
}

// --- H43_Class ---------------------------------------------------------------------------------------

void H43_Class::Skip(BehaviourContext& ctx) { Complete(ctx, kH43Done); }

bool H43_Class::Started(BehaviourContext& ctx) { return script::getInt(ctx, kH43StartedVar) != 0; }

void H43_Class::Start(BehaviourContext& ctx) {
    script::setInt(ctx, kH43StartedVar, 1);
    // The floor gives way under the player: the ground shakes as a wrong stone's does.
    script::command(ctx, "ShakeOn");
    script::command(ctx, "ShakeOff", kH43ShakeMs);
}

// Gives the stone index for a step counted from 0. The at() calls throw on a path or step out of
// range, so the paths must have been loaded first.
int H43_Class::PathStone(BehaviourContext& ctx, int path, int step) {
    const H43State& s = ctx.states.of<H43State>();
    return s.paths.at(static_cast<std::size_t>(path)).at(static_cast<std::size_t>(step));
}

int H43_Class::OnLevelLoaded() {
    H43State& s = ctx_.states.of<H43State>();
    if (s.paths.empty()) s.paths = stonePaths(ctx_);
    // A path is drawn on each load, while the list of paths is read once and kept in the state.
    s.path = ctx_.core.random.range(0, static_cast<int>(s.paths.size()) - 1);
    s.step = 0;
    s.clicked.clear();
    EnterPuzzle(ctx_, kH43Gate);
    return 0;
}

int H43_Class::Update() {
    H43State& s = ctx_.states.of<H43State>();
    // closeFloorAt is both flag and time: 0 means no reset is pending, otherwise the stones go
    // back once that moment is reached.
    if (s.closeFloorAt && now() >= s.closeFloorAt) {
        s.closeFloorAt = 0;
        for (const auto& sp : ctx_.core.lists.sceneObjects) {
            if (auto* b = dynamic_cast<H43_Block*>(sp->customClass.get())) {
                b->state = 0;
                sp->frame = 0;
            }
        }
    }
    Sprite* stone = s.clicked.empty() ? nullptr : find(s.clicked);
    // Emptied after the lookup and before any check, so each click is judged at most once, even
    // when it is refused.
    s.clicked.clear();
    auto* b = stone ? dynamic_cast<H43_Block*>(stone->customClass.get()) : nullptr;
    // Clicks are refused while a reset is pending; a right step taken then would be wiped when the
    // stones go back.
    if (!b || PuzzleStageOf(ctx_, kH43Gate) != PuzzleStage::Started || s.closeFloorAt) return 0;
    b->clicked = 0;
    selected = b;
    // A second click on a stone already taken costs nothing: neither the step count nor the floor
    // changes.
    if (b->state) return 0;  // already stepped on
    // On the first built-in path, stones 2 and 7 bring step to 2 and stone 11 is due; any other
    // untaken stone sends step back to 0.
    if (b->index == PathStone(ctx_, s.path, s.step)) {
        b->state = 1;
        if (stone) stone->frame = 1;
        script::play(ctx_, "stoneStep");
        if (++s.step == kH43PathStones) Skip(ctx_);
    } else {
        // The floor opens: shake, and every stone goes back.
        s.step = 0;
        // The wrong stone keeps this frame, and the right ones theirs, until the pending reset
        // puts them all back to frame 0.
        if (stone) stone->frame = 2;
        script::command(ctx_, "ShakeOn");
        script::command(ctx_, "ShakeOff", kH43ShakeMs);
        script::play(ctx_, "boom1");
        s.closeFloorAt = now() + kH43ShakeMs;
    }
    return 0;
}

void RegisterCavePuzzles(Catalogue& c) {
    // The extra names are those the gate and completion do not hold: the effect LetItRock creates
    // and, for H43, the variable Start sets.
    c.add<H39_Class>("H39_Class", PuzzleUses(kH39Gate, kH39Done, {.effects = {kH39Rocks}}));
    c.add<CaveGrill>("CaveGrill");
    c.add<H43_Block>("H43_Block");
    c.add<H43_Class>("H43_Class", PuzzleUses(kH43Gate, kH43Done, {.sets = {kH43StartedVar}}));
    c.addSkip("H43", H43_Class::Skip);
}

}  // namespace qm
