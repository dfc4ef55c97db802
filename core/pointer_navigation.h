// Playing without a mouse. The keyboard's Tab (Shift+Tab back) and the game
// controller's shoulder buttons move the pointer from one thing that takes a
// click to the next, in reading order; the controller's left stick moves it
// freely, slowly at first and faster the longer it is held.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "math/math.h"
#include "platform/input.h"

namespace qm {

// Sorts the targets in reading order: rows from the top, left to right in a
// row (targets whose centres lie within one row's height share the row).
void sortInReadingOrder(std::vector<Vec2>& targets);

// The target after (step 1) or before (step -1) the pointer in the ordered
// targets, wrapping round; from a pointer on no target, the first one after
// (or the last one before) it in reading order. nullopt without targets.
std::optional<Vec2> stepTarget(const std::vector<Vec2>& ordered, Vec2 pointer, int step);

// The pointer steered by a stick.
class StickPointer {
public:
    // The pointer's place after elapsedMs with the stick held at `at`, kept
    // on the canvas of width x height units.
    Vec2 move(Vec2 pointer, StickPosition at, std::int64_t elapsedMs, float width, float height);
    // Resting in the dead zone.
    bool resting() const { return heldMs_ == 0; }

private:
    std::int64_t heldMs_ = 0;
};

}  // namespace qm
