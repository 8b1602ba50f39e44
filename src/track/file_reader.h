#pragma once
// Little-endian fields read in order from an open file through a small buffer, so loading
// never holds the whole file beside the record. Fails like ByteReader (EndOfData) when the
// file ends before a field.

#include "file_io.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace mc {

class FileReader {
  public:
    explicit FileReader(InputFile& file, std::size_t bufferSize = 64 * 1024);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Bytes between the current position and the end the file had when it was opened; 0 once
    // a file that grew meanwhile has been read past that end.
    std::uint64_t remaining() const noexcept {
        return position() < m_size ? m_size - position() : 0;
    }
    // Fails unless `count` elements of `size` bytes each are still there; checked before
    // anything is allocated for them.
    void require(std::uint64_t count, std::size_t size) const;
    // Back to the first byte; only while it is still in the buffer (the first field).
    void restart();

    std::uint8_t u8() { return *take(1); }
    std::uint16_t u16() {
        const std::uint8_t* p = take(2);
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::uint32_t u32() {
        const std::uint8_t* p = take(4);
        return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
               (std::uint32_t{p[3]} << 24);
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    void bytes(std::span<std::uint8_t> out);
    void skip(std::size_t n) { take(n); }

    // The next `n` bytes (at most the buffer's size), in the buffer until the next call.
    const std::uint8_t* take(std::size_t n) {
        if (m_end - m_pos < n)
            need(n);
        const std::uint8_t* p = m_buffer.get() + m_pos;
        m_pos += n;
        return p;
    }
    // How many bytes take() can hand over at once.
    std::size_t bufferSize() const noexcept { return m_capacity; }

  private:
    std::uint64_t position() const noexcept { return m_bufferStart + m_pos; }
    // Makes at least `n` (at most the buffer's size) unread bytes available.
    void need(std::size_t n);

    InputFile& m_file;
    std::uint64_t m_size;
    std::size_t m_capacity;
    // Not cleared: only bytes read are looked at. Taken from, and handed back to, the buffers
    // kept for the next readers, so a batch does not allocate one for every file.
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_allocated = 0;
    std::uint64_t m_bufferStart = 0; // file offset of m_buffer[0]
    std::size_t m_pos = 0;           // next unread byte in the buffer
    std::size_t m_end = 0;           // bytes held in the buffer
};

} // namespace mc
