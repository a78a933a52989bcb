#pragma once

#include "engine/sprites/IMPImage.h"

#include <cstddef>
#include <cstdint>

// One frame of a character sprite as an action state hands it to the
// character's draw: the image and the frame's index in it. An empty image or
// a negative index is no frame. The texture is made only when the character
// draws it, so states choose frames without touching video.
struct ActionFrame {
    IMPImagePtr image;
    std::int32_t index = -1;

    bool isEmpty() const
    {
        return !image || index < 0 || static_cast<std::size_t>(index) >= image->frames.size();
    }

    // The frame of `direction`'s group shown `timeMs` into the animation,
    // looping or, with `once`, holding the last frame (the first when
    // reversed). Writes the frame's draw offset; an empty image gives no
    // frame and leaves the offsets alone.
    static ActionFrame atTime(const IMPImagePtr& image, std::int32_t direction, std::uint64_t timeMs,
                              std::int32_t& offsetX, std::int32_t& offsetY, bool once, bool reverse = false);
    // The first or the last frame of `direction`'s group, with its offset.
    static ActionFrame edge(const IMPImagePtr& image, std::int32_t direction, std::int32_t& offsetX,
                            std::int32_t& offsetY, bool first);
};
