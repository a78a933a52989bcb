#pragma once

#include "engine/sprites/IMPImage.h"

#include <vector>

// How a directional sprite actually turns. A sprite drawn in D directions
// shows one object turned by j steps of 2 pi / D in direction j; drawn by
// hand, the object seldom turns exactly about the anchor or by exactly the
// nominal angle. Measured from the alpha mass of the frames, so that
// effects rotated in code (magic projectiles) can line up with the sprite.
struct ImageRotationCalibration {
    // The point the object turns about, in pixels relative to the anchor
    // (x to the right, y downward).
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    // Per direction, the measured deviation from the nominal angle in
    // radians; 0 where none was measured.
    std::vector<float> angleOffsets;
};

namespace IMP {

// Measures the image once per load and caches the result in it; later calls
// return the cached record, even when the frames changed since. Frames that
// already became textures cannot be measured, so ask before first drawing.
// None for a missing image, fewer frames than directions, one direction, or
// frames with no visible pixels. The record is owned by the image and
// stays valid until the image is reset or reloaded.
const ImageRotationCalibration* getRotationCalibration(const IMPImagePtr& image);

}  // namespace IMP
