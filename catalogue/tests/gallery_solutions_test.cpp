// The gallery wing's puzzles read their tables from the game's data: a bad
// table is logged and the built-in one is played; the demo game's tables are
// proven solvable by a search with clicks, as a player would make them, that
// never reads the table.
#include "catalogue/lock_puzzles.h"
#include "catalogue/tests/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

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

}  // namespace

}  // namespace qm::test
