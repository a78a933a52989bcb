#pragma once

#include "engine/image/ImageHandle.h"

#include <SDL3/SDL_pixels.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <cstdint>

// Text of a bitmap (non-scalable) font comes out at the font's own height;
// these helpers bring it, and its measurements, to the requested pixel size.

// `value` scaled by size / height, rounded to the nearest integer, limited
// to 1 .. the largest int (64-bit arithmetic, so nothing overflows).
int scaleToSize(int value, int size, int height);

// True when text of `font` must be scaled to reach `size`: a bitmap font
// whose own height is at least 1 and differs from it.
bool needsGlyphScaling(TTF_Font* font, int size);

// A rendered surface of `font` scaled to `size` with nearest-neighbour
// sampling. Takes the surface over: returns it unchanged when no scaling is
// needed, otherwise the scaled copy (the original is destroyed). Empty when
// scaling fails or the result would exceed the picture budget.
SurfaceHandle scaleGlyphSurface(TTF_Font* font, SurfaceHandle surface, int size);

// The text colour for the renderer: red, green and blue of the 0xAARRGGBB
// colour, fully opaque. The alpha is applied once, as the image's alpha
// modulation; giving it to the renderer too would square it.
SDL_Color opaqueTextColour(std::uint32_t colour);
std::uint8_t textAlpha(std::uint32_t colour);
