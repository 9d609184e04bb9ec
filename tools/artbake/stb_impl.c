// Font rasterising and rectangle packing from Debian's libstb-dev, compiled into the baker only.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
