/*
 * Runs a staged puzzle in which turning a rim of eight cells carries markers round fixed rings
 * until every ring holds a marker of its own kind. The ring namespace has the board rules, the
 * table check and the searches behind the hints; P2_Class puts them on screen. A click goes from
 * LateUpdate through SnapToGrid, which picks the rim, to Rotate and CheckForEnd, which moves to
 * the next stage or ends in Skip. They share one P2State in the state store, so the stage outlives
 * the scene object. OnLevelLoaded must come first: it settles the stage from which Init fills the
 * board.
 */
#include "catalogue/ring_board.h"

#include <algorithm>
#include <cstdint>
#include <queue>
#include <set>
#include <unordered_map>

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

// A cell on no rim keeps its marker for good, so TableProblem uses this to find rings and markers
// that could not be matched.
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

// The order goes round the loop, and Turn and both searches rely on it: neighbours in the array
// are neighbours on the rim. The offsets fit a grid nine cells wide, where RimCells(1) gives 1, 2,
// 12, 21, 29, 28, 18, 9: a four by four block without corners or middle. Bounds are not checked
// here, so ringStart must be a valid selector start.
std::array<int, 8> RimCells(int ringStart) {
    std::array<int, 8> cells{};
    for (std::size_t k = 0; k < cells.size(); ++k) cells[k] = ringStart + kRimOffsets[k];
    return cells;
}

// A cell is 100 times its ring's kind plus its marker's kind, with 0 for none. List entries 2 and
// 3 both give kind 2, so in the first stage cell 47 becomes 200 and cell 52 becomes 2. Entries off
// the board are skipped.
Board Build(const StageTable& stage) {
    Board b{};
    // Rings first, then markers: a marker may start on another pair's ring.
    for (std::size_t i = 0; i < stage.outer.size(); ++i)
        if (stage.outer[i] >= 0 && stage.outer[i] < kCells) b[stage.outer[i]] = static_cast<int>(i / 2 + 1) * 100;
    for (std::size_t i = 0; i < stage.inner.size(); ++i)
        if (stage.inner[i] >= 0 && stage.inner[i] < kCells) b[stage.inner[i]] += static_cast<int>(i / 2 + 1);
    return b;
}

// Rings stay and markers step back one place: each rim cell keeps its hundreds and takes the
// marker of the next cell, the last from the first. With 100 followed by 203, the first cell
// becomes 103. The old values are copied out beforehand because every cell is both read and
// overwritten.
void Turn(Board& board, int ringStart) {
    const auto cells = RimCells(ringStart);
    std::array<int, 8> t{};
    for (std::size_t k = 0; k < 8; ++k) t[k] = board[cells[k]];
    for (std::size_t k = 0; k < 8; ++k) board[cells[k]] = 100 * (t[k] / 100) + t[(k + 1) % 8] % 100;
}

// Counts the target cells whose ring and marker agree: 202 counts, 201 and 200 do not. The test
// for a ring keeps an empty cell, where 0 equals 0, from counting.
int Matches(const Board& board, const std::vector<int>& targets) {
    int n = 0;
    for (int cell : targets) {
        if (cell < 0 || cell >= kCells) continue;
        const int v = board[cell];
        if (v / 100 != 0 && v / 100 == v % 100) ++n;
    }
    return n;
}

// An empty target list is not a solved board, so a board without a stage cannot finish the puzzle.
bool Solved(const Board& board, const std::vector<int>& targets) {
    return !targets.empty() && Matches(board, targets) == static_cast<int>(targets.size());
}

