// The gallery wing's puzzles read their tables from the game's data: a bad
// table is logged and the built-in one is played; the demo game's tables are
// proven solvable by a search with clicks, as a player would make them, that
// never reads the table.
#include "catalogue/board_puzzles.h"
#include "catalogue/lock_puzzles.h"
#include "catalogue/scene_machines.h"
#include "catalogue/solution_tables.h"
#include "catalogue/tests/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

namespace qm::test {

namespace {

namespace fs = std::filesystem;

const fs::path kDemoGame = fs::path(QM_REPO_ROOT) / "demo/game";

// A game folder holding only data/managed/solutions.xml.
class TablesFolder : public ScratchGame {
public:
    explicit TablesFolder(const std::string& text) { write("data/managed/solutions.xml", text); }
};

void clickAtOn(CatalogueScene& s, const std::string& name, float x, float y) {
    s.frameState.mouseX = x;
    s.frameState.mouseY = y;
    s.click(name);
}

// --- P8, the keypad -----------------------------------------------------------------------

struct Keypad : CatalogueScene {
    explicit Keypad(const fs::path& game) : CatalogueScene("P8") {
        ctx.core.gameDir = game;
        add("P8_pad", "P8_Class");
        add("P8_GreenLight", "Sprite", "", {600, 150}, 10);
        add("P8_RedLight", "Sprite");
        frame();
    }
    // Key k of the pad (0..11, row by row), pressed where a player sees it.
    void key(int k) { clickAtOn(*this, "P8_pad", 520.0f + 80 * (k % 3), 260.0f + 80 * (k / 3)); }
    int lit() { return sprite("P8_GreenLight").frame; }
};

TEST(GallerySolutions, ABadKeypadTableIsLoggedAndTheBuiltInSequenceIsPlayed) {
    const std::pair<const char*, const char*> cases[] = {
        {"<solutions><P8><row>4 0 8</row></P8></solutions>", "Solutions - P8: row 1 refused: it names 3 keys, not 9"},
        {"<solutions><P8><row>4 0 8 2 12 6 1 9 5</row></P8></solutions>",
         "Solutions - P8: row 1 refused: key 12 is not one of 0..11"},
        {"<solutions/>", "Solutions - P8: no usable row"},
    };
    for (const auto& [file, logged] : cases) {
        SCOPED_TRACE(logged);
        TablesFolder game(file);
        Keypad s(game.path());
        EXPECT_TRUE(s.log.saw(logged));
        for (int k : {4, 0, 8, 2, 11, 6, 1, 9, 5}) s.key(k);
        EXPECT_EQ(s.vars.LoadInt("P8_Completed"), 1);
    }
}

TEST(GallerySolutions, TheKeypadIsOpenedByTryingEachKeyWhileTheLampsCount) {
    Keypad s(kDemoGame);
    ASSERT_FALSE(s.log.saw("Solutions - P8"));
    // A player's search: try the keys in turn; a key that lights the next
    // lamp is kept, after a wrong one the red lamp burns out and the keys
    // found so far are pressed again.
    std::vector<int> found;
    for (int tries = 0; tries < 200 && !s.vars.LoadInt("P8_Completed"); ++tries) {
        for (int k = 0; k < 12; ++k) {
            s.key(k);
            if (s.vars.LoadInt("P8_Completed") || s.lit() > static_cast<int>(found.size())) {
                found.push_back(k);
                break;
            }
            s.run(1100);
            for (int f : found) s.key(f);
        }
    }
    EXPECT_EQ(s.vars.LoadInt("P8_Completed"), 1);
    EXPECT_EQ(found.size(), 9u);
}

// --- P7, the wheel lock -------------------------------------------------------------------

TEST(GallerySolutions, TheWheelLockOpensWhenTheButtonsWalkThroughEveryNumber) {
    CatalogueScene s("P7");
    s.ctx.core.gameDir = kDemoGame;
    s.vars.SaveInt("H17_Finished", 1);
    for (int i = 1; i <= 4; ++i) {
        s.add("P7_btn" + std::to_string(i), "P7_Class", "x#type:btn name:" + std::to_string(i));
        s.add("P7_num" + std::to_string(i), "P7_Class", "x#type:number name:" + std::to_string(i));
    }
    s.frame();
    ASSERT_FALSE(s.log.saw("Solutions - P7"));
    // Without the note: the buttons turn the wheels like an odometer, the
    // last wheel fastest, until the lock gives; every number is reachable.
    int presses = 0;
    std::function<void(int)> walk = [&](int wheel) {
        for (int turn = 0; turn < 10 && !s.vars.LoadInt("P7_Completed"); ++turn) {
            if (wheel < 3) walk(wheel + 1);
            if (s.vars.LoadInt("P7_Completed")) return;
            s.click("P7_btn" + std::to_string(wheel + 1));
            ++presses;
        }
    };
    walk(0);
    EXPECT_EQ(s.vars.LoadInt("P7_Completed"), 1);
    EXPECT_LE(presses, 11110);
}

// --- P5, the constellation -----------------------------------------------------------------

TEST(GallerySolutions, TheConstellationIsLinkedByTryingTheVisibleStarsOneAfterAnother) {
    CatalogueScene s("P5");
    s.ctx.core.gameDir = kDemoGame;
    s.add("P5_sky", "P5_Class");
    s.frame();
    ASSERT_FALSE(s.log.saw("Solutions - P5"));
    // The player sees where the stars are, not their order: try them in a
    // scrambled order; a right star adds a line, a wrong one puts the line
    // out (star 1 stays lit) and the stars found so far are clicked again.
    std::vector<P5Star> seen = s.states.of<P5State>().stars;
    const P5Star first = seen.front();
    std::reverse(seen.begin(), seen.end());
    auto lines = [&] {
        s.graphics.calls.clear();
        s.frame();
        return s.graphics.callsOf(DrawCall::Kind::Line).size();
    };
    std::vector<P5Star> found{first};
    for (int round = 0; round < 24 && !s.vars.LoadInt("P5_Completed"); ++round) {
        for (const P5Star& st : seen) {
            clickAtOn(s, "P5_sky", st.x + 4, st.y - 4);
            if (s.vars.LoadInt("P5_Completed") || lines() == found.size()) {
                found.push_back(st);
                break;
            }
            for (std::size_t k = 1; k < found.size(); ++k) clickAtOn(s, "P5_sky", found[k].x, found[k].y);
        }
    }
    EXPECT_EQ(s.vars.LoadInt("P5_Completed"), 1);
    EXPECT_EQ(found.size(), 24u);
}

TEST(GallerySolutions, ABadStarChartIsLoggedAndTheBuiltInStarsArePlayed) {
    const std::pair<std::string, const char*> cases[] = {
        {"<row>300 200 360 240</row>", "Solutions - P5: row 1 refused: it holds 4 numbers, not 48"},
        {"<row>" + std::string(47 * 2, ' ') + "</row>", "Solutions - P5: no usable row"},
    };
    for (const auto& [rows, logged] : cases) {
        SCOPED_TRACE(logged);
        TablesFolder game("<solutions><P5>" + rows + "</P5></solutions>");
        CatalogueScene s("P5");
        s.ctx.core.gameDir = game.path();
        s.add("P5_sky", "P5_Class");
        s.frame();
        EXPECT_TRUE(s.log.saw(logged));
        EXPECT_EQ(s.states.of<P5State>().stars.size(), 24u);
    }
    std::string close = "<row>";
    for (int k = 0; k < 24; ++k) close += std::to_string(300 + 30 * k) + " 200 ";
    TablesFolder game("<solutions><P5>" + close + "</row></P5></solutions>");
    CatalogueScene s("P5");
    s.ctx.core.gameDir = game.path();
    s.add("P5_sky", "P5_Class");
    s.frame();
    EXPECT_TRUE(s.log.saw("Solutions - P5: row 1 refused: stars 1 and 2 are too close"));
}

// --- W5, the safe ---------------------------------------------------------------------------

TEST(GallerySolutions, TheSafeIsOpenedByListeningForTheTumblerOfEachDigit) {
    CatalogueScene s("W5");
    s.ctx.core.gameDir = kDemoGame;
    s.add("W5_dial", "Sprite");
    for (int d = 0; d <= 9; ++d)
        s.add("W5_btn" + std::to_string(d), "W5_Class",
              "x#name:" + std::to_string(d) + " ang:" + std::to_string(36 * d));
    s.add("SafeHand", "W5_Class");
    s.frame();
    ASSERT_FALSE(s.log.saw("Solutions - W5"));
    // A player's search: press each digit in turn; one that drops a tumbler
    // (its click) is kept; after a wrong one, dial the ones found again.
    auto tumblers = [&] { return std::count(s.sound_.calls.begin(), s.sound_.calls.end(), "PlaySnd click3"); };
    std::vector<int> found;
    for (int tries = 0; tries < 100 && !s.vars.LoadInt("W5_Open"); ++tries) {
        for (int d = 0; d <= 9; ++d) {
            const auto before = tumblers();
            s.click("W5_btn" + std::to_string(d));
            if (tumblers() > before) {
                found.push_back(d);
                break;
            }
            for (int f : found) s.click("W5_btn" + std::to_string(f));
        }
    }
    EXPECT_EQ(s.vars.LoadInt("W5_Open"), 1);
    EXPECT_EQ(found.size(), 7u);
    s.click("SafeHand");
    EXPECT_EQ(s.vars.LoadInt("W5_Done"), 1);
}

TEST(GallerySolutions, ABadCombinationIsLoggedAndTheBuiltInOneIsPlayed) {
    TablesFolder game("<solutions><W5><row>3 1 4 1 5 9 22</row></W5></solutions>");
    CatalogueScene s("W5");
    s.ctx.core.gameDir = game.path();
    for (int d = 0; d <= 9; ++d) s.add("W5_btn" + std::to_string(d), "W5_Class", "x#name:" + std::to_string(d));
    s.add("SafeHand", "W5_Class");
    s.frame();
    EXPECT_TRUE(s.log.saw("Solutions - W5: row 1 refused: digit 22 is not one of 0..9"));
    for (int d : {3, 1, 4, 1, 5, 9, 2}) s.click("W5_btn" + std::to_string(d));
    EXPECT_EQ(s.vars.LoadInt("W5_Open"), 1);
}

// --- P10, the arrow panel ----------------------------------------------------------------------

// The panel as the room lays it out: the left arrow left of x 605. A frame
// without a click follows, as in the game, where a press is one frame.
void pressArrow(CatalogueScene& s, char side) {
    s.clickAt(side == 'L' ? 470 : 740, 400);
    s.frame();
}

TEST(GallerySolutions, TheArrowPanelIsSolvedByTryingTheLeftArrowAndLeavingOnAWrongOne) {
    CatalogueScene s("P10");
    s.ctx.core.gameDir = kDemoGame;
    s.vars.SaveInt("H32w2_Note", 1);  // the note on the wall, read on entering the room
    s.add("P10_arrL", "P10_Arrow");
    s.add("P10_arrR", "P10_Arrow");
    s.frame();
    ASSERT_FALSE(s.log.saw("Solutions - P10"));
    auto wrongs = [&] { return std::count(s.sound_.calls.begin(), s.sound_.calls.end(), "PlaySnd clanck3"); };
    // A player's search: the left arrow first; when it clanks the right one
    // was meant, and the panel is entered again and the arrows found replayed.
    std::string found;
    for (int tries = 0; tries < 20 && !s.vars.LoadInt("P10_Finished"); ++tries) {
        const auto before = wrongs();
        pressArrow(s, 'L');
        if (wrongs() == before) {
            found += 'L';
            continue;
        }
        found += 'R';
        for (const char* arrow : {"P10_arrL", "P10_arrR"}) s.behaviour<P10_Arrow>(arrow)->OnLevelLoaded();
        for (char a : found) pressArrow(s, a);
    }
    EXPECT_EQ(s.vars.LoadInt("P10_Finished"), 1);
    EXPECT_EQ(found.size(), 8u);
    EXPECT_TRUE(s.posted("13 P10_open:show"));
}

TEST(GallerySolutions, ABadArrowSequenceIsLoggedAndTheBuiltInOneIsPlayed) {
    for (const auto& [row, why] : std::vector<std::pair<std::string, std::string>>{
             {"0 1 1", "it names 3 arrows, not 8"}, {"0 1 1 0 1 0 0 2", "arrow 2 is neither 0 (left) nor 1 (right)"}}) {
        TablesFolder game("<solutions><P10><row>" + row + "</row></P10></solutions>");
        CatalogueScene s("P10");
        s.ctx.core.gameDir = game.path();
        s.vars.SaveInt("H32w2_Note", 1);
        s.add("P10_arrL", "P10_Arrow");
        s.add("P10_arrR", "P10_Arrow");
        s.frame();
        EXPECT_TRUE(s.log.saw("Solutions - P10: row 1 refused: " + why)) << row;
        for (char a : std::string("LRRLRLLR")) pressArrow(s, a);
        EXPECT_EQ(s.vars.LoadInt("P10_Finished"), 1) << row;
    }
}

// --- P6, the levers -----------------------------------------------------------------------

struct LeverBoard : CatalogueScene {
    explicit LeverBoard(const fs::path& game) : CatalogueScene("P6") {
        ctx.core.gameDir = game;
        vars.SaveInt("P6_Unlocked", 1);
        for (int n = 1; n <= 3; ++n) add(lever(n), "P6_Class");
        add("P6_flash", "P6_Class");
        frame();
    }
    static std::string lever(int n) { return "P6_lever" + std::to_string(n); }
};

TEST(GallerySolutions, TheLeverBoardIsSolvedByTryingEveryCountOfClicks) {
    LeverBoard s(kDemoGame);
    ASSERT_FALSE(s.log.saw("Solutions - P6"));
    ASSERT_EQ(s.vars.LoadInt("P6_Completed"), 0) << "the demo's board starts unsolved";
    // A player who does not look at the levers: 0..2 clicks on each, in
    // turn, like an odometer; three clicks bring a lever back where it was.
    int clicks = 0;
    for (int a = 0; a < 3 && !s.vars.LoadInt("P6_Completed"); ++a) {
        for (int b = 0; b < 3 && !s.vars.LoadInt("P6_Completed"); ++b) {
            for (int c = 0; c < 3 && !s.vars.LoadInt("P6_Completed"); ++c) {
                s.click(LeverBoard::lever(3));
                ++clicks;
            }
            if (!s.vars.LoadInt("P6_Completed")) s.click(LeverBoard::lever(2)), ++clicks;
        }
        if (!s.vars.LoadInt("P6_Completed")) s.click(LeverBoard::lever(1)), ++clicks;
    }
    EXPECT_EQ(s.vars.LoadInt("P6_Completed"), 1);
    EXPECT_LE(clicks, 39);
    EXPECT_TRUE(s.posted("13 P6_end:show"));
}

TEST(GallerySolutions, ABadLeverTableIsLoggedAndTheBuiltInStartIsPlayed) {
    const std::pair<const char*, const char*> cases[] = {
        {"<solutions><P6><row>1 2</row></P6></solutions>", "Solutions - P6: row 1 refused: it holds 2 levers, not 3"},
        {"<solutions><P6><row>1 3 1</row></P6></solutions>",
         "Solutions - P6: row 1 refused: position 3 is not one of 0..2"},
        {"<solutions><P6><row>0 0 0</row></P6></solutions>", "Solutions - P6: row 1 refused: every lever starts up"},
    };
    for (const auto& [file, logged] : cases) {
        SCOPED_TRACE(logged);
        TablesFolder game(file);
        LeverBoard s(game.path());
        EXPECT_TRUE(s.log.saw(logged));
        // The built-in start 2 1 2: one click, two, one.
        for (int n : {1, 2, 2}) s.click(LeverBoard::lever(n));
        EXPECT_EQ(s.vars.LoadInt("P6_Completed"), 0);
        s.click(LeverBoard::lever(3));
        EXPECT_EQ(s.vars.LoadInt("P6_Completed"), 1);
    }
}

// --- P9, the memory pairs --------------------------------------------------------------------

struct MemoryBoard : CatalogueScene {
    explicit MemoryBoard(const fs::path& game) : CatalogueScene("P9") {
        ctx.core.gameDir = game;
        add("P9_bg", "P9_Class");
        add("P9_needle", "Sprite");
        frame();
    }
    // Place 0..23 of the 5 x 5 grid (row by row, the centre left out),
    // turned where a player sees it, then a frame without a click.
    void turn(int place) {
        const int cell = place >= 12 ? place + 1 : place;
        clickAtOn(*this, "P9_bg", 360.0f + 120 * static_cast<float>(cell % 5) + 20,
                  135.0f + 120 * static_cast<float>(cell / 5) - 20);
        frame();
    }
    // The face a player sees on the place, or -1 for a card's back.
    int face(int place) {
        const P9State& st = states.of<P9State>();
        const auto p = static_cast<std::size_t>(place);
        return st.found[p] || st.first == place || st.second == place ? st.cards[p] : -1;
    }
    bool solved() { return vars.LoadInt("P9_Completed") == 1; }
    int alarms() { return static_cast<int>(std::count(sound_.calls.begin(), sound_.calls.end(), "PlaySnd alarm")); }
};

// A player with a perfect memory: turns an unseen card, then its partner if
// it was seen before, else another unseen card; remembers every face turned
// and forgets them all when the alarm deals again. Returns the misses.
int playFromMemory(MemoryBoard& b) {
    std::map<int, int> seen;  // place -> face
    int misses = 0;
    auto partner = [&](int place, int face) {
        for (const auto& [p, f] : seen)
            if (p != place && f == face) return p;
        return -1;
    };
    for (int turns = 0; turns < 200 && !b.solved(); ++turns) {
        const int alarmsBefore = b.alarms();
        int a = -1;
        for (const auto& [p, f] : seen)  // a pair already known
            if (partner(p, f) >= 0 && b.face(p) < 0) a = p;
        for (int p = 0; p < 24 && a < 0; ++p)
            if (b.face(p) < 0 && !seen.count(p)) a = p;
        if (a < 0) break;
        b.turn(a);
        seen[a] = b.face(a);
        int c = partner(a, seen[a]);
        for (int p = 0; p < 24 && c < 0; ++p)
            if (p != a && b.face(p) < 0 && !seen.count(p)) c = p;
        b.turn(c);
        const int faceC = b.face(c);
        if (faceC != seen[a]) ++misses;
        seen[c] = faceC;
        b.run(1600);  // a miss turns back
        if (b.alarms() > alarmsBefore) seen.clear();
    }
    return misses;
}

TEST(GallerySolutions, TheMemoryBoardIsClearedByAPlayerWhoRemembersEveryCardTurned) {
    MemoryBoard b(kDemoGame);
    ASSERT_FALSE(b.log.saw("Solutions - P9"));
    const int misses = playFromMemory(b);
    EXPECT_TRUE(b.solved());
    EXPECT_EQ(b.alarms(), 0) << "a careful player never drives the needle into the red";
    EXPECT_LE(misses, 12);
    EXPECT_TRUE(b.posted("13 P9_done:show"));
}

TEST(GallerySolutions, TheMemoryBoardsHintLeadsAStuckPlayerThroughEveryPairWithoutAMiss) {
    MemoryBoard b(kDemoGame);
    auto* board = b.behaviour<P9_Class>("P9_bg");
    // A miss first: while its two cards are shown the hint has nothing to say.
    b.turn(0);
    b.turn(1);
    ASSERT_NE(b.face(0), b.face(1)) << "the demo's first deal starts with two cards that differ";
    EXPECT_EQ(board->hint().kind, HintAnswer::Kind::NothingNow);
    b.run(1600);
    // Then only where the hint points, one card at a time.
    int clicks = 0;
    for (; clicks < 60 && !b.solved(); ++clicks) {
        const HintAnswer h = board->hint();
        ASSERT_EQ(h.kind, HintAnswer::Kind::At) << "after " << clicks << " clicks";
        clickAtOn(b, "P9_bg", h.at.x, h.at.y);
        b.frame();
    }
    EXPECT_TRUE(b.solved());
    EXPECT_EQ(clicks, 24) << "every card turned once, every second one its partner: no miss";
    EXPECT_EQ(board->hint().kind, HintAnswer::Kind::NothingNow);
}

TEST(GallerySolutions, ABadDealIsLoggedAndTheBoardIsShuffledByTheChanceSource) {
    std::string pairs;  // 0 0 1 1 .. 11 11, a good row to spoil
    for (int p = 0; p < 24; ++p) pairs += std::to_string(p / 2) + " ";
    const std::pair<std::string, std::string> cases[] = {
        {"<P9><row>0 0 1 1</row></P9>", "Solutions - P9: row 1 refused: it deals 4 cards, not 24"},
        {"<P9><row>" + pairs.substr(0, pairs.size() - 3) + "12</row></P9>",
         "Solutions - P9: row 1 refused: card 12 is not one of the pairs 0..11"},
        {"<P9><row>" + pairs.substr(0, pairs.size() - 3) + "0</row></P9>",
         "Solutions - P9: row 1 refused: pair 0 lies on 3 places, not 2"},
        {"", "Solutions - P9: no usable row"},
    };
    for (const auto& [table, logged] : cases) {
        SCOPED_TRACE(logged);
        TablesFolder game("<solutions>" + table + "</solutions>");
        MemoryBoard b(game.path());
        EXPECT_TRUE(b.log.saw(logged));
        // Twelve whole pairs all the same, somewhere on the board.
        std::map<int, int> count;
        for (int c : b.states.of<P9State>().cards) ++count[c];
        EXPECT_EQ(count.size(), 12u);
        for (const auto& [pair, n] : count) EXPECT_EQ(n, 2) << "pair " << pair;
        playFromMemory(b);
        EXPECT_TRUE(b.solved());
    }
}

TEST(GallerySolutions, TheAlarmDealsTheTablesNextRowAndTheLastGoesBackToTheFirst) {
    // Row 1 has its pairs side by side, row 2 one place apart.
    std::string side, apart;
    for (int p = 0; p < 24; ++p) {
        side += std::to_string(p / 2) + " ";
        apart += std::to_string(2 * (p / 4) + p % 2) + " ";
    }
    TablesFolder game("<solutions><P9><row>" + side + "</row><row>" + apart + "</row></P9></solutions>");
    MemoryBoard b(game.path());
    auto missUntilTheAlarm = [&] {
        const int before = b.alarms();
        for (int k = 0; k < 30 && b.alarms() == before; ++k) {
            b.turn(20);  // 20 and 23 are never a pair in either row
            b.turn(23);
            b.run(1600);
        }
        ASSERT_EQ(b.alarms(), before + 1);
    };
    auto isPair = [&](int x, int y) {
        b.turn(x);
        b.turn(y);
        const bool pair = b.face(x) >= 0 && b.face(x) == b.face(y);
        b.run(1600);
        return pair;
    };
    EXPECT_TRUE(isPair(0, 1));
    missUntilTheAlarm();
    EXPECT_EQ(b.face(0), -1) << "the alarm turns every card back";
    EXPECT_FALSE(isPair(0, 1));
    EXPECT_TRUE(isPair(0, 2));
    missUntilTheAlarm();
    EXPECT_TRUE(isPair(0, 1));
}

// --- P11, the letter board, and the H41 door lock behind it ------------------------------

// The board as the room lays it out: sixteen wheels, four rows of four.
struct LetterBoard : CatalogueScene {
    explicit LetterBoard(const fs::path& game, const std::string& savedStart) : CatalogueScene("P11") {
        ctx.core.gameDir = game;
        vars.SaveString("P11_Code", savedStart);
        add("P11_board", "P11_Letter");
        add("P11_open", "Sprite").visible = 0;
        frame();
    }
    static Vec2 wheel(int i) {
        return {450.0f + 100 * static_cast<float>(i % 4), 220.0f + 100 * static_cast<float>(i / 4)};
    }
    void turn(int i) { clickAtOn(*this, "P11_board", wheel(i).x, wheel(i).y); }
    // The letter the board shows on wheel i, as drawn in the last frame
    // (its picture's frame, or the letter itself without the picture).
    char shown(int i) {
        graphics.calls.clear();
        frame();
        const Vec2 at = wheel(i);
        for (const DrawCall& c : graphics.calls) {
            if (c.kind == DrawCall::Kind::ImageRect && c.x == at.x - 30 && c.y == at.y - 30)
                return static_cast<char>('A' + c.frame);
            if (c.kind == DrawCall::Kind::Text && c.x == at.x && c.y == at.y && c.text.size() == 1) return c.text[0];
        }
        return '?';
    }
};

// The word the card beside the board gives (it writes the demo's table one
// letter on; the player reads it back).
std::string demoLetterWord() {
    CatalogueScene s("P11");
    s.ctx.core.gameDir = kDemoGame;
    const SolutionRow row = LoadSolution(s.ctx, "P11", [](const SolutionRow&) { return std::string(); }, {{}}).front();
    std::string word;
    for (int l : row) word += static_cast<char>('A' + l - 1);
    return word;
}

TEST(GallerySolutions, TheLetterBoardIsSpelledByTurningEachWheelUntilItShowsTheCardsLetter) {
    const std::string word = demoLetterWord();
    ASSERT_EQ(word.size(), 16u);
    ASSERT_NE(word, "MOONLIGHTSHADOWS") << "the demo's table is the built-in word: the data would prove nothing";
    LetterBoard s(kDemoGame, "ZZZZZZZZZZZZZZZZ");
    ASSERT_FALSE(s.log.saw("Solutions - P11"));
    int clicks = 0;
    for (int i = 0; i < 16; ++i) {
        for (int t = 0; t < 26 && s.shown(i) != word[static_cast<std::size_t>(i)]; ++t, ++clicks) {
            EXPECT_EQ(s.vars.LoadInt("P11_Decoded"), 0) << "solved before the last wheel was turned";
            s.turn(i);
        }
        EXPECT_EQ(s.shown(i), word[static_cast<std::size_t>(i)]) << "wheel " << i;
    }
    EXPECT_LE(clicks, 16 * 26);
    EXPECT_EQ(s.vars.LoadInt("P11_Decoded"), 1);
    // The drawer gives up the door lock's wheels, and the way on leads there.
    EXPECT_EQ(s.vars.LoadInt("H41_wheel1"), 1);
    EXPECT_EQ(s.vars.LoadInt("H41_wheel2"), 1);
    EXPECT_TRUE(s.posted("12 P11-H41 Unlock"));
    EXPECT_TRUE(s.posted("9 LOAD:H41"));
    // Coming back: the board reads the word, the drawer stands open, the way stays open.
    s.endLevel();
    s.vars.SaveString("P11_Code", "ZZZZZZZZZZZZZZZZ");
    s.add("P11_board", "P11_Letter");
    Sprite& drawer = s.add("P11_open", "Sprite");
    drawer.visible = 0;
    s.frame();
    EXPECT_EQ(P11_Letter::Word(s.states.of<P11LetterState>()), word);
    EXPECT_EQ(drawer.visible, 1);
    EXPECT_EQ(s.postedCount("12 P11-H41 Unlock"), 2u);
}

TEST(GallerySolutions, ABadLetterWordIsLoggedAndTheBuiltInWordIsPlayed) {
    const std::pair<const char*, const char*> cases[] = {
        {"13 5 18 5", "it holds 4 letters, not 16"},
        {"13 5 18 5 13 9 19 20 18 5 5 4 4 1 23 27", "letter 27 is not one of 1..26"},
        {"0 5 18 5 13 9 19 20 18 5 5 4 4 1 23 14", "letter 0 is not one of 1..26"},
    };
    const std::string builtIn = "MOONLIGHTSHADOWS";
    for (const auto& [row, why] : cases) {
        SCOPED_TRACE(row);
        TablesFolder game(std::string("<solutions><P11><row>") + row + "</row></P11></solutions>");
        LetterBoard s(game.path(), "AAAAAAAAAAAAAAAA");
        EXPECT_TRUE(s.log.saw(std::string("Solutions - P11: row 1 refused: ") + why));
        for (int i = 0; i < 16; ++i)
            for (int t = 0; t < builtIn[static_cast<std::size_t>(i)] - 'A'; ++t) s.turn(i);
        EXPECT_EQ(s.vars.LoadInt("P11_Decoded"), 1);
    }
}

// The lock on the door: the outer ring round the inner disc, both placed.
struct DoorLock : CatalogueScene {
    explicit DoorLock(const fs::path& game) : CatalogueScene("H41") {
        ctx.core.gameDir = game;
        vars.SaveInt("H41_wheel1", 1);
        vars.SaveInt("H41_wheel2", 1);
        add("H41_outer", "P11_Class", "x#name:wheel1", {600, 360}, 1, 300, 300);
        add("H41_inner", "P11_Class", "x#name:wheel2", {600, 360}, 1, 140, 140);
        frame();
    }
    void turnOuter() { clickAtOn(*this, "H41_outer,H41_inner", 710, 360); }
    void turnInner() { clickAtOn(*this, "H41_outer,H41_inner", 600, 360); }
    bool open() const { return played("unlock3"); }
};

TEST(GallerySolutions, TheDoorLockOpensWhenItsWheelsAreWalkedThroughEveryPairOfTurns) {
    DoorLock s(kDemoGame);
    ASSERT_FALSE(s.log.saw("Solutions - H41"));
    // An odometer: the inner disc through its twelve turns, then one turn
    // of the outer ring, until the lock gives.
    int clicks = 0;
    for (int outer = 0; outer < 12 && !s.open(); ++outer) {
        for (int inner = 0; inner < 12 && !s.open(); ++inner, ++clicks) s.turnInner();
        if (!s.open()) {
            s.turnOuter();
            ++clicks;
        }
    }
    EXPECT_TRUE(s.open());
    EXPECT_LE(clicks, 12 * 13);
    EXPECT_EQ(s.vars.LoadInt("H41_DoorOpen"), 1);
    EXPECT_TRUE(s.posted("13 H41_door_open:show"));
}

TEST(GallerySolutions, ABadDoorLockTableIsLoggedAndTheBuiltInAnglesOpenIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"90", "it holds 1 angles, not 2"},
        {"90 245", "angle 245 is not a turn of the wheels (steps of 30 below 360)"},
        {"360 240", "angle 360 is not a turn of the wheels (steps of 30 below 360)"},
        {"-30 240", "angle -30 is not a turn of the wheels (steps of 30 below 360)"},
    };
    for (const auto& [row, why] : cases) {
        SCOPED_TRACE(row);
        TablesFolder game(std::string("<solutions><H41><row>") + row + "</row></H41></solutions>");
        DoorLock s(game.path());
        EXPECT_TRUE(s.log.saw(std::string("Solutions - H41: row 1 refused: ") + why));
        for (int i = 0; i < 4; ++i) s.turnOuter();  // 120 degrees
        for (int i = 0; i < 9; ++i) s.turnInner();  // 270 degrees
        EXPECT_TRUE(s.open());
    }
}

