#include "catalogue/ring_board.h"
#include "catalogue/tests/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <queue>
#include <set>

namespace qm::test {

namespace {

using ring::Board;

// Marker-to-ring distance a turn has to close: the best pairing of each
// kind's two markers with its two rings, by rows plus columns.
int remaining(const Board& b, const ring::StageTable& st) {
    int total = 0;
    for (std::size_t k = 0; k * 2 < st.outer.size(); ++k) {
        const int kind = static_cast<int>(k) + 1;
        std::vector<int> at;
        for (int c = 0; c < ring::kCells; ++c)
            if (b[static_cast<std::size_t>(c)] % 100 == kind) at.push_back(c);
        if (at.size() != 2) return 1000;
        auto d = [](int a, int t) { return std::abs(a / 9 - t / 9) + std::abs(a % 9 - t % 9); };
        const int t0 = st.outer[k * 2], t1 = st.outer[k * 2 + 1];
        total += std::min(d(at[0], t0) + d(at[1], t1), d(at[0], t1) + d(at[1], t0));
    }
    return total;
}

// A best-first search over every selector position from the stage's start;
// the turns (ring starts) that solve it, or nullopt.
std::optional<std::vector<int>> SearchSolution(const ring::StageTable& st, int limit = 200000) {
    struct Node {
        int priority;
        Board board;
    };
    auto cmp = [](const Node& a, const Node& b) { return a.priority > b.priority; };
    std::priority_queue<Node, std::vector<Node>, decltype(cmp)> open(cmp);
    std::map<Board, std::pair<Board, int>> from;  // board -> (previous board, turn)
    std::map<Board, int> depth;
    const Board start = ring::Build(st);
    open.push({remaining(start, st), start});
    depth[start] = 0;
    for (int n = 0; !open.empty() && n < limit; ++n) {
        const Board b = open.top().board;
        open.pop();
        if (ring::Solved(b, st.outer)) {
            std::vector<int> turns;
            for (Board cur = b; cur != start; cur = from[cur].first) turns.push_back(from[cur].second);
            std::reverse(turns.begin(), turns.end());
            return turns;
        }
        for (int r = 0; r < ring::kSelectorRows; ++r)
            for (int c = 0; c < ring::kSelectorCols; ++c) {
                Board next = b;
                ring::Turn(next, ring::RingStart(r, c));
                if (depth.count(next)) continue;
                depth[next] = depth[b] + 1;
                from[next] = {b, ring::RingStart(r, c)};
                open.push({2 * remaining(next, st) + depth[next], next});
            }
    }
    return std::nullopt;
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
        EXPECT_TRUE(SearchSolution(st).has_value()) << "stage " << stage << " has no solution";
    }
}

TEST(RingBoard, PlayingTheSearchedTurnsSolvesTheStagesMovesTheKeysAndCompletes) {
    Board2 s;
    for (int stage = 1; stage <= ring::kStages; ++stage) {
        ASSERT_EQ(s.st().boardStage, stage);
        const auto turns = SearchSolution(ring::Stages()[static_cast<std::size_t>(stage - 1)]);
        ASSERT_TRUE(turns);
        for (int t : *turns) s.turnAt(t);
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
        if (i == 1 || i == 4) {
            EXPECT_NE(st.board, before) << i;
        }
        if (i == 4) {
            EXPECT_EQ(st.selectorFrame, 0);
        }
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
    for (const char* key : {"key1", "key2", "key3"}) EXPECT_TRUE(s.posted(std::string("13 ") + key + ":move:0.05,0,85,0"));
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

} // namespace

} // namespace qm::test
