// The puzzles read their solution tables from the game's data: bad tables
// are logged and the built-in one is played; the demo game's tables are
// proven solvable by searching for the solution with clicks, as a player
// would, without reading the table.
#include "catalogue/cave_puzzles.h"
#include "catalogue/tests/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qm::test {

namespace {

namespace fs = std::filesystem;

const fs::path kDemoGame = fs::path(QM_REPO_ROOT) / "demo/game";

// A game folder holding only data/managed/solutions.xml with `text` (none
// when `text` is null).
class SolutionsFolder : public ScratchGame {
public:
    explicit SolutionsFolder(const char* text) {
        if (text) write("data/managed/solutions.xml", text);
    }
};

// The cave with its seven ropes and the grill, in a game folder.
void addCave(CatalogueScene& s, const fs::path& game) {
    s.ctx.core.gameDir = game;
    for (int r = 1; r <= 7; ++r) s.add("H39_rope" + std::to_string(r), "H39_Class", "", {200.0f + 100 * r, 200});
    s.add("H39_grill", "CaveGrill", "", {600, 288});
    s.frame();
}

bool pullsSolve(CatalogueScene& s, const std::vector<int>& order) {
    for (int r : order) s.click("H39_rope" + std::to_string(r));
    return s.vars.LoadInt("H39_Finished") == 1;
}

constexpr const char* kWrapped = "<solutions><H39>%s</H39></solutions>";

std::string solutionsWith(const std::string& h39) {
    std::string text(kWrapped);
    return text.replace(text.find("%s"), 2, h39);
}

TEST(SolutionTables, ABadRopeTableIsLoggedAndTheBuiltInOrderIsPlayed) {
    struct Case {
        const char* name;
        std::string file;  // "-": no file at all
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"no file", "-", "Solutions - H39: no table ("},
        {"not XML", "<solutions><H39>", "Solutions - H39: no table ("},
        {"no element for the scene", "<solutions><H43/></solutions>",
         "Solutions - H39: no usable row in data/managed/solutions.xml, the built-in table is played"},
        {"a word", solutionsWith("<row>3 6 one 5 7 2 4</row>"), "Solutions - H39: row 1 holds \"one\", not a number"},
        {"six ropes", solutionsWith("<row>3 6 1 5 7 2</row>"),
         "Solutions - H39: row 1 refused: it names 6 ropes, not 7"},
        {"a rope twice", solutionsWith("<row>3 3 1 5 7 2 4</row>"),
         "Solutions - H39: row 1 refused: rope 3 is not in it once"},
        {"rope eight", solutionsWith("<row>3 8 1 5 7 2 4</row>"),
         "Solutions - H39: row 1 refused: rope 6 is not in it once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolutionsFolder game(c.file == "-" ? nullptr : c.file.c_str());
        CatalogueScene s("H39");
        addCave(s, game.path());
        EXPECT_TRUE(pullsSolve(s, {4, 1, 6, 3, 7, 2, 5}));
        EXPECT_TRUE(s.log.saw(c.logged)) << c.logged;
    }
}

TEST(SolutionTables, TheFirstGoodRowIsPlayedAndBadRowsAreLeftOut) {
    SolutionsFolder game(solutionsWith("<row>1 2</row><row>2 1 3 4 5 6 7</row>").c_str());
    CatalogueScene s("H39");
    addCave(s, game.path());
    EXPECT_TRUE(s.log.saw("Solutions - H39: row 1 refused: it names 2 ropes, not 7"));
    EXPECT_FALSE(pullsSolve(s, {4, 1, 6, 3, 7, 2, 5}));
    s.run(6000);
    EXPECT_TRUE(pullsSolve(s, {2, 1, 3, 4, 5, 6, 7}));
}

// The stone floor: 8 rows of 5 stones.
void addFloor(CatalogueScene& s, const fs::path& game) {
    s.ctx.core.gameDir = game;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 5; ++c)
            s.add("H43_b_" + std::to_string(r) + "_" + std::to_string(c), "H43_Block", "",
                  {100.0f + c * 100, 700.0f - r * 80});
    s.add("H43_floor", "H43_Class");
    s.frame();
}

