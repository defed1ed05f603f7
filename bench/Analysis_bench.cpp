// One live tick of the analysis: an 800-sample block through the conditioning,
// the spectrum and the peak memory.
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "Common/HelperMath.h"
#include "Common/Vector3.h"
#include "visualiser/Data/DataMemory.h"
#include "visualiser/Data/DataProcessor.h"
#include "visualiser/Data/FastFourierTransform.h"

namespace {

// A few partials and some noise, in unsigned 8-bit samples.
std::vector<uint8_t> Block(int count, int seed) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    // A linear congruential generator seeded per block, so every run builds the same blocks.
    uint32_t noise = 12345u + static_cast<uint32_t>(seed);
    for (int i = 0; i < count; ++i) {
        // Time in seconds at 16000 samples a second, offset by seed * count so each block
        // continues the waveform where the previous seed's block ended.
        const double t = (i + seed * count) / 16000.0;
        noise = noise * 1664525u + 1013904223u;
        // Partials of 45, 25 and 12 plus noise >> 28, which is 0 to 15, less 7.5 peak at 89.5. So
        // 128 + lround(v) stays within 38 to 218 and never wraps the byte.
        const double v = 45.0 * std::sin(2 * M_PI * 110.0 * t) + 25.0 * std::sin(2 * M_PI * 880.0 * t) +
                         12.0 * std::sin(2 * M_PI * 3520.0 * t) + static_cast<double>(noise >> 28) - 7.5;
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(128 + std::lround(v));
    }
    return bytes;
}

void BM_AnalysisTick(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(0));
    uint32_t clock = 2000;
    // The processor reads its time through this lambda, which sees clock advance by 30 each
    // iteration, matching the 30 passed to Update.
    Vistrel::DataProcessor processor([&clock] { return clock; });
    Common::HelperMath helperMath;
    const Common::Vector3 shape(2.0f, 1.0f, 1.0f);
    const Common::Vector3 decay(0.0f, 0.5f, 0.03f);
    Vistrel::DataMemory memory(helperMath, [&shape] { return shape; }, [&decay] { return decay; });
    std::vector<std::vector<uint8_t>> blocks;
    // Eight blocks are cycled in turn so successive ticks see different input.
    for (int seed = 0; seed < 8; ++seed) blocks.push_back(Block(samples, seed));

    size_t next = 0;
    for (auto _ : state) {
        clock += 30;
        processor.Process(blocks[next]);
        const auto& bands = memory.Update(&processor.GetSpectrum(), 30);
        benchmark::DoNotOptimize(bands.data());
        next = (next + 1) % blocks.size();
    }
}
// Runs once with blocks of 800 samples and once with blocks of 528.
BENCHMARK(BM_AnalysisTick)->Arg(800)->Arg(528);

// The parts of a tick, to see where its time goes.
void BM_Transform512(benchmark::State& state) {
    Vistrel::FastFourierTransform fft;
    std::vector<float> values(512);
    for (int i = 0; i < 512; ++i) values[static_cast<size_t>(i)] = 0.5f * std::sin(0.1f * static_cast<float>(i));
    for (auto _ : state) {
        benchmark::DoNotOptimize(fft.Transform(values).data());
    }
}
BENCHMARK(BM_Transform512);

void BM_Process800(benchmark::State& state) {
    uint32_t clock = 2000;
    Vistrel::DataProcessor processor([&clock] { return clock; });
    const std::vector<uint8_t> block = Block(800, 1);
    for (auto _ : state) {
        processor.Process(block);
        // Makes the processor's writes count as used when there is no returned value to hold.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Process800);

void BM_MemoryUpdate(benchmark::State& state) {
    Common::HelperMath helperMath;
    const Common::Vector3 shape(2.0f, 1.0f, 1.0f);
    const Common::Vector3 decay(0.0f, 0.5f, 0.03f);
    Vistrel::DataMemory memory(helperMath, [&shape] { return shape; }, [&decay] { return decay; });
    // A flat spectrum of 46 bands at 0.3, so this times the memory update alone, without the
    // processor.
    const std::vector<float> spectrum(46, 0.3f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(memory.Update(&spectrum, 30).data());
    }
}
BENCHMARK(BM_MemoryUpdate);

}  // namespace
