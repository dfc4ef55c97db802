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

double timeCalls(const std::function<void()>& f, int calls, bool processorTime) {
    if (processorTime) {
        const double start = processorMicroseconds();
        for (int i = 0; i < calls; ++i) f();
        return (processorMicroseconds() - start) / calls;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / calls;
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
    pair.ours();
    pair.base();
    for (int i = 0; i < samples; ++i) {
        if (i % 2 == 0) {
            ours.push_back(timeCalls(pair.ours, pair.callsPerSample, pair.processorTime));
            base.push_back(timeCalls(pair.base, pair.callsPerSample, pair.processorTime));
        } else {
            base.push_back(timeCalls(pair.base, pair.callsPerSample, pair.processorTime));
            ours.push_back(timeCalls(pair.ours, pair.callsPerSample, pair.processorTime));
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
