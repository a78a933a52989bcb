#pragma once

#include "engine/sprites/IMPImage.h"

#include <cstdint>

// One frame of a character sprite as an action state hands it to the
// character's draw: the image and the frame's index in it. An empty image or
// a negative index is no frame.
struct ActionFrame {
    IMPImagePtr image;
    std::int32_t index = -1;

    bool isEmpty() const
    {
        return !image || index < 0 || static_cast<std::size_t>(index) >= image->frames.size();
    }
};
