// Font rasterising from Debian's libstb-dev, linked into the baker only.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