namespace {

// The same test as in Matches for a single cell, which must be on the board.
bool home(const Board& board, int cell) {
    const int v = board[static_cast<std::size_t>(cell)];
    return v / 100 != 0 && v / 100 == v % 100;
}

// A breadth-first search that follows one or two markers (the others ride
// along) through the turns of the rims that hold no protected cell, until
// each followed marker sits on a ring of its own kind; the turns, or none.
std::vector<int> SearchHome(const Board& board, const std::vector<int>& followed,
                            const std::array<bool, kCells>& protectedCell) {
    // A rim with even one protected cell is left out whole, since a turn shifts everything on it.
    std::vector<std::array<int, 8>> rims;
    std::vector<int> starts;
    for (int r = 0; r < kSelectorRows; ++r)
        for (int c = 0; c < kSelectorCols; ++c) {
            const auto rim = RimCells(RingStart(r, c));
            if (std::none_of(rim.begin(), rim.end(),
                             [&](int cell) { return protectedCell[static_cast<std::size_t>(cell)]; })) {
                rims.push_back(rim);
                starts.push_back(RingStart(r, c));
            }
        }
    const std::size_t n = followed.size();
    // Read once from the starting board: the search moves cell numbers only and leaves the board
    // as it is.
    std::vector<int> kinds;
    for (int cell : followed) kinds.push_back(board[static_cast<std::size_t>(cell)] % 100);
    // Takes the cells as digits in base kCells, so each combination has its own place in seen.
    auto key = [&](const std::vector<int>& cells) {
        std::size_t k = 0;
        for (int c : cells) k = k * kCells + static_cast<std::size_t>(c);
        return k;
    };
    auto done = [&](const std::vector<int>& cells) {
        for (std::size_t i = 0; i < n; ++i)
            if (board[static_cast<std::size_t>(cells[i])] / 100 != kinds[i]) return false;
        return true;
    };
    struct Node {
        std::vector<int> cells;
        std::size_t parent;
        int turn;
    };
    // One flag for every combination of cells, kCells to the power n, so the number of followed
    // markers has to stay small.
    std::size_t states = 1;
    for (std::size_t i = 0; i < n; ++i) states *= kCells;
    std::vector<bool> seen(states);
    // Nodes are not removed once handled, so that parent indices stay valid for tracing the route.
    // The root is index 0; its parent and turn are not used.
    std::vector<Node> queue{{followed, 0, 0}};
    seen[key(followed)] = true;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        for (std::size_t t = 0; t < rims.size(); ++t) {
            const auto& rim = rims[t];
            // A copy, fetched by index, because push_back below may move the nodes in memory.
            std::vector<int> cells = queue[head].cells;
            bool moved = false;
            for (int& c : cells) {
                const auto at = std::find(rim.begin(), rim.end(), c);
                if (at == rim.end()) continue;
                // A turn moves each rim marker back one place along the rim.
                c = rim[(static_cast<std::size_t>(at - rim.begin()) + 7) % 8];
                moved = true;
            }
            // A turn that misses the followed markers changes nothing for this search. A position
            // seen before was reached in as few turns or fewer, as the search is breadth-first.
            if (!moved || seen[key(cells)]) continue;
            seen[key(cells)] = true;
            queue.push_back({cells, head, starts[t]});
            // Tested on newly reached positions, not on the start, so callers pass markers that
            // are not home yet.
            if (!done(cells)) continue;
            std::vector<int> turns;
            // Walks from the goal back to the root, which yields the turns last first; hence the
            // reversal.
            for (std::size_t i = queue.size() - 1; i != 0; i = queue[i].parent) turns.push_back(queue[i].turn);
            std::reverse(turns.begin(), turns.end());
            return turns;
        }
    }
    return {};
}

