/*
 * Checks that parseArguments turns a list of option strings into a filled options object, falls
 * back to the given default directory, and returns an empty result for bad input.
 */
#include <gtest/gtest.h>

#include "app/runner.h"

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
    EXPECT_EQ(parseArguments({}, "def", &error)->gameDir, "def");
    EXPECT_FALSE(parseArguments({"--game"}, "def", &error));
    EXPECT_FALSE(parseArguments({"--frames", "x"}, "def", &error));
    EXPECT_FALSE(parseArguments({"--bogus"}, "def", &error));

    o = parseArguments({"--desktop", "1366x768", "--virtual-clock"}, "def", &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->desktopWidth, 1366);
    EXPECT_EQ(o->desktopHeight, 768);
    EXPECT_TRUE(o->virtualClock);
    // "100x100" has the right form and is still refused, so the parser checks the size's range as
    // well as its shape.
    for (const char* bad : {"1366", "x768", "1366x", "axb", "100x100", "1366x768x2"})
        EXPECT_FALSE(parseArguments({"--desktop", bad}, "def", &error)) << bad;
}

} // namespace
} // namespace qm
