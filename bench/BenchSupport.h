#pragma once

// What the window benchmarks share.

#include <cstdlib>
#include <ctime>

#include <benchmark/benchmark.h>

namespace BenchSupport {

// CPU time of all the process's threads (Mesa's rasteriser threads
// included): the work a frame costs, which other load disturbs far less
// than the wall-clock figures.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline bool HasDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") != nullptr) return true;
    state.SkipWithError("DISPLAY is not set");
    return false;
}

}  // namespace BenchSupport
