// png_diff A.png B.png: how far two pictures of the same size lie apart, pixel by pixel:
// the largest difference of a channel, the mean difference of a channel, and how many pixels
// differ by more than 32 in a channel. Exits 1 when they cannot be read or differ in size.

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_diff A.png B.png\n");
        return 2;
    }
    int w[2], h[2], channels = 0;
    unsigned char* data[2];
    for (int i = 0; i < 2; ++i) {
        data[i] = stbi_load(argv[1 + i], &w[i], &h[i], &channels, 4);
        if (data[i] == nullptr) {
            std::fprintf(stderr, "png_diff: cannot read %s\n", argv[1 + i]);
            return 1;
        }
    }
    if (w[0] != w[1] || h[0] != h[1]) {
        std::fprintf(stderr, "png_diff: the sizes differ\n");
        return 1;
    }
    const long pixels = static_cast<long>(w[0]) * h[0];
    int largest = 0;
    long total = 0, far = 0;
    for (long p = 0; p < pixels; ++p) {
        int most = 0;
        for (int k = 0; k < 4; ++k) {
            const int d = std::abs(data[0][4 * p + k] - data[1][4 * p + k]);
            total += d;
            most = d > most ? d : most;
        }
        largest = most > largest ? most : largest;
        far += most > 32;
    }
    std::printf("largest %d, mean %.3f, pixels beyond 32: %ld of %ld\n", largest,
                static_cast<double>(total) / (4.0 * static_cast<double>(pixels)), far, pixels);
    stbi_image_free(data[0]);
    stbi_image_free(data[1]);
    return 0;
}
