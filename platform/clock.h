// Time and chance. The game reads time only through a Clock and draws random
// numbers only from a Random it is handed, so a scripted run on the virtual
// clock with a fixed seed repeats exactly.
#pragma once

#include <cstdint>

namespace qm {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual std::int64_t millis() const = 0;
    // Blocks (or, on a virtual clock, advances) for the given time.
    virtual void delay(int ms) = 0;
    // How many times the clock can be read, one read after the other, until
    // `ms` milliseconds have passed on it, counting no further than `limit`
    // (the speed test). A clock answers with its cheapest read of the time.
    virtual std::int64_t countReads(int ms, std::int64_t limit) const {
        const std::int64_t start = millis();
        std::int64_t n = 0;
        while (millis() - start < ms && n < limit) ++n;
        return n;
    }
};

// The wall clock of the machine.
class SystemClock final : public Clock {
public:
    SystemClock();
    std::int64_t millis() const override;
    void delay(int ms) override;
    // Reads a millisecond tick counter kept in memory, with no call (through
    // the interface or to the system) per read.
    std::int64_t countReads(int ms, std::int64_t limit) const override;

private:
    std::int64_t origin_;
};

// A clock that moves only when told to; the headless runs and tests use it.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::int64_t start = 0) : now_(start) {}
    std::int64_t millis() const override { return now_; }
    void delay(int ms) override {
        if (ms > 0) now_ += ms;
    }
    // Its time never moves while it is read: every read up to the limit.
    std::int64_t countReads(int ms, std::int64_t limit) const override { return ms > 0 ? limit : 0; }
    void advance(std::int64_t ms) {
        if (ms > 0) now_ += ms;
    }
    void set(std::int64_t ms) {
        if (ms > now_) now_ = ms;
    }

private:
    std::int64_t now_;
};

}  // namespace qm
