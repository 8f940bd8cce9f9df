// The one place the stb image reader and writer are compiled. The reader keeps the formats we take in or check
// our own files with (PNG, JPEG, GIF, TGA); everything goes through memory, so stdio is left out of both. Its
// allocations go through stb_memory, so that decoding outside data can be held to a memory limit.
#include "platform/stb_memory.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MALLOC(size) vc::platform::stb_memory::allocate(size)
#define STBI_REALLOC(block, size) vc::platform::stb_memory::reallocate(block, size)
#define STBI_FREE(block) vc::platform::stb_memory::release(block)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop
