#pragma once

#include <cstdint>

// An integer rectangle: screen, window and image areas handed to and from
// the engine.
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool operator==(const Rect&) const = default;
};

// A rectangle filled with one colour, blended by its alpha.
struct FilledRect {
    Rect area;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
};
