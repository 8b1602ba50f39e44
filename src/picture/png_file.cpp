#include "png_file.h"

#include "track/file_io.h"

#include <stb_image_write.h>

#include <stdexcept>

namespace mc {

namespace {

extern "C" void appendBytes(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

} // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0)
        throw std::runtime_error("an empty picture cannot be stored as PNG");
    std::vector<std::uint8_t> out;
    // Encoded into memory first, so that the file is written in one safe step.
    if (stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, image.pixels.data(),
                               image.width * 4) == 0)
        throw std::runtime_error("the picture could not be encoded as PNG");
    return out;
}

void writePng(const Image& image, const std::filesystem::path& file) {
    writeFileSafely(file, encodePng(image));
}

} // namespace mc
