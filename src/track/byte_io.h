#pragma once
// Little-endian coding of the track file's numbers, one byte at a time: no struct casts,
// no host byte order.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace mc {

// Thrown by ByteReader and FileReader when the data ends before a field; the loader turns it
// into the read error that names the file and the part.
struct EndOfData {};

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> data) : m_data(data) {}

    std::size_t remaining() const noexcept { return m_data.size() - m_pos; }
    // Back to the first byte (a file without header is read again from its start).
    void restart() noexcept { m_pos = 0; }

    // Fails unless `count` elements of `size` bytes each are still there; checked before
    // anything is allocated for them.
    void require(std::size_t count, std::size_t size) const {
        if (size != 0 && count > remaining() / size)
            throw EndOfData{};
    }

    std::uint8_t u8() {
        require(1, 1);
        return m_data[m_pos++];
    }
    std::uint16_t u16() {
        require(1, 2);
        const auto v = static_cast<std::uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    std::uint32_t u32() {
        require(1, 4);
        const std::uint32_t v =
            std::uint32_t{m_data[m_pos]} | (std::uint32_t{m_data[m_pos + 1]} << 8) |
            (std::uint32_t{m_data[m_pos + 2]} << 16) | (std::uint32_t{m_data[m_pos + 3]} << 24);
        m_pos += 4;
        return v;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    void bytes(std::span<std::uint8_t> out) {
        require(out.size(), 1);
        if (!out.empty())
            std::memcpy(out.data(), m_data.data() + m_pos, out.size());
        m_pos += out.size();
    }
    void skip(std::size_t n) {
        require(n, 1);
        m_pos += n;
    }
    // The next `n` bytes, at most bufferSize() of them.
    const std::uint8_t* take(std::size_t n) {
        require(n, 1);
        const std::uint8_t* p = m_data.data() + m_pos;
        m_pos += n;
        return p;
    }
    // How many bytes take() can hand over at once: all that are there.
    std::size_t bufferSize() const noexcept { return m_data.size(); }

  private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
};

// Where a ByteWriter hands its bytes once it holds enough of them (a file being written).
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual void put(std::span<const std::uint8_t> data) = 0;
};

// Appends to `out`. With a sink, the bytes go on to the sink whenever `out` holds a chunk of
// them, and at finish(), so a large file never stands in memory as a whole.
class ByteWriter {
  public:
    explicit ByteWriter(std::vector<std::uint8_t>& out, ByteSink* sink = nullptr,
                        std::size_t chunk = 64 * 1024)
        : m_out(out), m_sink(sink), m_chunk(chunk) {}

    std::uint64_t position() const noexcept { return m_handedOn + m_out.size(); }
    void u8(std::uint8_t v) {
        m_out.push_back(v);
        spill();
    }
    void u16(std::uint16_t v) {
        m_out.push_back(static_cast<std::uint8_t>(v));
        m_out.push_back(static_cast<std::uint8_t>(v >> 8));
        spill();
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void bytes(std::span<const std::uint8_t> data) {
        m_out.insert(m_out.end(), data.begin(), data.end());
        spill();
    }
    // A list of 16-bit values in one go: the cell map's items are most of a track's bytes.
    // With a sink, on a little-endian host, a long list goes to it as it stands in memory.
    void u16s(std::span<const std::uint16_t> values) {
        if constexpr (std::endian::native == std::endian::little) {
            if (m_sink && 2 * values.size() >= m_chunk) {
                finish();
                m_sink->put(
                    {reinterpret_cast<const std::uint8_t*>(values.data()), 2 * values.size()});
                m_handedOn += 2 * values.size();
                return;
            }
        }
        while (!values.empty()) {
            const std::size_t room =
                m_sink && m_out.size() < m_chunk ? (m_chunk - m_out.size() + 1) / 2 : values.size();
            const std::size_t take = std::min(values.size(), std::max<std::size_t>(room, 1));
            const std::size_t at = m_out.size();
            m_out.resize(at + 2 * take);
            std::uint8_t* p = m_out.data() + at;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(p, values.data(), 2 * take);
            } else {
                for (std::size_t i = 0; i < take; ++i) {
                    p[2 * i] = static_cast<std::uint8_t>(values[i]);
                    p[2 * i + 1] = static_cast<std::uint8_t>(values[i] >> 8);
                }
            }
            values = values.subspan(take);
            spill();
        }
    }
    // `n` bytes that `fill` writes at the pointer it is given, in one go; for lists of
    // records. Callers keep `n` to a chunk or so.
    template <typename Fill> void raw(std::size_t n, Fill fill) {
        const std::size_t at = m_out.size();
        m_out.resize(at + n);
        fill(m_out.data() + at);
        spill();
    }
    std::size_t chunk() const noexcept { return m_chunk; }
    void zeros(std::size_t n) {
        m_out.resize(m_out.size() + n, 0);
        spill();
    }
    // Hands the rest to the sink.
    void finish() {
        if (m_sink && !m_out.empty()) {
            m_sink->put(m_out);
            m_handedOn += m_out.size();
            m_out.clear();
        }
    }

  private:
    void spill() {
        if (m_sink && m_out.size() >= m_chunk)
            finish();
    }

    std::vector<std::uint8_t>& m_out;
    ByteSink* m_sink;
    std::size_t m_chunk;
    std::uint64_t m_handedOn = 0;
};

} // namespace mc
