#include "engine/sprites/IMPImageTextures.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "engine/sprites/IMPImageLoader.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace IMP {

namespace {

bool holdsPicture(const IMPFrame& frame)
{
    return frame.encodedSize >= 1 && !frame.encodedBytes.empty();
}

// A frame filled by code rather than a loader may carry a size that its
// buffer does not back; such pixels are never handed to the renderer.
bool holdsPixels(const IMPFrame& frame)
{
    return frame.width >= 1 && frame.height >= 1 &&
           frame.pixels.size() >= static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
}

}  // namespace

bool holdsTextureSource(const IMPFrame& frame)
{
    return holdsPicture(frame) || holdsPixels(frame);
}

bool makesTextureFromPixels(const IMPFrame& frame)
{
    return !frame.image && !holdsPicture(frame) && holdsPixels(frame);
}

namespace {

void dropPicture(IMPFrame& frame)
{
    frame.encodedBytes.clear();
    frame.encodedBytes.shrink_to_fit();
    frame.encodedSize = 0;
}

void dropPixels(IMPFrame& frame)
{
    frame.pixels.clear();
    frame.pixels.shrink_to_fit();
    frame.width = 0;
    frame.height = 0;
}

Image decodePicture(const IMPFrame& frame)
{
    // The loaders cap a picture at 128 MiB, but a frame may have been
    // filled by other code; only the bytes really held are read.
    const std::size_t length = std::min(static_cast<std::size_t>(frame.encodedSize), frame.encodedBytes.size());
    return Engine::getInstance().loadImageFromMem(frame.encodedBytes.data(), static_cast<int>(length));
}

Image createPixelTexture(IMPFrame& frame)
{
    Image texture = createImageFromPixels(frame.pixels.data(), frame.width, frame.height);
    if (texture) {
        frame.image = texture;
        dropPixels(frame);
    }
    return texture;
}

// getFrame's out-parameters are written only for a frame that exists.
Image frameWithOffsets(const IMPImagePtr& image, std::int32_t index, std::int32_t* offsetX, std::int32_t* offsetY)
{
    return index < 0 ? Image{} : getFrame(image, index, offsetX, offsetY);
}

// The engine copies only what it can read back, a render target; a frame
// texture is a static one, so it is drawn unblended into a target of its own
// size, and that target serves as the copy (a frame is never left blank).
Image duplicateFrameTexture(const Image& source)
{
    Engine& engine = Engine::getInstance();
    if (Image copy = engine.createNewImageFromImage(source)) {
        return copy;
    }
    int width = 0;
    int height = 0;
    if (!engine.getImageSize(source, width, height) || width < 1 || height < 1) {
        return {};
    }
    Image target = engine.createRenderTargetImage(width, height);
    if (!target) {
        return {};
    }
    SDL_Texture* previous = engine.getRenderTarget();
    if (!engine.setRenderTarget(target)) {
        return {};
    }
    engine.renderClear(0, 0, 0, 0);
    engine.renderCopyWithBlend(source, 0, 0, 255, SDL_BLENDMODE_NONE);
    return engine.restoreRenderTarget(previous, target) ? target : Image{};
}

}  // namespace

Image createImageFromPixels(const std::uint32_t* pixels, std::int32_t width, std::int32_t height)
{
    return Engine::getInstance().createImageFromPixels(pixels, width, height);
}

Image getFrame(const IMPImagePtr& image, std::int32_t index, std::int32_t* offsetX, std::int32_t* offsetY)
{
    if (!image || index < 0 || static_cast<std::size_t>(index) >= image->frames.size()) {
        return {};
    }
    IMPFrame& frame = image->frames[static_cast<std::size_t>(index)];
    if (offsetX != nullptr) {
        *offsetX = frame.offsetX;
    }
    if (offsetY != nullptr) {
        *offsetY = frame.offsetY;
    }
    if (frame.image) {
        return frame.image;
    }
    if (holdsPicture(frame)) {
        // A picture that does not decode now never will: it becomes a blank
        // frame instead of being decoded again on every draw.
        frame.image = decodePicture(frame);
        dropPicture(frame);
        return frame.image;
    }
    if (holdsPixels(frame)) {
        return createPixelTexture(frame);
    }
    return {};
}

