// The Ogg Vorbis decoder, linked into the engine so that every build (the web one included)
// carries the same decoder. Stdio is left out: sounds are always decoded from memory.
#define STB_VORBIS_NO_STDIO 1
#include "stb_vorbis.h"

// Our copy beside this file, with its fixes; never Debian's unpatched header of the same name.
#ifndef QUOBY_SAFE_FLOAT_TO_INT
#error "stb_vorbis.h is not the patched copy in third_party/stb_vorbis"
#endif
