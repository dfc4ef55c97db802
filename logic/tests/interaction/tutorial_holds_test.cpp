/*
 * Installs the game's hold table in the fixture's event hooks, then checks TutorialAllowsLoad's
 * answer for pairs of step and action.
 */
#include <gtest/gtest.h>

#include "logic/tests/interaction/rule_fixture.h"
#include "logic/tutorial_holds.h"

namespace qm::test {
namespace {

// The game's tutorial, step by step: where each step lets the player go.
TEST(TutorialHoldsTest, EachStepLetsLoadsGoOnlyWhereItPoints) {
    RuleFixture f;
    f.events.hooks.tutorialHolds = tutorialHolds();
    const struct {
        const char* step;
        const char* action;
        bool allowed;
    } cases[] = {
        {"Sparkles", "LOAD:H9", true},   {"Sparkles", "LOAD:H5", false}, {"Magnifier", "LOAD:W2", true},
        {"Magnifier", "LOAD:H9", false}, {"Walk", "LOAD:H5", true},      {"Morphing", "LOAD:H5", false},
        {"Diary", "LOAD:H5", false},     {"UseItem", "LOAD:H5", true},   {"Item", "CloseWin", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.events.TutorialAllowsLoad(c.step, c.action), c.allowed) << c.step << " " << c.action;
}

}  // namespace
}  // namespace qm::test
