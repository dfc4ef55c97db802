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
}

} // namespace
} // namespace qm
