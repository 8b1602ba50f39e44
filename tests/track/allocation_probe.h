#pragma once
// Measures allocations made while a probe is alive: the largest single one, and the peak of
// memory in use above what was in use when the probe started.

#include <cstddef>

namespace mc::test {

class AllocationProbe {
  public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;
    std::size_t largest() const;
    std::size_t peakAboveStart() const;
    // From now on, while the probe lives, a single allocation of more than `bytes` fails
    // with std::bad_alloc, as on a machine without that much memory.
    void failAbove(std::size_t bytes);

  private:
    long long m_start;
};

} // namespace mc::test
