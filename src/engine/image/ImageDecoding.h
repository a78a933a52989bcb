#pragma once

#include "ImageHandle.h"

#include <cstddef>

// Turns encoded picture bytes (PNG, BMP, GIF, JPEG, QOI, WEBP or TGA) into a
// surface. The header probe names the kind and the size before anything is
// decoded: only that kind's decoder runs (a file whose body does not match
// its header fails instead of being guessed at), and a picture beyond the
// pixel budget is refused before a decoder allocates. The decoder's own
// result is checked against the budget again.
//
// Returns an empty handle for a null buffer, a length outside 1 .. 128 MiB,
// an unrecognised or oversized picture, or a failed decode. Logs nothing and
// reads the bytes only; touches no renderer, so any thread may call it.
SurfaceHandle decodePicture(const void* data, std::size_t length);
