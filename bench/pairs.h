// The benchmark pairs, one function per source file; bench_main.cpp lists them.
#pragma once

#include <filesystem>
#include <vector>

#include "harness.h"

namespace qm::bench {

// Scratch space the pairs may write into; removed by bench_main.
struct BenchContext {
    std::filesystem::path scratch;
    std::filesystem::path gameDir;  // the demo game (data/ inside)
};

std::vector<Pair> savePairs(const BenchContext& context);
std::vector<Pair> hitTestPairs(const BenchContext& context);
std::vector<Pair> scenePairs(const BenchContext& context);
std::vector<Pair> particlePairs(const BenchContext& context);
std::vector<Pair> windowPairs(const BenchContext& context);

}  // namespace qm::bench
