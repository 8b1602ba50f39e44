#pragma once
// Working buffers handed back after use and taken again by the next user, so that a batch or
// a preview does not allocate (and fault in) a track's working memory for every track.
//
// Shared by all threads under a lock, never kept per thread: in the Windows build's runtime
// (mingw-w64's emulated thread-local storage) a thread-local object's memory is freed before
// its destructor runs when the thread ends, and the destructor then frees what it held a
// second time. The preview draws each page on a thread that ends, and the thumbnail provider
// runs on the file manager's threads: every such end corrupted the heap.

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace mc {

template <typename Buffer> class SpareBuffers {
  public:
    // As many as may be in use at once: the window's thread and a drawing, a batch and a
    // thumbnail; more given back are freed.
    static constexpr std::size_t kKept = 4;

    // A buffer given back earlier, or an empty one (Buffer{}) when none is spare.
    Buffer take() {
        const std::lock_guard lock(m_mutex);
        if (m_spare.empty())
            return Buffer{};
        Buffer buffer = std::move(m_spare.back());
        m_spare.pop_back();
        return buffer;
    }

    // Keeps `buffer` for the next take(), unless kKept are kept already.
    void give(Buffer buffer) {
        const std::lock_guard lock(m_mutex);
        if (m_spare.size() < kKept)
            m_spare.push_back(std::move(buffer));
    }

    std::size_t spareCount() {
        const std::lock_guard lock(m_mutex);
        return m_spare.size();
    }

  private:
    std::mutex m_mutex;
    std::vector<Buffer> m_spare;
};

} // namespace mc
