// PNG decoding and encoding, linked into the engine so that every build (the web one included)
// reads and writes pictures the same way. Only PNG is accepted: the baked atlases and screenshots
// are PNG, and every other decoder would only widen what a bad file can reach. Stdio is left out:
// pictures are decoded from memory and the encoder hands its bytes back to us to write.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