// --- P1, the machine ----------------------------------------------------------------------

// The machine's five pieces lying in the tray, as in the demo's room.
struct Machine : CatalogueScene {
    explicit Machine(const fs::path& game) : CatalogueScene("P1") {
        ctx.core.gameDir = game;
        for (const Piece& p : kPieces) add(p.name, "P1_Class", std::string("x#class:") + p.cls, p.start, 1, 84, 84);
        frame();
    }
    struct Piece {
        const char* name;
        const char* cls;
        Vec2 start;
    };
    static constexpr Piece kPieces[] = {{"P1_piece_key", "key", {210, 582}},
                                        {"P1_piece_ball", "ball", {390, 582}},
                                        {"P1_piece_cupid", "cupid", {570, 582}},
                                        {"P1_piece_balloon", "balloon", {750, 582}},
                                        {"P1_piece_windmill", "windmill", {930, 582}}};
    // Carries a piece from where it lies to (x, y) and lets go; true when it
    // stays there (it was taken into a socket), false when it flew back.
    bool tryDrop(const Piece& p, float x, float y) {
        Sprite& piece = sprite(p.name);
        frameState.mouseDown = 1;
        clickAtOn(*this, p.name, piece.position.x, piece.position.y);
        frameState.mouseX = x;
        frameState.mouseY = y;
        frame();
        frameState.mouseDown = 0;
        run(200);  // long enough to see it fly off
        const bool inTray = piece.position.x == p.start.x && piece.position.y == p.start.y;
        if (!inTray && std::hypot(piece.position.x - x, piece.position.y - y) <= 40) return true;
        // Flying back: the next try waits until it lies in the tray again.
        for (int k = 0; k < 200 && (piece.position.x != p.start.x || piece.position.y != p.start.y); ++k) frame();
        return false;
    }
};

