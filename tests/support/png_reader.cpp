/*
 * Decodes PNG bytes in memory and copies the pixels into an Image, so stb_image's buffer can be
 * freed.
 */
#include "png_reader.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace mc::test {

Image decodePng(const std::vector<std::uint8_t>& bytes) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (data == nullptr)
        return {};
    Image image(w, h);
    // Four channels were requested, so a 2 by 3 picture copies 24 bytes.
    image.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

} // namespace mc::test
