#include "harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace qm::bench {

namespace {

double timeCalls(const std::function<void()>& f, int calls, const std::function<void()>& untimed) {
    using Clock = std::chrono::steady_clock;
    if (!untimed) {
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i) f();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
    }
    Clock::duration total{};
    for (int i = 0; i < calls; ++i) {
        untimed();
        const auto start = Clock::now();
        f();
        total += Clock::now() - start;
    }
    return std::chrono::duration<double, std::micro>(total).count() / calls;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace

Result run(const Pair& pair, int samples) {
    std::vector<double> ours, base;
    // One untimed round warms caches and lazily built state on both sides.
    if (pair.untimed) pair.untimed();
    pair.ours();
    if (pair.untimed) pair.untimed();
    pair.base();
    for (int i = 0; i < samples; ++i) {
        if (i % 2 == 0) {
            ours.push_back(timeCalls(pair.ours, pair.callsPerSample, pair.untimed));
            base.push_back(timeCalls(pair.base, pair.callsPerSample, pair.untimed));
        } else {
            base.push_back(timeCalls(pair.base, pair.callsPerSample, pair.untimed));
            ours.push_back(timeCalls(pair.ours, pair.callsPerSample, pair.untimed));
        }
    }
    return {median(std::move(ours)), median(std::move(base))};
}

void print(const Pair& pair, const Result& result) {
    const bool met = pair.goal <= 0 || result.ratio() <= pair.goal;
    std::printf("%-44s %12.3f us  vs %-40s %12.3f us  ratio %6.3f  goal <= %.2f  %s\n", pair.name.c_str(),
                result.oursMedianUs, pair.baseline.c_str(), result.baseMedianUs, result.ratio(), pair.goal,
                met ? "met" : "NOT MET");
    std::fflush(stdout);
}

} // namespace qm::bench
