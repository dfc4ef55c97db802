#include "catalogue/ring_board.h"
#include "catalogue/tests/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <queue>
#include <set>
#include <unordered_map>

namespace qm::test {

namespace {

using ring::Board;

// Where each turn takes a marker from each cell, read off the board's own
// turn: a board whose cell i holds marker i, turned once per ring start.
struct TurnMoves {
    std::vector<int> ringStarts;
    std::vector<std::array<std::uint8_t, ring::kCells>> to;          // [turn][cell] -> cell
    std::array<std::array<int, ring::kCells>, ring::kCells> dist{};  // fewest turns from cell to cell for one marker
    TurnMoves() {
        for (int r = 0; r < ring::kSelectorRows; ++r)
            for (int c = 0; c < ring::kSelectorCols; ++c) {
                Board b{};
                for (int i = 0; i < ring::kCells; ++i) b[static_cast<std::size_t>(i)] = i;
                ring::Turn(b, ring::RingStart(r, c));
                std::array<std::uint8_t, ring::kCells> t{};
                for (int i = 0; i < ring::kCells; ++i)
                    t[static_cast<std::size_t>(b[static_cast<std::size_t>(i)] % 100)] = static_cast<std::uint8_t>(i);
                ringStarts.push_back(ring::RingStart(r, c));
                to.push_back(t);
            }
        for (auto& row : dist) row.fill(1000);
        for (int i = 0; i < ring::kCells; ++i) dist[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 0;
        for (const auto& t : to)
            for (int i = 0; i < ring::kCells; ++i)
                dist[static_cast<std::size_t>(i)][t[static_cast<std::size_t>(i)]] =
                    std::min(dist[static_cast<std::size_t>(i)][t[static_cast<std::size_t>(i)]], 1);
        for (std::size_t k = 0; k < ring::kCells; ++k)
            for (std::size_t i = 0; i < ring::kCells; ++i)
                for (std::size_t j = 0; j < ring::kCells; ++j)
                    dist[i][j] = std::min(dist[i][j], dist[i][k] + dist[k][j]);
    }
};

const TurnMoves& moves() {
    static const TurnMoves m;
    return m;
}

// The markers' cells, two per kind (entries 2k - 2 and 2k - 1 for kind k), each pair in order.
using Markers = std::vector<std::uint8_t>;

std::uint64_t keyOf(const Markers& m) {
    std::uint64_t k = 0;
    for (std::uint8_t c : m) k = k * 128 + c;
    return k;
}

// How far the markers are from their rings: each kind's best pairing of
// markers with rings in single-marker turns, and a step more for each marker
// not yet home (a turn moves up to eight markers, so this only steers).
int remaining(const Markers& m, const ring::StageTable& st) {
    const auto& d = moves().dist;
    int total = 0;
    for (std::size_t k = 0; k < m.size(); k += 2) {
        const auto a = m[k], b = m[k + 1];
        const auto t0 = static_cast<std::size_t>(st.outer[k]), t1 = static_cast<std::size_t>(st.outer[k + 1]);
        total += std::min(d[a][t0] + d[b][t1], d[a][t1] + d[b][t0]);
        for (auto c : {a, b})
            if (c != t0 && c != t1) total += 2;
    }
    return total;
}

// A weighted best-first search over every selector position from the
// stage's start; the turns (ring starts) that solve it, or nullopt.
std::optional<std::vector<int>> SearchSolution(const ring::StageTable& st, int limit = 400000) {
    const TurnMoves& mv = moves();
    Markers start;
    for (int c : st.inner) start.push_back(static_cast<std::uint8_t>(c));
    auto tidy = [](Markers& m) {
        for (std::size_t k = 0; k < m.size(); k += 2)
            if (m[k] > m[k + 1]) std::swap(m[k], m[k + 1]);
    };
    tidy(start);
    struct Seen {
        std::uint64_t from;
        int turn, depth;
        Markers markers;
    };
    std::unordered_map<std::uint64_t, Seen> seen;
    using Open = std::pair<int, std::uint64_t>;
    std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
    const std::uint64_t startKey = keyOf(start);
    seen[startKey] = {startKey, 0, 0, start};
    open.push({remaining(start, st), startKey});
    for (int n = 0; !open.empty() && n < limit; ++n) {
        const std::uint64_t key = open.top().second;
        open.pop();
        const Seen here = seen[key];
        if (remaining(here.markers, st) == 0) {
            std::vector<int> turns;
            for (std::uint64_t k = key; k != startKey; k = seen[k].from) turns.push_back(seen[k].turn);
            std::reverse(turns.begin(), turns.end());
            return turns;
        }
        for (std::size_t t = 0; t < mv.to.size(); ++t) {
            Markers next = here.markers;
            for (auto& c : next) c = mv.to[t][c];
            tidy(next);
            const std::uint64_t k = keyOf(next);
            if (seen.count(k)) continue;
            seen[k] = {key, mv.ringStarts[t], here.depth + 1, next};
            open.push({10 * remaining(next, st) + here.depth + 1, k});
        }
    }
    return std::nullopt;
}

// Each stage's searched turns, found once.
const std::vector<int>& solution(int stage) {
    static std::array<std::optional<std::vector<int>>, ring::kStages> found;
    auto& f = found[static_cast<std::size_t>(stage - 1)];
    if (!f) f = SearchSolution(ring::Stages()[static_cast<std::size_t>(stage - 1)]).value_or(std::vector<int>{});
    return *f;
}

// Where to point for a ring start (the middle of its 60-unit step).
std::pair<float, float> pointerFor(int ringStart) {
    const int r = (ringStart - 1) / ring::kCols, c = (ringStart - 1) % ring::kCols;
    return {464.0f + 60.0f * static_cast<float>(c) + 30, 145.0f + 60.0f * static_cast<float>(r) + 30};
}

struct Board2 : CatalogueScene {
    explicit Board2(int savedStage = 0) : CatalogueScene("P2") {
        if (savedStage) vars.SaveInt("P2_State", savedStage);
        add("P2_board", "P2_Class");
        add("P2_skip", "Skip", "", {700, 700});
        frame();
    }
    P2State& st() { return states.of<P2State>(); }
    void turnAt(int ringStart) {
        const auto [x, y] = pointerFor(ringStart);
        frameState.mouseX = x;
        frameState.mouseY = y;
        click("P2_board");
    }
};

TEST(RingBoard, EveryStageIsPlayableAndASearchSolvesItFromItsStart) {
    for (int stage = 1; stage <= ring::kStages; ++stage) {
        const ring::StageTable& st = ring::Stages()[static_cast<std::size_t>(stage - 1)];
        EXPECT_EQ(ring::TableProblem(st), "") << stage;
        EXPECT_FALSE(ring::Solved(ring::Build(st), st.outer)) << "stage " << stage << " starts solved";
        const std::vector<int>& turns = solution(stage);
        ASSERT_FALSE(turns.empty()) << "stage " << stage << " has no solution";
        Board b = ring::Build(st);
        for (int t : turns) ring::Turn(b, t);
        EXPECT_TRUE(ring::Solved(b, st.outer)) << "stage " << stage;
    }
}

TEST(RingBoard, PlayingTheSearchedTurnsSolvesTheStagesMovesTheKeysAndCompletes) {
    Board2 s;
    for (int stage = 1; stage <= ring::kStages; ++stage) {
        ASSERT_EQ(s.st().boardStage, stage);
        const std::vector<int>& turns = solution(stage);
        ASSERT_FALSE(turns.empty());
        for (int t : turns) s.turnAt(t);
        EXPECT_TRUE(s.posted("13 key" + std::to_string(stage) + ":move:0.05,0,85,0"));
        EXPECT_EQ(s.vars.LoadInt("P2_State"), stage + 1);
        if (stage < ring::kStages) {
            // The next stage's board is up in the same frame.
            EXPECT_EQ(s.st().board, ring::Build(ring::Stages()[static_cast<std::size_t>(stage)]));
        }
    }
    EXPECT_TRUE(s.posted("12 2100 Finish"));
    EXPECT_TRUE(s.posted("12 P2-Lock Finish"));
    EXPECT_TRUE(s.posted("12 H37-Lock Unlock"));
    EXPECT_TRUE(s.posted("9 LOAD:H35"));
    EXPECT_TRUE(s.played("unlock3"));
    // Done: clicks no longer turn anything.
    const Board done = s.st().board;
    s.turnAt(ring::RingStart(2, 2));
    EXPECT_EQ(s.st().board, done);
}

// Pressing the hint and clicking where it points, again and again, solves
// each stage: from its start, and from boards a player has turned about at
// random. A stage that takes more than `kPatience` hinted turns counts as not led.
TEST(RingBoard, FollowingTheHintSolvesEveryStageFromItsStartAndFromAMuddle) {
    constexpr int kPatience = 150;
    auto followHints = [](Board2& s, int stage, const std::string& what) {
        int turns = 0;
        while (s.st().boardStage == stage && turns < kPatience) {
            const HintAnswer h = s.behaviour<P2_Class>("P2_board")->hint();
            ASSERT_EQ(h.kind, HintAnswer::Kind::At) << what << " after " << turns << " turns";
            s.frameState.mouseX = h.at.x;
            s.frameState.mouseY = h.at.y;
            s.click("P2_board");
            ++turns;
        }
        EXPECT_GT(s.st().boardStage, stage) << what << ": not solved after " << turns << " hinted turns";
    };
    {
        Board2 s;
        for (int stage = 1; stage <= ring::kStages; ++stage) followHints(s, stage, "stage " + std::to_string(stage));
        EXPECT_TRUE(s.posted("12 H37-Lock Unlock"));
        // Done: nothing of the board to point at.
        EXPECT_EQ(s.behaviour<P2_Class>("P2_board")->hint().kind, HintAnswer::Kind::NothingNow);
    }
    Random muddle(11);
    for (int stage = 1; stage <= ring::kStages; ++stage)
        for (int round = 0; round < 2; ++round) {
            Board2 s(stage);
            for (int i = 0; i < 30; ++i)
                s.turnAt(ring::RingStart(muddle.range(0, ring::kSelectorRows - 1),
                                         muddle.range(0, ring::kSelectorCols - 1)));
            if (s.st().boardStage != stage) continue;  // the muddle solved it
            followHints(s, stage, "muddled stage " + std::to_string(stage) + " #" + std::to_string(round));
        }
}

TEST(RingBoard, TheHintLeavesMarkersAlreadyHomeAloneAndSaysNothingOverTheHelp) {
    // Ring 42 wants the kind 2 marker at 51, one turn of the rim from 31
    // away; but that rim also carries 31, whose marker is home. The hint
    // takes a longer way round and 31 stays home all along.
    const auto rim = ring::RimCells(ring::RingStart(3, 3));
    ASSERT_EQ(rim[0], 31);
    ASSERT_EQ(rim[2], 42);
    ASSERT_EQ(rim[3], 51);
    const std::vector<int> targets = {31, 42};
    Board b{};
    b[31] = 101;
    b[42] = 200;
    b[51] = 2;
    EXPECT_TRUE(ring::PlanTurns(b, {31}).empty()) << "nothing left to move";
    int turns = 0;
    while (ring::Matches(b, targets) < 2 && turns < 50) {
        const std::vector<int> plan = ring::PlanTurns(b, targets);
        ASSERT_FALSE(plan.empty()) << turns;
        ring::Turn(b, plan.front());
        ASSERT_EQ(b[31], 101) << "turn " << turns << " moved the marker home";
        ++turns;
    }
    EXPECT_EQ(ring::Matches(b, targets), 2);
    EXPECT_GT(turns, 1);
    EXPECT_TRUE(ring::PlanTurns(b, targets).empty()) << "solved";
    // While the help picture covers the board, the board says nothing.
    Board2 s;
    ASSERT_EQ(s.behaviour<P2_Class>("P2_board")->hint().kind, HintAnswer::Kind::At);
    s.states.of<HelpState>().shown = true;
    EXPECT_EQ(s.behaviour<P2_Class>("P2_board")->hint().kind, HintAnswer::Kind::NothingNow);
}

TEST(RingBoard, SelectorClampsToTheBoardAndEightTurnsRestoreTheRim) {
    Board2 s;
    P2State& st = s.st();
    int x = 5, y = 9000;  // far outside: the bottom-left block
    P2_Class::SnapToGrid(st, x, y);
    EXPECT_EQ(st.ringStart, ring::RingStart(ring::kSelectorRows - 1, 0));
    EXPECT_EQ(x, 334);
    EXPECT_EQ(y, 6 * 60 + 15);
    x = 2000, y = -50;
    P2_Class::SnapToGrid(st, x, y);
    EXPECT_EQ(st.ringStart, ring::RingStart(0, ring::kSelectorCols - 1));

    // A click far off the board still turns the nearest rim. A turn moves
    // each marker one of the rim's eight places: the selector's picture has
    // come round after four turns, the markers after eight.
    st.board.fill(0);
    st.board[static_cast<std::size_t>(ring::RimCells(ring::RingStart(6, 5))[0])] = 3;
    const Board before = st.board;
    for (int i = 1; i <= 8; ++i) {
        s.frameState.mouseX = 1190;
        s.frameState.mouseY = 740;
        s.click("P2_board");
        if (i == 1 || i == 4) { EXPECT_NE(st.board, before) << i; }
        if (i == 4) { EXPECT_EQ(st.selectorFrame, 0); }
    }
    EXPECT_EQ(st.board, before);
}

TEST(RingBoard, GearsTurnOnlyWhenTheMatchCountChanges) {
    Board2 s;
    P2State& st = s.st();
    // Stage 1 with one marker a turn away from its ring and nothing else.
    st.targetCells = {30, 80};
    st.board.fill(0);
    st.board[30] = 100;
    st.board[80] = 200;  // a second ring that stays empty: the stage never ends here
    const auto rim = ring::RimCells(ring::RingStart(3, 2));
    ASSERT_NE(std::find(rim.begin(), rim.end(), 30), rim.end());
    st.matchCount = 0;
    auto gearsPosted = [&] { return s.postedCount("13 P2_gear1:rotate:INF:5"); };
    // A turn of a far rim changes nothing: the gears stay still.
    s.turnAt(ring::RingStart(6, 5));
    EXPECT_EQ(gearsPosted(), 0u);
    // Put the marker on the rim cell after 30 so the next turn brings it home.
    const std::size_t at = static_cast<std::size_t>(std::find(rim.begin(), rim.end(), 30) - rim.begin());
    st.board[static_cast<std::size_t>(rim[(at + 1) % 8])] += 1;
    s.turnAt(ring::RingStart(3, 2));
    EXPECT_EQ(st.board[30], 101);
    EXPECT_GE(gearsPosted(), 1u);
    const std::size_t afterMatch = gearsPosted();
    s.turnAt(ring::RingStart(3, 2));  // loses the match: they turn again
    EXPECT_GT(gearsPosted(), afterMatch);
    EXPECT_TRUE(s.posted("13 P2_gear2:rotate:INF:0"));
}

TEST(RingBoard, ReopeningAtStageThreeMovesTheSolvedKeysAndSpinsTheGears) {
    Board2 s(3);
    EXPECT_TRUE(s.posted("13 key1:move:0.05,0,85,0"));
    EXPECT_TRUE(s.posted("13 key2:move:0.05,0,85,0"));
    EXPECT_FALSE(s.posted("13 key3:move:0.05,0,85,0"));
    EXPECT_TRUE(s.posted("13 P2_gear3S:rotate:INF:5"));
    EXPECT_EQ(s.st().board, ring::Build(ring::Stages()[2]));
}

TEST(RingBoard, BadSavedStagesStartOverAndTheSkipEndsItFromAnyStage) {
    for (int bad : {-3, 9}) {
        Board2 s(bad);
        EXPECT_EQ(s.st().boardStage, 1) << bad;
        EXPECT_TRUE(s.log.saw("P2_Class - saved stage " + std::to_string(bad) + " is out of range")) << bad;
    }
    Board2 s;
    s.run(127'000);
    s.clickAt(900, 700);
    EXPECT_EQ(s.penalties, 1);
    for (const char* key : {"key1", "key2", "key3"})
        EXPECT_TRUE(s.posted(std::string("13 ") + key + ":move:0.05,0,85,0"));
    EXPECT_EQ(s.vars.LoadInt("P2_State"), 4);
    EXPECT_TRUE(s.posted("12 H37-Lock Unlock"));
    EXPECT_TRUE(s.posted("9 LOAD:H35"));
    // The solved board on a later visit: every ring holds its marker, no meter.
    s.endLevel();
    s.add("P2_board", "P2_Class");
    s.frame();
    EXPECT_TRUE(ring::Solved(s.st().board, ring::Stages()[2].outer));
    EXPECT_EQ(s.states.of<SkipState>().state, 0);
}

TEST(RingBoard, TablesThatCannotBePlayedAreNamed) {
    struct Case {
        ring::StageTable table;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {{{30, 32}, {12}}, "needs as many markers as rings, in pairs"},
        {{{30, 32, 40}, {12, 13, 14}}, "needs as many markers as rings, in pairs"},
        {{{30, 95}, {12, 13}}, "names a cell off the board"},
        {{{30, 30}, {12, 13}}, "uses a cell twice"},
        {{{0, 32}, {12, 13}}, "has a ring no turn can reach"},    // a corner cell
        {{{30, 32}, {89, 13}}, "has a marker no turn can move"},  // a corner cell
        {{{0, 32}, {0, 13}}, ""},                                 // a corner already home is fine
    };
    for (const Case& c : cases) EXPECT_EQ(ring::TableProblem(c.table), c.problem);
}

}  // namespace

}  // namespace qm::test
