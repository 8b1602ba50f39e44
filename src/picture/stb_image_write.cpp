// The one place that compiles the PNG writer of the header-only stb library.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
