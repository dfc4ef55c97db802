#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qm {
namespace {

// A clock whose time moves one millisecond with every read.
class TickingClock final : public Clock {
public:
    std::int64_t millis() const override { return reads_++; }
    void delay(int) override {}
    std::int64_t reads() const { return reads_; }

private:
    mutable std::int64_t reads_ = 0;
};

TEST(Clock, CountingReadsStopsWhenTheTimeHasPassedOrAtTheLimit) {
    TickingClock ticking;
    EXPECT_EQ(ticking.countReads(10, 1000), 9);  // the start read, then nine reads before the tenth millisecond
    TickingClock limited;
    EXPECT_EQ(limited.countReads(1000, 25), 25);

    // A virtual clock never moves while it is read: the limit, and its time unchanged.
    VirtualClock still(500);
    EXPECT_EQ(still.countReads(1000, 48), 48);
    EXPECT_EQ(still.millis(), 500);
    EXPECT_EQ(still.countReads(0, 48), 0);

    // The machine's clock counts until the time has passed on it.
    SystemClock system;
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t n = system.countReads(30, std::int64_t{1} << 60);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GT(n, 0);
    EXPECT_GE(waited, std::chrono::milliseconds(20));  // the tick it reads may be a few milliseconds coarse
    EXPECT_EQ(system.countReads(1000, 1000), 1000);
}

}  // namespace
}  // namespace qm
