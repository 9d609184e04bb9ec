// The Ogg Vorbis decoder, compiled into the engine so that every build (the web one included)
// carries the same decoder. Stdio is left out: sounds are always decoded from memory.
#define STB_VORBIS_NO_STDIO 1
#include "stb_vorbis.h"
