// A small benchmark harness: each pair runs our code and its baseline on the
// same data in the same process, alternately, and reports the medians and
// their ratio. On shared machines a figure alone means little; the ratio of
// two measures taken side by side is what to compare against the goal.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qm::bench {

struct Pair {
    std::string name;      // what is measured
    std::string baseline;  // what it is compared with
    double goal = 0;       // the ratio to stay at or under (0: none)
    int callsPerSample = 1;
    // Time the process's processor time (every thread of it: a GL driver
    // rasterises on its own threads) instead of the wall clock.
    bool processorTime = false;
    std::function<void()> ours;
    std::function<void()> base;
    // Run before each timed call on either side, outside the time (for
    // example clearing the output a draw goes into); none by default.
    std::function<void()> untimed;
};

struct Result {
    double oursMedianUs = 0, baseMedianUs = 0;  // per call
    double ratio() const { return baseMedianUs > 0 ? oursMedianUs / baseMedianUs : 0; }
};

// Runs `samples` rounds; in each the two sides take turns (which goes first
// alternates), each timing callsPerSample calls (each after the pair's
// untimed call, when it has one).
Result run(const Pair& pair, int samples);

// Prints one table row: name, medians, ratio, goal and whether it is met.
void print(const Pair& pair, const Result& result);

}  // namespace qm::bench