// Fewest single-marker turns from each cell to each cell, for the estimate.
using CellDistances = std::array<std::array<int, kCells>, kCells>;
// Built on the first call and kept. 1000 stands for unreachable and can be added to itself without
// overflow. Distances are one-way: a place back along a rim costs one turn, a place forward seven
// turns of that rim unless other rims offer a shorter way.
const CellDistances& cellDistances() {
    static const CellDistances d = [] {
        CellDistances m;
        for (auto& row : m) row.fill(1000);
        for (int i = 0; i < kCells; ++i) m[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 0;
        for (int r = 0; r < kSelectorRows; ++r)
            for (int c = 0; c < kSelectorCols; ++c) {
                const auto rim = RimCells(RingStart(r, c));
                for (std::size_t k = 0; k < 8; ++k)
                    m[static_cast<std::size_t>(rim[k])][static_cast<std::size_t>(rim[(k + 7) % 8])] = 1;
            }
        // Shortest paths by Floyd-Warshall; the intermediate cell k has to be the outermost loop.
        for (std::size_t k = 0; k < kCells; ++k)
            for (std::size_t i = 0; i < kCells; ++i)
                for (std::size_t j = 0; j < kCells; ++j) m[i][j] = std::min(m[i][j], m[i][k] + m[k][j]);
        return m;
    }();
    return d;
}

// The markers' cells, grouped by kind and sorted within it: markers of one
// kind are alike, so boards that differ only in which is where are one.
struct MarkerPlaces {
    // Nine slots at seven bits each make a key of 63 bits, the most that fits in 64.
    std::array<std::uint8_t, 9> cells{};
    std::array<std::uint8_t, 9> kinds{};
    std::size_t count = 0;
    // Cells 5 and 9 give 5 * 128 + 9 = 649. Kinds are left out because each slot keeps its kind
    // throughout a search. Cell numbers must stay below 128.
    std::uint64_t key() const {
        std::uint64_t k = 0;
        for (std::size_t i = 0; i < count; ++i) k = k * 128 + cells[i];
        return k;
    }
    // An insertion sort that swaps cells only between slots of equal kind, so kinds need no swap:
    // two markers of kind 1 at 31 and 22 become 22 and 31. It needs the kinds already grouped.
    void tidy() {
        for (std::size_t i = 1; i < count; ++i)
            for (std::size_t j = i; j > 0 && kinds[j] == kinds[j - 1] && cells[j] < cells[j - 1]; --j)
                std::swap(cells[j], cells[j - 1]);
    }
};

// How far the markers are from rings of their kind (a turn moves up to
// eight of them, so this only steers): each marker's nearest ring, two
// markers of a kind paired with two rings the cheaper way, and two more
// for each marker not home.
using RingsByKind = std::array<std::vector<std::size_t>, 100>;
// The extra two for a marker not home keep the total above zero while any marker is off its ring,
// even for a kind without target rings. SearchSolved therefore takes zero as its goal.
int Remaining(const MarkerPlaces& m, const Board& rings, const RingsByKind& ringsOf) {
    const CellDistances& d = cellDistances();
    int total = 0;
    for (std::size_t i = 0; i < m.count;) {
        std::size_t j = i;
        while (j < m.count && m.kinds[j] == m.kinds[i]) ++j;
        const std::vector<std::size_t>& own = ringsOf[m.kinds[i]];
        // Pairing stops both markers from claiming the same ring. With distances 1 and 3 for one
        // marker and 2 and 5 for the other, the result is min(1 + 5, 3 + 2) = 5, where the nearest
        // rings alone would give 3.
        if (j - i == 2 && own.size() == 2) {
            const auto a = m.cells[i], b = m.cells[i + 1];
            total += std::min(d[a][own[0]] + d[b][own[1]], d[a][own[1]] + d[b][own[0]]);
        } else {
            for (std::size_t k = i; k < j; ++k) {
                int nearest = own.empty() ? 0 : 1000;
                for (std::size_t t : own) nearest = std::min(nearest, d[m.cells[k]][t]);
                total += nearest;
            }
        }
        for (std::size_t k = i; k < j; ++k)
            if (rings[m.cells[k]] / 100 != m.kinds[k]) total += 2;
        i = j;
    }
    return total;
}

// Best-first search over whole marker layouts. It returns the selector starts to turn in order, or
// nothing when there are more than nine markers, no route exists or the node limit is reached.
std::vector<int> SearchSolved(const Board& board, const std::vector<int>& targets) {
    constexpr int kNodeLimit = 400000;
    MarkerPlaces start;
    // Going by kind first and by cell second fills the slots grouped and sorted, as tidy and key
    // expect.
    for (int kind = 1; kind <= 99; ++kind)
        for (int cell = 0; cell < kCells; ++cell) {
            if (board[static_cast<std::size_t>(cell)] % 100 != kind) continue;
            if (start.count == start.cells.size()) return {};  // too many markers to search
            start.cells[start.count] = static_cast<std::uint8_t>(cell);
            start.kinds[start.count++] = static_cast<std::uint8_t>(kind);
        }
    // Rings do not move, so one copy without markers serves every layout.
    Board rings{};
    for (int cell = 0; cell < kCells; ++cell)
        rings[static_cast<std::size_t>(cell)] = board[static_cast<std::size_t>(cell)] / 100 * 100;
    RingsByKind ringsOf;
    for (int t : targets)
        if (t >= 0 && t < kCells && rings[static_cast<std::size_t>(t)] / 100 != 0)
            ringsOf[static_cast<std::size_t>(rings[static_cast<std::size_t>(t)] / 100)].push_back(
                static_cast<std::size_t>(t));
    std::vector<std::array<std::uint8_t, kCells>> moveTo;
    std::vector<int> starts;
    for (int r = 0; r < kSelectorRows; ++r)
        for (int c = 0; c < kSelectorCols; ++c) {
            // Where a marker on each cell goes for this turn; cells off the rim map to themselves.
            std::array<std::uint8_t, kCells> to{};
            for (int i = 0; i < kCells; ++i) to[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
            const auto rim = RimCells(RingStart(r, c));
            for (std::size_t k = 0; k < 8; ++k)
                to[static_cast<std::size_t>(rim[k])] = static_cast<std::uint8_t>(rim[(k + 7) % 8]);
            moveTo.push_back(to);
            starts.push_back(RingStart(r, c));
        }
    struct Seen {
        std::uint64_t from;
        int turn, depth;
        MarkerPlaces places;
    };
    // Holds each layout with the turn and the layout it came from, both to avoid repeats and to
    // trace the route. The first route to a layout is kept.
    std::unordered_map<std::uint64_t, Seen> seen;
    using Open = std::pair<int, std::uint64_t>;
    std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
    const std::uint64_t startKey = start.key();
    seen[startKey] = {startKey, 0, 0, start};
    // The start is alone in the queue, so its priority needs no weighting.
    open.push({Remaining(start, rings, ringsOf), startKey});
    for (int n = 0; !open.empty() && n < kNodeLimit; ++n) {
        const std::uint64_t key = open.top().second;
        open.pop();
        // A copy, because inserting into seen below changes the map while this entry is still in
        // use.
        const Seen here = seen[key];
        if (Remaining(here.places, rings, ringsOf) == 0) {
            std::vector<int> turns;
            for (std::uint64_t k = key; k != startKey; k = seen[k].from) turns.push_back(seen[k].turn);
            std::reverse(turns.begin(), turns.end());
            return turns;
        }
        for (std::size_t t = 0; t < moveTo.size(); ++t) {
            MarkerPlaces next = here.places;
            for (std::size_t i = 0; i < next.count; ++i) next.cells[i] = moveTo[t][next.cells[i]];
            next.tidy();
            const std::uint64_t k = next.key();
            if (seen.count(k)) continue;
            seen[k] = {key, starts[t], here.depth + 1, next};
            // Closeness weighs ten times as much as depth: 4 remaining at depth 7 scores 47 and
            // goes before 5 remaining at depth 1 with 51. This finds a route sooner, but not
            // necessarily the shortest.
            open.push({10 * Remaining(next, rings, ringsOf) + here.depth + 1, k});
        }
    }
    return {};
}

}  // namespace

// Usually plans just far enough to bring one more marker home, so the caller asks again
// afterwards. An empty result means either nothing left to do or no route found.
std::vector<int> PlanTurns(const Board& board, const std::vector<int>& targets) {
    if (targets.empty() || Solved(board, targets)) return {};
    std::array<bool, kCells> isHome{};
    for (int cell : targets)
        if (cell >= 0 && cell < kCells) isHome[static_cast<std::size_t>(cell)] = home(board, cell);
    std::vector<int> loose;
    for (int cell = 0; cell < kCells; ++cell)
        if (board[static_cast<std::size_t>(cell)] % 100 != 0 && !isHome[static_cast<std::size_t>(cell)])
            loose.push_back(cell);
    std::vector<int> best;
    // Keeps the shortest route; an empty one means that marker cannot get home without disturbing
    // others. On a tie the earlier marker wins.
    auto keep = [&](std::vector<int> turns) {
        if (!turns.empty() && (best.empty() || turns.size() < best.size())) best = std::move(turns);
    };
    // One marker home, every marker already home left where it is.
    for (int m : loose) keep(SearchHome(board, {m}, isHome));
    if (!best.empty()) return best;
    // Every way in passes a marker already home (rings side by side on one
    // rim): a best-first search over the places of all the markers, to the
    // solved board.
    return SearchSolved(board, targets);
}

// Returns the first problem as the end of a log sentence, or an empty string for a usable table.
// The range check must come before Build and the rim checks, which index the board with these
// cells.
std::string TableProblem(const StageTable& stage) {
    if (stage.outer.empty() || stage.outer.size() % 2 != 0 || stage.outer.size() != stage.inner.size())
        return "needs as many markers as rings, in pairs";
    // The picture strips have five frames, 0 for none and 1 to 4 for the kinds.
    if (stage.outer.size() > 8) return "has more than four pairs";
    std::set<int> rings, markers;
    for (std::size_t i = 0; i < stage.outer.size(); ++i) {
        const int o = stage.outer[i], m = stage.inner[i];
        if (o < 0 || o >= kCells || m < 0 || m >= kCells) return "names a cell off the board";
        // Rings and markers are checked apart, since one cell may hold one of each; two markers on
        // a cell would add up to a different kind.
        if (!rings.insert(o).second || !markers.insert(m).second) return "uses a cell twice";
    }
    const Board start = Build(stage);
    // A ring off every rim is accepted if its own marker starts there, as with 303: it is matched
    // from the beginning.
    for (int o : stage.outer)
        if (!onSomeRim(o) && start[o] / 100 != start[o] % 100) return "has a ring no turn can reach";
    for (int m : stage.inner)
        if (!onSomeRim(m) && start[m] / 100 != start[m] % 100) return "has a marker no turn can move";
    return {};
}

}  // namespace ring