TEST(GallerySolutions, TheMachineIsBuiltByTryingEachPieceAllOverTheMachine) {
    Machine s(kDemoGame);
    ASSERT_FALSE(s.log.saw("Solutions - P1"));
    ASSERT_FALSE(s.log.saw("Error - P1_Class"));
    // A player who does not read the emblems: each piece is dropped at every
    // point of a 50-pixel grid over the machine (every spot of it lies within
    // 36 pixels of one) until it stays.
    for (const Machine::Piece& p : Machine::kPieces) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(s.vars.LoadInt("P1_Completed"), 0) << "the machine finished before every piece was in";
        bool placed = false;
        for (float y = 25; y < 625 && !placed; y += 50)
            for (float x = 25; x < 1200 && !placed; x += 50) placed = s.tryDrop(p, x, y);
        EXPECT_TRUE(placed);
    }
    EXPECT_EQ(s.vars.LoadInt("P1_Completed"), 1);
    s.run(2000);
    EXPECT_TRUE(s.posted("13 P1_reward:show"));
}

TEST(GallerySolutions, ABadSocketTableIsLoggedAndTheBuiltInMachineIsPlayed) {
    const std::pair<const char*, const char*> cases[] = {
        {"<solutions><P1><row>240 440 420 440</row></P1></solutions>",
         "Solutions - P1: row 1 refused: it holds 4 numbers, not 10"},
        {"<solutions><P1><row>240 440 420 440 600 700 780 440 960 440</row></P1></solutions>",
         "Solutions - P1: row 1 refused: the balloon socket is off the machine"},
        {"<solutions><P1><row>240 440 420 440 600 440 780 440 800 460</row></P1></solutions>",
         "Solutions - P1: row 1 refused: the key and ball sockets are too close"},
    };
    for (const auto& [file, logged] : cases) {
        SCOPED_TRACE(logged);
        TablesFolder game(file);
        Machine s(game.path());
        EXPECT_TRUE(s.log.saw(logged));
        // The built-in machine: the sockets left to right take cupid,
        // windmill, balloon, key and ball.
        const std::pair<int, Vec2> drops[] = {
            {2, {240, 440}}, {4, {420, 440}}, {3, {600, 440}}, {0, {780, 440}}, {1, {960, 440}}};
        for (const auto& [piece, at] : drops) EXPECT_TRUE(s.tryDrop(Machine::kPieces[piece], at.x, at.y));
        EXPECT_EQ(s.vars.LoadInt("P1_Completed"), 1);
    }
}

