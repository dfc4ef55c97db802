/*
 * Checks how a list of arguments becomes options, and how the game folder is found when none is
 * named. The parsing cases read the returned options, or expect none for a bad list. The locating
 * case grows one temporary tree in steps, each adding a folder that outranks the last answer, so
 * the steps can't be reordered.
 */
#include <gtest/gtest.h>

#include "app/runner.h"

#include <filesystem>
#include <unistd.h>

namespace qm {
namespace {

TEST(ArgumentsTest, OptionsAndErrors) {
    std::string error;
    auto o = parseArguments({"--headless", "--game", "g", "--frames", "10", "--windowed"}, "def", &error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->windowed);
    EXPECT_EQ(o->gameDir, "g");
    EXPECT_EQ(o->maxFrames, 10);
    // With no arguments the second parameter becomes the game folder.
    EXPECT_EQ(parseArguments({}, "def", &error)->gameDir, "def");
    EXPECT_FALSE(parseArguments({"--game"}, "def", &error));
    EXPECT_FALSE(parseArguments({"--frames", "x"}, "def", &error));
    EXPECT_FALSE(parseArguments({"--bogus"}, "def", &error));

    o = parseArguments({"--desktop", "1366x768", "--virtual-clock"}, "def", &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->desktopWidth, 1366);
    EXPECT_EQ(o->desktopHeight, 768);
    EXPECT_TRUE(o->virtualClock);
    // 100x100 has the right form, so its refusal shows that the size is checked too.
    for (const char* bad : {"1366", "x768", "1366x", "axb", "100x100", "1366x768x2"})
        EXPECT_FALSE(parseArguments({"--desktop", bad}, "def", &error)) << bad;
}

// Where the game is looked for without --game: beside the executable, then
// the installed layout, then the build's own folder.
TEST(LocateGameTest, BesideThenInstalledThenBuiltIn) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's tree.
    const fs::path root = fs::temp_directory_path() / ("qm_locate_" + std::to_string(::getpid()));
    fs::create_directories(root / "usr" / "games");
    const fs::path exe = root / "usr" / "games" / "quillmere";
    // Starts as true so that the false below proves the call wrote it.
    bool installed = true;
    EXPECT_EQ(locateGame(exe, "built", &installed), "built");
    EXPECT_FALSE(installed);

    fs::create_directories(root / "usr" / "share" / "games" / "quillmere" / "data");
    EXPECT_EQ(fs::path(locateGame(exe, "built", &installed)), root / "usr" / "share" / "games" / "quillmere");
    EXPECT_TRUE(installed);

    // Both folders exist now: the one beside the executable wins and the flag goes back to false.
    fs::create_directories(root / "usr" / "games" / "game" / "data");
    EXPECT_EQ(fs::path(locateGame(exe, "built", &installed)), root / "usr" / "games" / "game");
    EXPECT_FALSE(installed);
    fs::remove_all(root);

    // An empty executable path falls through to the built-in folder.
    EXPECT_EQ(locateGame("", "built", &installed), "built");
    EXPECT_TRUE(parseArguments({"--version"}, "def", nullptr)->version);
    EXPECT_TRUE(parseArguments({"--game", "g"}, "def", nullptr)->gameGiven);
    EXPECT_FALSE(parseArguments({}, "def", nullptr)->gameGiven);
}

}  // namespace
}  // namespace qm