Image getFrameTakingPixels(const IMPImagePtr& image, std::int32_t index, PixelBuffer& taken)
{
    if (!image || index < 0 || static_cast<std::size_t>(index) >= image->frames.size())
        return {};
    IMPFrame& frame = image->frames[static_cast<std::size_t>(index)];
    if (!makesTextureFromPixels(frame))
        return getFrame(image, index);
    Image texture = createImageFromPixels(frame.pixels.data(), frame.width, frame.height);
    if (texture) {
        frame.image = texture;
        taken = std::move(frame.pixels);
        dropPixels(frame);
    }
    return texture;
}

Image getFrameAtTime(const IMPImagePtr& image, std::uint64_t timeMs, std::int32_t* offsetX, std::int32_t* offsetY,
                     bool once, bool reverse)
{
    return frameWithOffsets(image, frameIndexAtTime(image, timeMs, once, reverse), offsetX, offsetY);
}

Image getDirectionFrameAtTime(const IMPImagePtr& image, std::int32_t direction, std::uint64_t timeMs,
                              std::int32_t* offsetX, std::int32_t* offsetY, bool once, bool reverse)
{
    return frameWithOffsets(image, directionFrameIndexAtTime(image, direction, timeMs, once, reverse), offsetX,
                            offsetY);
}

Image getDirectionEdgeFrame(const IMPImagePtr& image, std::int32_t direction, std::int32_t* offsetX,
                            std::int32_t* offsetY, bool first)
{
    return frameWithOffsets(image, directionEdgeFrameIndex(image, direction, first), offsetX, offsetY);
}

bool createFrameTextures(const IMPImagePtr& image)
{
    if (!image) {
        return false;
    }
    for (IMPFrame& frame : image->frames) {
        if (frame.image) {
            continue;
        }
        if (holdsPicture(frame)) {
            Image texture = decodePicture(frame);
            if (!texture) {
                resetIMPImage(*image);
                return false;
            }
            frame.image = std::move(texture);
            dropPicture(frame);
        } else if (holdsPixels(frame)) {
            createPixelTexture(frame);  // a failure keeps the pixels for getFrame to retry
        }
    }
    return true;
}

bool loadIMPImage(const IMPImagePtr& image, const std::uint8_t* data, std::size_t size, bool createTextures)
{
    if (!loadIMPImage(image, data, size)) {
        return false;
    }
    return !createTextures || createFrameTextures(image);
}

IMPImagePtr createIMPImageFromMemory(const std::uint8_t* data, std::size_t size, bool createTextures)
{
    IMPImagePtr image = std::make_shared<IMPImage>();
    return loadIMPImage(image, data, size, createTextures) ? image : nullptr;
}

void copyIMPImage(const IMPImagePtr& destination, const IMPImagePtr& source)
{
    if (!destination || !source || destination == source) {
        return;
    }
    try {
        std::vector<IMPFrame> frames(source->frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const IMPFrame& from = source->frames[i];
            IMPFrame& to = frames[i];
            to.encodedSize = from.encodedSize;
            to.offsetX = from.offsetX;
            to.offsetY = from.offsetY;
            to.reserved = from.reserved;
            to.width = from.width;
            to.height = from.height;
            to.pixels = from.pixels;
            if (from.image) {
                to.image = duplicateFrameTexture(from.image);
            } else if (from.encodedSize >= 1) {
                to.encodedBytes = from.encodedBytes;
            }
        }
        destination->frames = std::move(frames);
    } catch (const std::bad_alloc&) {
        return;  // the destination keeps what it held
    }
    destination->header = source->header;
    destination->directions = source->directions;
    destination->interval = source->interval;
    destination->rotationCalibrationComputed = source->rotationCalibrationComputed;
    destination->rotationCalibration = source->rotationCalibration;
    destination->headerWords = source->headerWords;
}

}  // namespace IMP
