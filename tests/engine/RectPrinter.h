#pragma once

#include "engine/Rect.h"

#include <ostream>

// Lets GoogleTest show rectangles in failure messages.
inline void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << "{" << rect.x << ", " << rect.y << ", " << rect.w << ", " << rect.h << "}";
}
