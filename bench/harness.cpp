/*
 * Measures a pair's two sides and reduces the samples to one median each. run warms both sides,
 * then collects per-call times from timeCalls, which reads whichever clock the pair asks for;
 * print compares the resulting ratio with the goal.
 */
#include "harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace qm::bench {

namespace {

double processorMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Microseconds now on the pair's clock: the wall clock, or the process's
// processor time.
double now(bool processorTime) {
    if (processorTime) return processorMicroseconds();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Without an untimed step, the clock is read once around the whole batch, spreading its cost over
// the calls. With one, each call is timed alone so the preparation stays out of the total.
double timeCalls(const std::function<void()>& f, int calls, const Pair& pair) {
    if (!pair.untimed) {
        const double start = now(pair.processorTime);
        for (int i = 0; i < calls; ++i) f();
        return (now(pair.processorTime) - start) / calls;
    }
    double total = 0;
    for (int i = 0; i < calls; ++i) {
        pair.untimed();
        const double start = now(pair.processorTime);
        f();
        total += now(pair.processorTime) - start;
    }
    return total / calls;
}

// Takes a copy because it sorts. An even count averages the middle two: 1, 2, 4, 10 gives 3.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

Result run(const Pair& pair, int samples) {
    std::vector<double> ours, base;
    // One untimed round warms caches and lazily built state on both sides.
    if (pair.untimed) pair.untimed();
    pair.ours();
    if (pair.untimed) pair.untimed();
    pair.base();
    for (int i = 0; i < samples; ++i) {
        if (i % 2 == 0) {
            ours.push_back(timeCalls(pair.ours, pair.callsPerSample, pair));
            base.push_back(timeCalls(pair.base, pair.callsPerSample, pair));
        } else {
            base.push_back(timeCalls(pair.base, pair.callsPerSample, pair));
            ours.push_back(timeCalls(pair.ours, pair.callsPerSample, pair));
        }
    }
    return {median(std::move(ours)), median(std::move(base))};
}

void print(const Pair& pair, const Result& result) {
    // A goal of 0 or less always counts as met.
    const bool met = pair.goal <= 0 || result.ratio() <= pair.goal;
    std::printf("%-44s %12.3f us  vs %-40s %12.3f us  ratio %6.3f  goal <= %.2f  %s\n", pair.name.c_str(),
                result.oursMedianUs, pair.baseline.c_str(), result.baseMedianUs, result.ratio(), pair.goal,
                met ? "met" : "NOT MET");
    // Shows each row at once, even when output is piped and the next pair runs long.
    std::fflush(stdout);
}

}  // namespace qm::bench
