#pragma once

#include "engine/core/Rect.h"

#include <ostream>

// Lets GoogleTest show rectangles in failure messages.
inline void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << "{" << rect.x << ", " << rect.y << ", " << rect.w << ", " << rect.h << "}";
}