// --- H22, the goods lift ------------------------------------------------------------------

struct GoodsLift : CatalogueScene {
    explicit GoodsLift(const fs::path& game) : CatalogueScene("H22") {
        ctx.core.gameDir = game;
        add("H22_elevator", "H22_Class", "x#class:elevator down:700 up:400", {790, 700});
        add("H22_door", "H22_Class", "x#class:door", {790, 380}, 2);
        add("H22_handle", "H22_Class", "x#class:handle");
        add("H22_bell", "H22_Class", "x#class:bell");
        frame();
    }
    // Rings the bell `rings` times and tries the handle: whether the lift set off.
    bool ringAndWind(int rings) {
        const float before = sprite("H22_elevator").position.y;
        for (int i = 0; i < rings; ++i) click("H22_bell");
        click("H22_handle");
        run(200);
        return sprite("H22_elevator").position.y != before;
    }
};

TEST(GallerySolutions, TheGoodsLiftIsWoundUpByRingingOnceMoreAfterEveryTryThatJams) {
    GoodsLift s(kDemoGame);
    ASSERT_FALSE(s.log.saw("Solutions - H22"));
    int rings = 1;
    while (rings <= 6 && !s.ringAndWind(rings)) ++rings;
    ASSERT_LE(rings, 6) << "no number of rings lets the winch run";
    s.run(3000);
    s.click("H22_door");
    EXPECT_EQ(s.vars.LoadInt("H22_Done"), 1);
}

TEST(GallerySolutions, ABadRingSignalIsLoggedAndTheBuiltInOneIsPlayed) {
    const std::pair<const char*, const char*> cases[] = {
        {"<solutions><H22><row>2 2</row></H22></solutions>",
         "Solutions - H22: row 1 refused: it holds 2 numbers, not 1"},
        {"<solutions><H22><row>0</row></H22></solutions>",
         "Solutions - H22: row 1 refused: a signal of 0 rings is not one of 1..6"},
        {"<solutions><H22><row>9</row></H22></solutions>",
         "Solutions - H22: row 1 refused: a signal of 9 rings is not one of 1..6"},
    };
    for (const auto& [file, logged] : cases) {
        SCOPED_TRACE(logged);
        TablesFolder game(file);
        GoodsLift s(game.path());
        EXPECT_TRUE(s.log.saw(logged));
        EXPECT_FALSE(s.ringAndWind(2));
        EXPECT_TRUE(s.ringAndWind(3)) << "the built-in signal of three rings";
    }
}

}  // namespace

}  // namespace qm::test
