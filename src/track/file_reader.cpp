#include "file_reader.h"

#include "byte_io.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace mc {

FileReader::FileReader(InputFile& file, std::size_t bufferSize)
    : m_file(file), m_size(file.size()),
      m_buffer(static_cast<std::size_t>(
          std::min<std::uint64_t>(bufferSize, std::max<std::uint64_t>(file.size(), 8)))) {}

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
    if (n > m_buffer.size())
        throw std::logic_error("FileReader: a field larger than the buffer");
    // Keep the unread bytes, then fill up to what the file should still hold: a file that
    // is as long as its size says is read without a last call that returns nothing.
    const std::size_t kept = m_end - m_pos;
    std::memmove(m_buffer.data(), m_buffer.data() + m_pos, kept);
    m_bufferStart += m_pos;
    m_pos = 0;
    m_end = kept;
    while (m_end < n) {
        const std::uint64_t wanted = std::max<std::uint64_t>(
            n - m_end, std::min<std::uint64_t>(m_buffer.size() - m_end,
                                               m_size - std::min(m_size, m_bufferStart + m_end)));
        const std::size_t got =
            m_file.readSome(std::span(m_buffer).subspan(m_end, static_cast<std::size_t>(wanted)));
        if (got == 0)
            throw EndOfData{}; // the file shrank since it was opened
        m_end += got;
    }
}

std::uint8_t FileReader::u8() {
    need(1);
    return m_buffer[m_pos++];
}

std::uint16_t FileReader::u16() {
    need(2);
    const auto v = static_cast<std::uint16_t>(m_buffer[m_pos] | (m_buffer[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

std::uint32_t FileReader::u32() {
    need(4);
    const std::uint8_t* p = m_buffer.data() + m_pos;
    const std::uint32_t v = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                            (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
    m_pos += 4;
    return v;
}

void FileReader::bytes(std::span<std::uint8_t> out) {
    require(out.size(), 1);
    const std::size_t buffered = std::min(out.size(), m_end - m_pos);
    if (buffered != 0)
        std::memcpy(out.data(), m_buffer.data() + m_pos, buffered);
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

void FileReader::skip(std::size_t n) {
    need(n);
    m_pos += n;
}

} // namespace mc
