#pragma once

#include <SDL3/SDL_pixels.h>

// The texture format that takes a decoded picture of FFmpeg pixel format
// `pixelFormat` (an AVPixelFormat value) as it is, or SDL_PIXELFORMAT_UNKNOWN
// when the picture must be converted first.
SDL_PixelFormat textureFormatFor(int pixelFormat);
