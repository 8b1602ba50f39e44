// The one place that compiles the font rasteriser of the header-only stb library.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
