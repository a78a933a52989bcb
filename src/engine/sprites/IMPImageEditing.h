#pragma once

#include "engine/sprites/IMPImage.h"

#include <cstdint>
#include <memory>

// Operations that reshape an IMPImage's frames without drawing anything.

namespace IMP {

// Crops every frame that still holds raw pixels to the bounding box of its
// pixels with non-zero alpha, moving the draw offset so the picture stays
// where it was drawn. A fully transparent frame becomes one transparent
// pixel. Frames holding a picture or a texture are left alone, so callers trim
// before frames are first drawn. An allocation failure leaves a frame as it was.
void trimFrames(const IMPImagePtr& image);

// A one-direction image whose single frame is the given texture (shared);
// an empty handle gives an image without frames.
IMPImagePtr createSingleFrameImage(const std::shared_ptr<SDL_Texture>& texture);

// A one-frame image copying frame `index` (its texture is shared, its pixels
// or picture copied); empty for a missing image or an index out of range.
IMPImagePtr extractFrame(const IMPImagePtr& image, std::int32_t index);

}  // namespace IMP
