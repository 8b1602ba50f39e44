#pragma once
// Little-endian coding of the track file's numbers, one byte at a time: no struct casts,
// no host byte order.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#ifdef _MSC_VER
#include <cstdlib>
#endif

namespace mc {

// The bytes of a 64-bit word in reverse order.
inline std::uint64_t byteSwap64(std::uint64_t v)
{
#ifdef _MSC_VER
    return _byteswap_uint64(v);
#else
    return __builtin_bswap64(v);
#endif
}

// Thrown by ByteReader when the data ends before a field; the loader turns it into the
// read error that names the file.
struct EndOfData {};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : m_data(data) {}

    std::size_t remaining() const noexcept { return m_data.size() - m_pos; }
    void seek(std::size_t pos)
    {
        if (pos > m_data.size())
            throw EndOfData{};
        m_pos = pos;
    }

    // Fails unless `count` elements of `size` bytes each are still there; checked before
    // anything is allocated for them.
    void require(std::size_t count, std::size_t size) const
    {
        if (size != 0 && count > remaining() / size)
            throw EndOfData{};
    }

    std::uint8_t u8()
    {
        require(1, 1);
        return m_data[m_pos++];
    }
    std::uint16_t u16()
    {
        require(1, 2);
        const auto v = static_cast<std::uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    std::uint32_t u32()
    {
        require(1, 4);
        const std::uint32_t v = std::uint32_t{m_data[m_pos]} | (std::uint32_t{m_data[m_pos + 1]} << 8) |
                                (std::uint32_t{m_data[m_pos + 2]} << 16) |
                                (std::uint32_t{m_data[m_pos + 3]} << 24);
        m_pos += 4;
        return v;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    void bytes(std::span<std::uint8_t> out)
    {
        require(out.size(), 1);
        if (!out.empty())
            std::memcpy(out.data(), m_data.data() + m_pos, out.size());
        m_pos += out.size();
    }
    void skip(std::size_t n)
    {
        require(n, 1);
        m_pos += n;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
};

class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

    std::size_t position() const noexcept { return m_out.size(); }
    void u8(std::uint8_t v) { m_out.push_back(v); }
    void u16(std::uint16_t v)
    {
        m_out.push_back(static_cast<std::uint8_t>(v));
        m_out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void bytes(std::span<const std::uint8_t> data) { m_out.insert(m_out.end(), data.begin(), data.end()); }
    void zeros(std::size_t n) { m_out.resize(m_out.size() + n, 0); }
    // Overwrites four bytes already written (the trailer offset at offset 4).
    void patchU32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }

private:
    std::vector<std::uint8_t>& m_out;
};

} // namespace mc
