#include "png_file.h"

#include "track/file_io.h"

#ifdef MC_HAVE_LIBPNG
#include <png.h>
#else
#include <stb_image_write.h>
#endif

#include <algorithm>
#include <csetjmp>
#include <stdexcept>

namespace mc {

namespace {

#ifdef MC_HAVE_LIBPNG

extern "C" void appendPngBytes(png_structp png, png_bytep data, png_size_t size) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out.insert(out.end(), data, data + size);
}

extern "C" void flushNothing(png_structp) {}

// libpng: no filter and the fastest deflate level, which at a picture's sizes gives files
// as small as the slower settings and encodes several times faster. Returns false when
// libpng fails (it then jumps back here).
bool encodeWithLibpng(const Image& image, bool opaque, std::vector<std::uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendPngBytes, flushNothing);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (opaque) // the rows keep their fourth byte, which is not written
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    const auto stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y) * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

#else

extern "C" void appendBytes(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

#endif

// Whether every pixel is opaque: then the file holds no alpha channel.
bool opaque(const Image& image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255)
            return false;
    return true;
}

} // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0)
        throw std::runtime_error("an empty picture cannot be stored as PNG");
    std::vector<std::uint8_t> out;
    // Encoded into memory first, so that the file is written in one safe step. A picture
    // whose pixels are all opaque is stored as RGB.
#ifdef MC_HAVE_LIBPNG
    if (!encodeWithLibpng(image, opaque(image), &out))
        throw std::runtime_error("the picture could not be encoded as PNG");
#else
    // Where libpng is not at hand (the Windows build): stb's writer, set up in
    // stb_image_write.cpp for one filter on every row and a faster deflate level.
    const bool rgb = opaque(image);
    std::vector<std::uint8_t> packed;
    if (rgb) {
        packed.resize(image.pixels.size() / 4 * 3);
        for (std::size_t i = 0, j = 0; i < image.pixels.size(); i += 4, j += 3)
            std::copy_n(&image.pixels[i], 3, &packed[j]);
    }
    const int channels = rgb ? 3 : 4;
    if (stbi_write_png_to_func(appendBytes, &out, image.width, image.height, channels,
                               rgb ? packed.data() : image.pixels.data(),
                               image.width * channels) == 0)
        throw std::runtime_error("the picture could not be encoded as PNG");
#endif
    return out;
}

void writePng(const Image& image, const std::filesystem::path& file) {
    writeFileSafely(file, encodePng(image));
}

} // namespace mc
