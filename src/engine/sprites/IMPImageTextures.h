#pragma once

#include "engine/image/ImageHandle.h"
#include "engine/sprites/IMPImage.h"

#include <cstddef>
#include <cstdint>

// The drawing side of an IMPImage: frame textures are made through the
// Engine the first time a frame is asked for, and the frame's source
// (encoded picture or raw pixels) is dropped as soon as its texture exists,
// so a large sprite set costs memory only for the frames that are shown.
// Like the loaders, these functions lock nothing of their own: one image is
// used by one thread at a time, and texture creation goes through the
// Engine, which takes its own lock.

namespace IMP {

// A static texture from width x height ARGB8888 words, blended (unblended
// when every pixel is opaque, which draws the same); empty when the engine
// cannot make one.
Image createImageFromPixels(const std::uint32_t* pixels, std::int32_t width, std::int32_t height);

// Whether the frame still holds a source getFrame makes its texture from:
// an encoded picture, or pixels backed by their buffer.
bool holdsTextureSource(const IMPFrame& frame);

// Whether getFrame would make the frame's texture from its pixels now: it
// has no texture yet, no encoded picture, and pixels backed by their buffer.
bool makesTextureFromPixels(const IMPFrame& frame);

// The texture of frame `index`, created on first request. The frame's
// offsets go to the out-parameters that are given (untouched for a missing
// image or an index out of range). A picture that fails to decode leaves a
// blank frame; pixels whose texture could not be made are kept for a retry.
Image getFrame(const IMPImagePtr& image, std::int32_t index, std::int32_t* offsetX = nullptr,
               std::int32_t* offsetY = nullptr);

// getFrame for a frame that makesTextureFromPixels: once its texture is
// made the pixels move to `taken` instead of being dropped (a texture that
// cannot be made leaves them in the frame, as getFrame does). Any other
// frame goes through getFrame and leaves `taken` as it is.
Image getFrameTakingPixels(const IMPImagePtr& image, std::int32_t index, PixelBuffer& taken);

// getFrame of the frame shown at `timeMs`, over all frames regardless of
// direction; a looping animation wraps, one played `once` stops at its end.
Image getFrameAtTime(const IMPImagePtr& image, std::uint64_t timeMs, std::int32_t* offsetX, std::int32_t* offsetY,
                     bool once, bool reverse);

// The same within one direction's frames.
Image getDirectionFrameAtTime(const IMPImagePtr& image, std::int32_t direction, std::uint64_t timeMs,
                              std::int32_t* offsetX, std::int32_t* offsetY, bool once, bool reverse);

// The first or last frame of a direction.
Image getDirectionEdgeFrame(const IMPImagePtr& image, std::int32_t direction, std::int32_t* offsetX,
                            std::int32_t* offsetY, bool first);

// Makes a texture for every frame at once. An encoded picture that does not
// decode fails the whole image (false, the image reset); pixels whose texture
// cannot be made are kept and are no failure.
bool createFrameTextures(const IMPImagePtr& image);

// loadIMPImage and createIMPImageFromMemory, followed by createFrameTextures
// when createTextures is set. With it set, the call must come from a thread
// that may create textures.
bool loadIMPImage(const IMPImagePtr& image, const std::uint8_t* data, std::size_t size, bool createTextures);
IMPImagePtr createIMPImageFromMemory(const std::uint8_t* data, std::size_t size, bool createTextures);

// Makes `destination` a deep copy of `source`: fields, offsets, pixels and
// pictures are copied, a texture is duplicated into a new texture, and the
// rotation calibration is shared. Nothing happens when either is missing.
void copyIMPImage(const IMPImagePtr& destination, const IMPImagePtr& source);

}  // namespace IMP
