/*
 * Replaces the global operator new and delete with malloc-backed versions that count the bytes in
 * use whether or not a probe is alive. The largest request and the peak are recorded only between
 * a probe's construction and its destruction. This state is shared by the whole program, so probes
 * must not overlap: a second one resets the first one's figures, and whichever ends first disarms
 * both.
 */
#include "allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#define MC_BLOCK_SIZE(p) _msize(p)
#else
#include <malloc.h>
#define MC_BLOCK_SIZE(p) malloc_usable_size(p)
#endif

namespace {
std::atomic<bool> g_armed{false};
std::atomic<std::size_t> g_largest{0};
std::atomic<long long> g_inUse{0};
std::atomic<long long> g_peak{0};
std::atomic<std::size_t> g_failAbove{0}; // 0: no limit

void raiseTo(std::atomic<long long>& value, long long candidate) {
    long long seen = value.load();
    // A failed exchange reloads seen, so the loop ends once another thread has stored a higher
    // value.
    while (candidate > seen && !value.compare_exchange_weak(seen, candidate)) {
    }
}
} // namespace

// The test program's allocation functions: plain malloc, with sizes counted.
void* operator new(std::size_t size) {
    const std::size_t limit = g_failAbove.load(std::memory_order_relaxed);
    if (limit != 0 && size > limit)
        throw std::bad_alloc();
    // malloc(0) may return null, which would look like exhausted memory here.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    // Counts the block's real size, not the requested one, because delete can ask malloc for the
    // same figure again.
    const long long now = g_inUse += static_cast<long long>(MC_BLOCK_SIZE(p));
    if (g_armed.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest.load();
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
        }
        raiseTo(g_peak, now);
    }
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    if (p) {
        // The size must be read before the block is freed.
        g_inUse -= static_cast<long long>(MC_BLOCK_SIZE(p));
        std::free(p);
    }
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace mc::test {

AllocationProbe::AllocationProbe() : m_start(g_inUse.load()) {
    g_largest = 0;
    // Starting at m_start makes the result 0 until something is allocated.
    g_peak = m_start;
    g_armed = true;
}
AllocationProbe::~AllocationProbe() {
    g_armed = false;
    g_failAbove = 0;
}
void AllocationProbe::failAbove(std::size_t bytes) {
    g_failAbove = bytes;
}
std::size_t AllocationProbe::largest() const {
    return g_largest.load();
}
std::size_t AllocationProbe::peakAboveStart() const {
    return static_cast<std::size_t>(std::max(0LL, g_peak.load() - m_start));
}

} // namespace mc::test
