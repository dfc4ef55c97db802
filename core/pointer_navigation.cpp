#include "core/pointer_navigation.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

constexpr float kRowHeight = 60;     // centres closer than this in height read as one row
constexpr float kOnTarget = 16;      // the pointer is on the nearest target this close (things sway)
constexpr float kDeadZone = 0.2f;    // stick deflections below this are the stick at rest
constexpr float kSlowSpeed = 0.25f;  // units per ms at full deflection, when the stick is first pushed
constexpr float kFastSpeed = 1.2f;   // ... and once it has been held for kRampMs
constexpr std::int64_t kRampMs = 900;

}  // namespace

void sortInReadingOrder(std::vector<Vec2>& targets) {
    // Rows from the top: a row takes every target whose centre lies less than
    // a row's height below the row's first; then left to right in each row.
    std::stable_sort(targets.begin(), targets.end(), [](const Vec2& a, const Vec2& b) { return a.y < b.y; });
    for (auto row = targets.begin(); row != targets.end();) {
        auto end = std::find_if(row, targets.end(), [top = row->y](const Vec2& t) { return t.y - top >= kRowHeight; });
        std::stable_sort(row, end, [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
        row = end;
    }
}

std::optional<Vec2> stepTarget(const std::vector<Vec2>& ordered, Vec2 pointer, int step) {
    if (ordered.empty() || step == 0) return std::nullopt;
    const int n = static_cast<int>(ordered.size());
    int nearest = -1;
    float nearestDistance = kOnTarget;
    for (int i = 0; i < n; ++i) {
        const Vec2& t = ordered[static_cast<std::size_t>(i)];
        const float d = std::hypot(t.x - pointer.x, t.y - pointer.y);
        if (d <= nearestDistance) nearest = i, nearestDistance = d;
    }
    if (nearest >= 0) return ordered[static_cast<std::size_t>(((nearest + (step > 0 ? 1 : -1)) % n + n) % n)];
    // Off every target: where the pointer itself falls in reading order.
    std::vector<Vec2> withPointer = ordered;
    withPointer.push_back(pointer);
    sortInReadingOrder(withPointer);
    const auto at = static_cast<int>(std::find_if(withPointer.begin(), withPointer.end(),
                                                  [&](const Vec2& t) { return t.x == pointer.x && t.y == pointer.y; }) -
                                     withPointer.begin());
    // Its neighbours are targets (wrapping round past either end).
    const int m = n + 1;
    return withPointer[static_cast<std::size_t>(((at + (step > 0 ? 1 : -1)) % m + m) % m)];
}

Vec2 StickPointer::move(Vec2 pointer, StickPosition at, std::int64_t elapsedMs, float width, float height) {
    const float deflection = std::min(1.0f, std::hypot(at.x, at.y));
    if (deflection < kDeadZone || elapsedMs <= 0) {
        if (deflection < kDeadZone) heldMs_ = 0;
        return pointer;
    }
    heldMs_ = std::min(heldMs_ + elapsedMs, kRampMs);
    const float ramp = static_cast<float>(heldMs_) / static_cast<float>(kRampMs);
    // Past the dead zone the speed grows with the square of the deflection,
    // so a small push places the pointer finely.
    const float push = (deflection - kDeadZone) / (1 - kDeadZone);
    const float speed = (kSlowSpeed + (kFastSpeed - kSlowSpeed) * ramp) * push * push;
    const float step = speed * static_cast<float>(elapsedMs) / deflection;
    return {std::clamp(pointer.x + at.x * step, 0.0f, width - 1),
            std::clamp(pointer.y + at.y * step, 0.0f, height - 1)};
}

}  // namespace qm
