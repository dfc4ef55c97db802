// The machine's monotonic clock.
#include "platform/clock.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

namespace qm {

namespace {
std::int64_t steadyMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// The steady clock's epoch is arbitrary, so the first reading is kept as origin and millis()
// starts near 0.
SystemClock::SystemClock() : origin_(steadyMillis()) {}

std::int64_t SystemClock::millis() const { return steadyMillis() - origin_; }

namespace {
// The kernel's coarse clock: its tick, read from memory without asking the
// hardware (a few nanoseconds a read, a call each).
std::int64_t coarseMillis() {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec t{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &t) == 0)
        return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
#endif
    return steadyMillis();
}

template <class Read>
std::int64_t countWhileReading(Read read, int ms, std::int64_t limit) {
    const std::int64_t start = read();
    std::int64_t n = 0;
    while (read() - start < ms && n < limit) ++n;
    return n;
}
}  // namespace

std::int64_t SystemClock::countReads(int ms, std::int64_t limit) const {
    if (ms <= 0 || limit <= 0) return 0;
    // A millisecond tick kept in memory by a thread of its own while the
    // count runs: a read is one load, so the count measures the machine's
    // loop rather than the cost of asking the system for the time.
    std::atomic<std::int64_t> tick{steadyMillis()};
    std::atomic<bool> stop{false};
    std::thread ticker;
    try {
        ticker = std::thread([&tick, &stop] {
            while (!stop.load(std::memory_order_relaxed)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                tick.store(steadyMillis(), std::memory_order_relaxed);
            }
        });
    } catch (const std::system_error&) {
        return countWhileReading(coarseMillis, ms, limit);  // no thread to be had: the system's tick
    }
    const std::int64_t n = countWhileReading([&tick] { return tick.load(std::memory_order_relaxed); }, ms, limit);
    stop.store(true, std::memory_order_relaxed);
    ticker.join();
    return n;
}

void SystemClock::delay(int ms) {
    // Zero or negative delays return at once.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace qm
