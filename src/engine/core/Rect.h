#pragma once

// An integer rectangle: screen, window and image areas handed to and from
// the engine.
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool operator==(const Rect&) const = default;
};
