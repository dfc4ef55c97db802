// A small seedable random source (xorshift64*). Deterministic across
// platforms, unlike the standard distributions.
#pragma once

#include <cstdint>

namespace qm {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { reseed(seed); }
    void reseed(std::uint64_t seed) { state_ = seed ? seed : 0x9E3779B97F4A7C15ull; }

    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // An integer from lo to hi, both included (bounds in either order).
    int range(int lo, int hi) {
        if (hi < lo) {
            int t = lo;
            lo = hi;
            hi = t;
        }
        std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
        return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
    }
    // A float from lo up to (not including) hi.
    float uniform(float lo, float hi) {
        double unit = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
        return static_cast<float>(lo + (hi - lo) * unit);
    }

private:
    std::uint64_t state_;
};

}  // namespace qm
