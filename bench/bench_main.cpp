// The benchmark program: every pair of our code and its baseline, measured
// alternately in this process.
// Usage: qm_bench [--samples N] [--filter TEXT] [--game DIR]
// The game directory defaults to the build's demo game beside bench/.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "pairs.h"

int main(int argc, char** argv) {
    using namespace qm::bench;
    int samples = 31;
    std::string filter;
    std::filesystem::path gameDir = std::filesystem::absolute(argv[0]).parent_path().parent_path() / "game";
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--samples" && i + 1 < argc) samples = std::max(1, std::atoi(argv[++i]));
        else if (a == "--filter" && i + 1 < argc) filter = argv[++i];
        else if (a == "--game" && i + 1 < argc) gameDir = std::filesystem::absolute(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--samples N] [--filter TEXT] [--game DIR]\n", argv[0]);
            return 2;
        }
    }
    std::error_code ec;
    BenchContext context{std::filesystem::temp_directory_path(ec) / ("qm_bench_" + std::to_string(::getpid())),
                         gameDir};
    std::filesystem::create_directories(context.scratch, ec);
    if (ec) {
        std::fprintf(stderr, "cannot make %s: %s\n", context.scratch.c_str(), ec.message().c_str());
        return 1;
    }

    // Each source file adds its pairs here. A group's pairs are made just
    // before they run and released after, so the data one group keeps (a
    // loaded level, a window) does not weigh on the next group's figures.
    using MakePairs = std::vector<Pair> (*)(const BenchContext&);
    std::printf("%d samples per side, taken alternately; times are medians per call\n", samples);
    for (MakePairs make : {&savePairs, &hitTestPairs, &scenePairs, &particlePairs, &windowPairs})
        for (const Pair& pair : make(context))
            if (filter.empty() || pair.name.find(filter) != std::string::npos) print(pair, run(pair, samples));
    std::filesystem::remove_all(context.scratch, ec);
    return 0;
}
