/*
 * Crops transparent borders from raw-pixel frames and builds one-frame images from a texture or
 * from a frame of another image. Trimming works in place and moves each frame's offset along with
 * the crop, so the visible pixels are drawn where they were. The other two functions return a new
 * image and leave their source unchanged.
 */
#include "engine/sprites/IMPImageEditing.h"

#include "engine/sprites/SpriteBytes.h"

#include <algorithm>
#include <new>

namespace IMP {

namespace {

struct AlphaBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = -1;  // inclusive; right < left when nothing is visible
    std::int32_t bottom = -1;
    bool empty() const { return right < left; }
};

AlphaBox visibleBox(const IMPFrame& frame)
{
    // Starts inverted, with left and top past the far edge and right and bottom at -1. The first
    // visible pixel sets all four sides; without one, right stays below left and the box is empty.
    AlphaBox box{frame.width, frame.height, -1, -1};
    for (std::int32_t y = 0; y < frame.height; ++y) {
        const std::uint32_t* row = frame.pixels.data() + static_cast<std::size_t>(y) * frame.width;
        for (std::int32_t x = 0; x < frame.width; ++x) {
            if ((row[x] >> 24) != 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

void trimFrame(IMPFrame& frame)
{
    // Skips frames without a full set of raw pixels, such as those that hold only a texture or
    // encoded bytes. It also keeps visibleBox from reading past the buffer.
    if (frame.width < 1 || frame.height < 1 ||
        frame.pixels.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height)) {
        return;
    }
    const AlphaBox box = visibleBox(frame);
    PixelBuffer cropped;
    std::int32_t width = 1;
    std::int32_t height = 1;
    if (box.empty()) {
        // A fully transparent frame shrinks to one clear pixel and keeps its offset, which has no
        // visible effect.
        cropped.assign(1, 0u);
    } else {
        width = box.right - box.left + 1;
        height = box.bottom - box.top + 1;
        if (width == frame.width && height == frame.height) {
            return;
        }
        cropped.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (std::int32_t y = 0; y < height; ++y) {
            const auto source = frame.pixels.begin() +
                                static_cast<std::ptrdiff_t>(static_cast<std::size_t>(box.top + y) * frame.width + box.left);
            std::copy_n(source, width, cropped.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        // If the anchor was 20 pixels in and 5 columns are cut from the left, the offset becomes
        // 15. The first kept column was drawn at anchor - 20 + 5, which is the same place.
        frame.offsetX = clampToInt32(std::int64_t{frame.offsetX} - box.left);
        frame.offsetY = clampToInt32(std::int64_t{frame.offsetY} - box.top);
    }
    frame.pixels = std::move(cropped);
    frame.width = width;
    frame.height = height;
    // A texture made from the old pixels no longer fits the new size, so it is dropped and can be
    // rebuilt from the cropped ones.
    frame.image.reset();
}

}  // namespace

void trimFrames(const IMPImagePtr& image)
{
    if (!image) {
        return;
    }
    for (IMPFrame& frame : image->frames) {
        // Each frame has its own try, so one failed allocation does not stop the rest. trimFrame
        // allocates before it changes the frame.
        try {
            trimFrame(frame);
        } catch (const std::bad_alloc&) {
            // The frame keeps its untrimmed pixels, which still draw correctly.
        }
    }
}

// A null texture gives an image with no frames, not a null pointer.
IMPImagePtr createSingleFrameImage(const std::shared_ptr<SDL_Texture>& texture)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = 1;
    image->interval = 0;
    if (texture) {
        image->frames.resize(1);
        image->frames[0].image = texture;
    }
    return image;
}

// Returns null for a null image or an index out of range. The texture is shared with the source
// frame, while raw pixels are copied.
IMPImagePtr extractFrame(const IMPImagePtr& image, std::int32_t index)
{
    if (!image || index < 0 || static_cast<std::size_t>(index) >= image->frames.size()) {
        return nullptr;
    }
    const IMPFrame& source = image->frames[static_cast<std::size_t>(index)];
    auto extracted = std::make_shared<IMPImage>();
    extracted->directions = 1;
    extracted->interval = image->interval;
    IMPFrame& frame = extracted->frames.emplace_back();
    frame.encodedSize = source.encodedSize;
    frame.offsetX = source.offsetX;
    frame.offsetY = source.offsetY;
    frame.width = source.width;
    frame.height = source.height;
    frame.pixels = source.pixels;
    if (source.image) {
        // Encoded bytes are copied only when there is no texture, since the shared texture can
        // already be drawn.
        frame.image = source.image;
    } else if (source.encodedSize >= 1 && !source.encodedBytes.empty()) {
        frame.encodedBytes = source.encodedBytes;
    }
    return extracted;
}

}  // namespace IMP

