// Counts heap allocations around one analysis tick. This program replaces the
// global allocation functions, so it must stay a test program of its own.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "Common/HelperMath.h"
#include "Common/Vector3.h"
#include "visualiser/Data/DataMemory.h"
#include "visualiser/Data/DataProcessor.h"

namespace {
// The counter only grows while a Counting object is alive, so allocations made by gtest or by
// setup outside that scope are not counted.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// A request for zero bytes becomes one byte, so each new still gets a distinct non-null pointer
// from malloc. A failed malloc throws, as the throwing forms of new must.
void* Allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

// The throwing and nothrow forms of new replaced here all go through Allocate, so heap allocations
// made through them by the analysis code are counted.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms turn bad_alloc into a null return, as their signature requires.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
// All delete forms hand memory back to free, matching the malloc in Allocate; freeing is not
// counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using Vistrel::DataMemory;
using Vistrel::DataProcessor;

class Counting {
public:
    // The counter is reset before counting is switched on, so each scope starts from zero.
    Counting() {
        g_allocations = 0;
        g_counting = true;
    }
    ~Counting() { g_counting = false; }
    long Count() const { return g_allocations.load(); }
};

// Samples a 16 kHz mix of three sines around 128. Their amplitudes add to 75, so every byte lies
// between 53 and 203. The seed shifts the phase of the lowest tone and detunes the highest by seed
// hundredths.
std::vector<uint8_t> Music(int count, int seed) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = i / 16000.0;
        const double v = 40.0 * std::sin(2 * 3.14159265 * 220.0 * t + seed) + 25.0 * std::sin(2 * 3.14159265 * 1375.0 * t) +
                         10.0 * std::sin(2 * 3.14159265 * 5100.0 * t * (1 + seed * 0.01));
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(128 + std::lround(v));
    }
    return bytes;
}

TEST(AnalysisAllocationTest, CounterSeesAllocations) {
    Counting counting;
    auto* p = new std::vector<int>(10);
    delete p;
    // Two allocations: the vector object itself and its buffer of ten ints.
    EXPECT_EQ(counting.Count(), 2);
}

TEST(AnalysisAllocationTest, SteadyTickAllocatesNothing) {
    uint32_t clock = 2000;
    DataProcessor processor([&clock] { return clock; });
    Common::HelperMath helperMath;
    const Common::Vector3 shape(2.0f, 1.0f, 1.0f);
    const Common::Vector3 decay(0.0f, 0.5f, 0.03f);
    DataMemory memory(helperMath, [&shape] { return shape; }, [&decay] { return decay; });

    // Record-session and live blocks that give 46 bands, alternating.
    const std::vector<std::vector<uint8_t>> blocks = {Music(800, 0), Music(528, 1), Music(800, 2), Music(600, 3)};
    auto tick = [&](const std::vector<uint8_t>& block) {
        clock += 33;
        processor.Process(block);
        memory.Update(&processor.GetSpectrum(), 33);
    };
    // One uncounted round first lets the processor and the memory reach the buffer sizes that the
    // steady ticks need.
    for (const auto& block : blocks) tick(block);

    Counting counting;
    for (int round = 0; round < 50; ++round) {
        for (const auto& block : blocks) tick(block);
        // An empty block and a 30 ms update are part of each round, so a tick without audio must
        // also allocate nothing.
        processor.Process({});  // a tick without a block
        memory.Update(&processor.GetSpectrum(), 30);
    }
    EXPECT_EQ(counting.Count(), 0);
}

TEST(AnalysisAllocationTest, SpectrumOfEveryBlockLengthAllocatesNothing) {
    uint32_t clock = 2000;
    DataProcessor processor([&clock] { return clock; });
    const std::vector<std::vector<uint8_t>> blocks = {Music(800, 0), Music(528, 1), Music(480, 2),
                                                      Music(200, 3), Music(3000, 4)};
    // Each length, from 200 to 3000 samples, is processed once before counting; the counted rounds
    // then repeat the same lengths 20 times.
    for (const auto& block : blocks) {
        processor.Process(block);
        processor.GetSpectrum();
    }
    Counting counting;
    for (int round = 0; round < 20; ++round) {
        for (const auto& block : blocks) {
            clock += 30;
            processor.Process(block);
            processor.GetSpectrum();
        }
    }
    EXPECT_EQ(counting.Count(), 0);
}

}  // namespace
