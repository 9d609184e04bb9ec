// Rectangle packing from Debian's libstb-dev, for the baker's atlas packing.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