namespace {

// Cells are drawn 59 apart while the selector moves in steps of 60, so the two grids have separate
// constants.
constexpr int kCellStep = 59, kCellLeft = 348, kCellTop = 28;
constexpr int kSelectorStep = 60, kSelectorSize = 260;
constexpr int kPointerLeft = 464, kPointerRight = 764, kPointerTop = 145, kPointerBottom = 505;
constexpr int kSelectorLeft = 334, kSelectorTop = 15;
constexpr const char* kBoardStateVar = "P2_State";
constexpr const char* kKeyMove = ":move:0.05,0,85,0";
// One past the last stage table, so finishing stage 3 counts up to it. It has to change along with
// the number of tables.
constexpr int kDoneStage = 4;
constexpr const char* kCellarStairs = "1343";  // the hall's way down, once the board is solved
// Matched by index with kGearSpins, so both lists must keep the same order and length.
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

// Sends each gear two commands: its spin at once, and one with a zero rate delayed by kGearsMs to
// end it.
void P2_Class::GearsOn(BehaviourContext& ctx) {
    ctx.show.sound.PlaySnd("stoneWheel", 1.0f, 0);
    for (std::size_t i = 0; i < kGears.size(); ++i) {
        script::object(ctx, std::string(kGears[i]) + kGearSpins[i]);
        script::object(ctx, std::string(kGears[i]) + ":rotate:INF:0", kGearsMs);
    }
}

// Sets the board to the beginning of the current stage, so turns made within a stage do not
// survive a new visit; the stage itself does. For a stage without a table the board stays empty,
// except for the finished one.
void P2_Class::Init(BehaviourContext& ctx) {
    P2State& s = ctx.states.of<P2State>();
    s.board.fill(0);
    s.matchCount = 0;
    if (s.boardStage < 1 || s.boardStage > ring::kStages) {
        if (s.boardStage == kDoneStage) {
            // The solved look: the last stage with every marker home.
            const ring::StageTable& last = ring::Stages().back();
            // Giving the ring cells as marker cells too puts every marker home: 101, 202 and so
            // on.
            s.board = ring::Build({last.outer, last.outer});
        }
        return;
    }
    const ring::StageTable& stage = ring::Stages()[static_cast<std::size_t>(s.boardStage - 1)];
    const std::string problem = ring::TableProblem(stage);
    // The problem is logged and the stage is still built from the table.
    if (!problem.empty()) ctx.core.log.line("P2_Class - stage " + std::to_string(s.boardStage) + " " + problem);
    s.targetCells = stage.outer;
    s.board = ring::Build(stage);
    s.matchCount = ring::Matches(s.board, s.targetCells);
}

// Takes the pointer in x and y and replaces it with the selector's top left corner, storing the
// rim's start on the way. Pointer (600, 300) gives column 136 / 60 = 2 and row 155 / 60 = 2, so
// the selector goes to (454, 135). Clamping first lets a pointer beyond the edge pick the nearest
// block.
void P2_Class::SnapToGrid(P2State& s, int& x, int& y) {
    x = std::clamp(x, kPointerLeft, kPointerRight);
    y = std::clamp(y, kPointerTop, kPointerBottom);
    const int c = std::min((x - kPointerLeft) / kSelectorStep, ring::kSelectorCols - 1);
    const int r = std::min((y - kPointerTop) / kSelectorStep, ring::kSelectorRows - 1);
    s.ringStart = ring::RingStart(r, c);
    x = c * kSelectorStep + kSelectorLeft;
    y = r * kSelectorStep + kSelectorTop;
}

// The inverse of SnapToGrid. With nine columns, start 21 is row 2, column 2, and the point is
// (614, 295). For the last column or row the point may lie past the pointer range, but clamping
// leads it back to the same block.
Vec2 P2_Class::PointFor(int ringStart) {
    // The middle of the pointer's step for that selector block.
    const int r = (ringStart - 1) / ring::kCols, c = (ringStart - 1) % ring::kCols;
    return {static_cast<float>(kPointerLeft + kSelectorStep * c + kSelectorStep / 2),
            static_cast<float>(kPointerTop + kSelectorStep * r + kSelectorStep / 2)};
}

// Points at the next turn of a stored plan, and makes a new plan when that one is used up or
// belongs to another board. There is no hint while the help picture is shown or outside the
// playable stages.
HintAnswer P2_Class::hint() {
    P2State& s = ctx_.states.of<P2State>();
    if (s.boardStage < 1 || s.boardStage >= kDoneStage || ctx_.states.of<HelpState>().shown)
        return {HintAnswer::Kind::NothingNow, {}};
    // A way that has to move a marker out and home again is followed to its
    // end: searched afresh halfway, the shortest way would be back.
    if (s.hintPlan.empty() || s.hintPlanBoard != s.board) {
        s.hintPlan = ring::PlanTurns(s.board, s.targetCells);
        s.hintPlanBoard = s.board;
    }
    if (s.hintPlan.empty()) return {HintAnswer::Kind::NothingNow, {}};
    return {HintAnswer::Kind::At, PointFor(s.hintPlan.front())};
}

// Turns the rim stored in ringStart, so SnapToGrid must have run for this click. The selector
// frame cycles through the strip's four pictures.
void P2_Class::Rotate(BehaviourContext& ctx) {
    P2State& s = ctx.states.of<P2State>();
    s.selectorFrame = (s.selectorFrame + 1) % 4;
    // Has to be decided before Turn changes the board. A turn that follows the plan drops its
    // first step and ties the rest to the new board; any other turn discards the plan.
    const bool onPlan = !s.hintPlan.empty() && s.hintPlanBoard == s.board && s.hintPlan.front() == s.ringStart;
    ring::Turn(s.board, s.ringStart);
    if (onPlan) {
        s.hintPlan.erase(s.hintPlan.begin());
        s.hintPlanBoard = s.board;
    } else {
        s.hintPlan.clear();
    }
    CheckForEnd(ctx);
}

// Acts on the board after a turn: the gears run whenever the number of matches changes, up or
// down. A solved stage slides its key out, and the new stage is stored before the next one is set
// up.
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
    // Init reads the stage just counted up. After the last stage Skip gives the common ending, and
    // its catch-up block does not run because the stage is already kDoneStage.
    if (s.boardStage < kDoneStage) Init(ctx);
    else Skip(ctx);
}

