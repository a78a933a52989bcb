#pragma once

#include <SDL3/SDL_surface.h>

#include <cstdint>
#include <vector>

// Encodes pixels read back from images into PNG or BMP bytes in memory (save
// thumbnails, screenshots). Each returns the byte count and fills `out`, or
// -1 leaving `out` untouched.

// `pixels` holds width x height ARGB8888 words, rows of width x 4 bytes. The
// PNG must come to 1 byte .. 128 MiB.
int encodePngFromPixels(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& out);

// A BMP of the surface, written into a scratch buffer of width x height x 4
// + 256 bytes; a BMP that would not fit is refused. The result is the BMP
// alone, without the rest of the scratch buffer.
int encodeBmpFromSurface(SDL_Surface* surface, std::vector<std::uint8_t>& out);