TEST(SolutionTables, StonePathsOffTheFloorOrSteppingTwiceAreLeftOut) {
    SolutionsFolder game("<solutions><H43>"
                         "<row>0 2 1 2 2 1 3 1 4 2 5 3 6 3 8 2</row>"
                         "<row>0 2 1 2 2 1 3 1 2 1 5 3 6 3 7 2</row>"
                         "<row>0 2 1 2 2 1 3 1</row>"
                         "<row>0 4 1 4 2 4 3 4 4 4 5 4 6 4 7 4</row>"
                         "</H43></solutions>");
    CatalogueScene s("H43");
    addFloor(s, game.path());
    EXPECT_TRUE(s.log.saw("Solutions - H43: row 1 refused: stone 8,2 is off the floor"));
    EXPECT_TRUE(s.log.saw("Solutions - H43: row 2 refused: stone 2,1 comes twice"));
    EXPECT_TRUE(s.log.saw("Solutions - H43: row 3 refused: it holds 8 numbers, not 16"));
    ASSERT_EQ(s.states.of<H43State>().paths.size(), 1u);
    for (int r = 0; r < 8; ++r) {
        s.click("H43_b_" + std::to_string(r) + "_4");
        s.frame();
    }
    EXPECT_EQ(s.vars.LoadInt("H43_Finished"), 1);
}

// --- the demo game's tables, solved by search ------------------------------------------

TEST(DemoSolutions, TheCaveRopesAreFoundByTryingEachRopeInTurn) {
    CatalogueScene s("H39");
    addCave(s, kDemoGame);
    ASSERT_FALSE(s.log.saw("Solutions - H39"));
    // The player's way: pull a rope; if the grill rises it was right,
    // if it falls, pull the ones found so far again and try the next.
    std::vector<int> found;
    const float closedY = s.sprite("H39_grill").position.y;
    for (int tries = 0; tries < 100 && s.vars.LoadInt("H39_Finished") == 0; ++tries) {
        for (int r = 1; r <= 7; ++r) {
            if (std::find(found.begin(), found.end(), r) != found.end()) continue;
            s.click("H39_rope" + std::to_string(r));
            s.run(1500);
            const float risen = (closedY - s.sprite("H39_grill").position.y) / 30.0f;
            if (s.vars.LoadInt("H39_Finished") || risen > static_cast<float>(found.size())) {
                found.push_back(r);
                break;
            }
            for (int f : found) s.click("H39_rope" + std::to_string(f));
            s.run(1500);
        }
    }
    EXPECT_EQ(s.vars.LoadInt("H39_Finished"), 1);
    EXPECT_EQ(found.size(), 7u);
}

TEST(DemoSolutions, EveryStonePathIsCrossedByStepsForwardFromTheNearEdge) {
    CatalogueScene s("H43");
    addFloor(s, kDemoGame);
    ASSERT_FALSE(s.log.saw("Solutions - H43"));
    H43State& st = s.states.of<H43State>();
    const int paths = static_cast<int>(st.paths.size());
    ASSERT_GE(paths, 1);
    for (int p = 0; p < paths; ++p) {
        SCOPED_TRACE("path " + std::to_string(p));
        s.vars.SaveInt("H43_Finished", 0);
        st.path = p;
        st.step = 0;
        // Only steps a player can make: onto the near row first, then to
        // one of the three stones ahead; a cracked stone sends everyone back.
        std::vector<std::pair<int, int>> walked;
        auto name = [](int r, int c) { return "H43_b_" + std::to_string(r) + "_" + std::to_string(c); };
        while (static_cast<int>(walked.size()) < 8 && s.vars.LoadInt("H43_Finished") == 0) {
            const int row = static_cast<int>(walked.size());
            std::vector<int> columns;
            for (int c = 0; c < 5; ++c)
                if (walked.empty() || std::abs(c - walked.back().second) <= 1) columns.push_back(c);
            bool stepped = false;
            for (int c : columns) {
                s.click(name(row, c));
                s.frame();
                if (s.sprite(name(row, c)).frame == 1) {
                    walked.emplace_back(row, c);
                    stepped = true;
                    break;
                }
                s.run(1500);  // the floor closes again
                for (const auto& [r0, c0] : walked) {
                    s.click(name(r0, c0));
                    s.frame();
                }
            }
            if (!stepped) break;
        }
        EXPECT_EQ(walked.size(), 8u);
        EXPECT_EQ(s.vars.LoadInt("H43_Finished"), 1);
        s.run(1500);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 5; ++c) s.sprite(name(r, c)).frame = 0;
        for (const auto& sp : s.lists.sceneObjects)
            if (auto* b = dynamic_cast<H43_Block*>(sp->customClass.get())) b->state = 0;
    }
}

}  // namespace

}  // namespace qm::test