// Serves as the ending for both a solved and a skipped puzzle. It is static and works from the
// stored state, because the skip dispatch calls it without a scene object.
void P2_Class::Skip(BehaviourContext& ctx) {
    P2State& s = ctx.states.of<P2State>();
    // The skip button may end the puzzle at any stage: the keys not yet
    // moved slide out too, and the board shows its solved look.
    if (s.boardStage >= 1 && s.boardStage < kDoneStage) {
        for (int k = s.boardStage; k < kDoneStage; ++k) script::object(ctx, keyName(k) + kKeyMove);
        // Set before Init, which picks the solved look by this value.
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

// Restores the puzzle on entry: pictures, stage, keys already out, board, and the skip meter if
// there is still something to solve.
int P2_Class::OnLevelLoaded() {
    P2Images& img = ctx_.states.of<P2Images>();
    if (!img.in) img.in = script::loadStrip(ctx_, "data/images/P2_In.png", 57, 57, 5);
    if (!img.out) img.out = script::loadStrip(ctx_, "data/images/P2_Out.png", 57, 57, 5);
    if (!img.selector) img.selector = script::loadStrip(ctx_, "data/images/P2_selector.png", 275, 272, 4);
    P2State& s = ctx_.states.of<P2State>();
    // Zero means the stage has not been read since the state was created; afterwards the value in
    // memory is used and the saved variable is not read again.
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
        // Repeats the key moves of the finished stages, so at stage 3 key1 and key2 slide out.
        for (int k = 1; k < s.boardStage; ++k) script::object(ctx_, keyName(k) + kKeyMove);
        GearsOn(ctx_);
    }
    Init(ctx_);
    mDown = 1;
    if (s.boardStage < kDoneStage) EnterPuzzle(ctx_, kOpenGate);
    return 0;
}

// Dropping the click here keeps LateUpdate from acting on it, so this has to run first in the
// frame.
int P2_Class::Update() {
    // The board takes no turn while the help picture covers it or once done.
    if (mState && (ctx_.states.of<HelpState>().shown || ctx_.states.of<P2State>().boardStage >= kDoneStage)) mState = 0;
    return 0;
}

// Clears the click before acting on it, so one click makes one turn, and draws afterwards so that
// the frame shows the result.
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

// Draws from the stored board and, while the puzzle is open, the selector under the pointer.
// SnapToGrid updates ringStart here too, which is why LateUpdate snaps again for its own click.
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
        // Frame 0 is drawn for cells without a ring, whereas a cell without a marker gets no
        // marker picture. The clamp keeps the frame within the five in the strip.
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

// Declares the stage variable as one this type sets, and ties Skip to scene P2 so that the skip
// button can find it.
void RegisterRingBoard(Catalogue& c) {
    c.add<P2_Class>("P2_Class", {.sets = {kBoardStateVar}});
    c.addSkip("P2", P2_Class::Skip);
}

}  // namespace qm
