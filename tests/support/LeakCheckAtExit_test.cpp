// The leak checker runs at exit, after the tests have passed. A dynamically
// allocated thread-local block that starts 16 bytes into a page made it read
// a scan range out of the allocator's chunk header and crash; this program
// puts such a block in place and exits cleanly only where that cannot happen.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr uintptr_t kPage = 4096;
// Size class of the block: 24 bytes of data plus the allocator's header.
constexpr size_t kBlockBytes = 24;
constexpr uintptr_t kChunkStride = 48;

TEST(LeakCheckAtExit, AThreadLocalBlockSixteenBytesIntoAPageIsScannedSafely) {
    void* library = dlopen(VISTREL_THREAD_LOCAL_LIBRARY, RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    auto block = reinterpret_cast<char* (*)()>(dlsym(library, "ThreadLocalBlock"));
    ASSERT_NE(block, nullptr);

    // Chunks of one size class follow one another: take them until the next
    // one, which glibc's first access takes for the block, is 16 bytes in.
    std::vector<void*> taken;
    for (int i = 0; i < 1024; ++i) {
        void* chunk = std::malloc(kBlockBytes);
        taken.push_back(chunk);
        if ((reinterpret_cast<uintptr_t>(chunk) + kChunkStride) % kPage == 16) break;
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block()) % kPage, 16u);
    for (void* chunk : taken) std::free(chunk);
}

}  // namespace
