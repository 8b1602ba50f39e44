#include "track/spare_buffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace mc {
namespace {

using Buffers = SpareBuffers<std::vector<std::uint8_t>>;

TEST(SpareBuffersTest, NoneSpareGivesAnEmptyBuffer) {
    Buffers spares;
    EXPECT_TRUE(spares.take().empty());
    EXPECT_EQ(spares.spareCount(), 0u);
}

TEST(SpareBuffersTest, ABufferGivenBackIsTakenAgainWithItsMemory) {
    Buffers spares;
    std::vector<std::uint8_t> buffer(1000, 7);
    const std::uint8_t* memory = buffer.data();
    spares.give(std::move(buffer));
    EXPECT_EQ(spares.spareCount(), 1u);
    const std::vector<std::uint8_t> again = spares.take();
    EXPECT_EQ(again.data(), memory);
    EXPECT_EQ(again.size(), 1000u);
    EXPECT_EQ(spares.spareCount(), 0u); // taken once only
    EXPECT_TRUE(spares.take().empty());
}

// Four are kept (the window's thread, a drawing, a batch and a thumbnail at once); a fifth
// given back is freed.
TEST(SpareBuffersTest, KeepsFourAndFreesTheRest) {
    Buffers spares;
    for (int i = 1; i <= 6; ++i)
        spares.give(std::vector<std::uint8_t>(static_cast<std::size_t>(i), 1));
    EXPECT_EQ(spares.spareCount(), 4u);
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 5; ++i)
        sizes.push_back(spares.take().size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 3, 2, 1, 0}));
}

// Threads taking and giving back at once never hold the same buffer: each marks the one it
// holds and finds its mark still there before giving it back.
TEST(SpareBuffersTest, ThreadsNeverHoldTheSameBuffer) {
    Buffers spares;
    constexpr int kThreads = 6;
    std::vector<int> clashes(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2000; ++round) {
                std::vector<std::uint8_t> buffer = spares.take();
                buffer.assign(64, static_cast<std::uint8_t>(t));
                std::this_thread::yield();
                for (std::uint8_t byte : buffer)
                    if (byte != t) {
                        ++clashes[static_cast<std::size_t>(t)];
                        break;
                    }
                spares.give(std::move(buffer));
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(clashes, std::vector<int>(kThreads, 0));
    EXPECT_LE(spares.spareCount(), 4u);
}

} // namespace
} // namespace mc
