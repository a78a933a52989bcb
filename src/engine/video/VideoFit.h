#pragma once

#include "engine/core/Rect.h"

// Where a video picture goes on a screen of another shape: a small
// mismatch is cropped away from the picture (at most a quarter of it on each
// side), a larger one is letterboxed on black.
struct VideoFit {
    Rect source;
    Rect destination;
    bool background = false;  // fill the screen with black first (letterbox)
};

// All zero when any size is not positive.
VideoFit fitVideoRect(int imageWidth, int imageHeight, int screenWidth, int screenHeight);
