// The machine's monotonic clock.
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace qm {

namespace {
std::int64_t steadyMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

// The steady clock's epoch is arbitrary, so the first reading is kept as origin and millis()
// starts near 0.
SystemClock::SystemClock() : origin_(steadyMillis()) {}

std::int64_t SystemClock::millis() const { return steadyMillis() - origin_; }

void SystemClock::delay(int ms) {
    // Zero or negative delays return at once.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace qm
