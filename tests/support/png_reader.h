#pragma once
// Reads PNG bytes back into a picture, through a decoder of its own (stb_image).

#include "picture/image.h"

#include <cstdint>
#include <vector>

namespace mc::test {

// An empty picture (width 0) when the bytes are no PNG the decoder can read.
Image decodePng(const std::vector<std::uint8_t>& bytes);

} // namespace mc::test
