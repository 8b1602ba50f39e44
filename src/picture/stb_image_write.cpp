// The one place that compiles the PNG writer of the header-only stb library.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {
// One filter (Sub) for every row instead of trying all five, and a faster deflate level:
// several times faster at a picture's sizes, the files hardly larger. Set before any thread
// starts.
const bool g_fastPng =
    (stbi_write_force_png_filter = 1, stbi_write_png_compression_level = 2, true);
} // namespace
