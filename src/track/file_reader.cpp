#include "file_reader.h"

#include "byte_io.h"
#include "spare_buffers.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace mc {

namespace {

// A reader's buffer, given back for the next reader (spare_buffers.h).
struct SpareBuffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
};

SpareBuffers<SpareBuffer>& spareBuffers() {
    static SpareBuffers<SpareBuffer> spares;
    return spares;
}

} // namespace

FileReader::FileReader(InputFile& file, std::size_t bufferSize)
    : m_file(file), m_size(file.size()),
      m_capacity(static_cast<std::size_t>(
          std::min<std::uint64_t>(bufferSize, std::max<std::uint64_t>(file.size(), 8)))) {
    // A spare too small is freed: this reader's larger buffer takes its place.
    if (SpareBuffer spare = spareBuffers().take(); spare.data && spare.size >= m_capacity) {
        m_buffer = std::move(spare.data);
        m_allocated = spare.size;
    } else {
        m_buffer.reset(new std::uint8_t[m_capacity]);
        m_allocated = m_capacity;
    }
}

FileReader::~FileReader() {
    if (m_buffer)
        spareBuffers().give(SpareBuffer{std::move(m_buffer), m_allocated});
}

void FileReader::require(std::uint64_t count, std::size_t size) const {
    if (size != 0 && count > remaining() / size)
        throw EndOfData{};
}

void FileReader::restart() {
    if (m_bufferStart != 0)
        throw std::logic_error("FileReader: the start has left the buffer");
    m_pos = 0;
}

void FileReader::need(std::size_t n) {
    if (m_end - m_pos >= n)
        return;
    if (n > m_capacity)
        throw std::logic_error("FileReader: a field larger than the buffer");
    // Keep the unread bytes, then fill up to what the file should still hold: a file that
    // is as long as its size says is read without a last call that returns nothing.
    const std::size_t kept = m_end - m_pos;
    std::memmove(m_buffer.get(), m_buffer.get() + m_pos, kept);
    m_bufferStart += m_pos;
    m_pos = 0;
    m_end = kept;
    while (m_end < n) {
        const std::uint64_t wanted = std::max<std::uint64_t>(
            n - m_end, std::min<std::uint64_t>(m_capacity - m_end,
                                               m_size - std::min(m_size, m_bufferStart + m_end)));
        const std::size_t got =
            m_file.readSome(std::span(m_buffer.get() + m_end, static_cast<std::size_t>(wanted)));
        if (got == 0)
            throw EndOfData{}; // the file shrank since it was opened
        m_end += got;
    }
}

void FileReader::bytes(std::span<std::uint8_t> out) {
    require(out.size(), 1);
    const std::size_t buffered = std::min(out.size(), m_end - m_pos);
    if (buffered != 0)
        std::memcpy(out.data(), m_buffer.get() + m_pos, buffered);
    m_pos += buffered;
    std::size_t done = buffered;
    if (done == out.size())
        return;
    // The buffer is used up; the rest goes straight into `out`, so a large field is not
    // copied twice.
    m_bufferStart += m_pos;
    m_pos = m_end = 0;
    while (done < out.size()) {
        const std::size_t got = m_file.readSome(out.subspan(done));
        if (got == 0)
            throw EndOfData{};
        done += got;
        m_bufferStart += got;
    }
}

} // namespace mc
