#pragma once
// The bytes of a word in reverse order, for the word-wise cell map work.

#include <cstdint>

#ifdef _MSC_VER
#include <cstdlib>
#endif

namespace mc {

inline std::uint64_t byteSwap64(std::uint64_t v) {
#ifdef _MSC_VER
    return _byteswap_uint64(v);
#else
    return __builtin_bswap64(v);
#endif
}

} // namespace mc
