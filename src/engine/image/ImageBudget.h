#pragma once

#include <SDL3/SDL_render.h>

#include <cstdint>

// The pixel budget every decoded picture, pixel buffer and texture must meet
// (see kMaxImagePixels). Products are tested by division, so no size a file
// or caller hands in can overflow the test.

// True when width >= 1, height >= 1 and width x height <= kMaxImagePixels.
bool isPixelCountWithinBudget(std::int64_t width, std::int64_t height);

// True when the texture's size can be queried, both sides are finite and
// lie in 1 .. kMaxImagePixels, and the product of the sides rounded up is
// within the budget.
bool isImageWithinBudget(SDL_Texture* texture);
