// The facade's image operations: each takes the engine lock and forwards.
#include "engine/Engine.h"

// The lock is held through the file read, the decoding and the upload, so a large picture keeps
// other locked calls waiting for all three. An unreadable, oversized or undecodable file gives an
// empty image.
Image Engine::loadImage(const std::string& resourcePath)
{
    EngineLock lock;
    return EngineBase::loadImage(resourcePath);
}

Image Engine::loadImageFromMem(const void* data, int length)
{
    // Rejected before the lock, so a bad call never waits. The null test matters here because the
    // base checks only the length before it passes the pointer to the decoder.
    if (!data || length <= 0)
        return {};
    EngineLock lock;
    return EngineBase::loadImageFromMem(data, length);
}

// Expects width * height packed ARGB words with no padding between rows. If every pixel has alpha
// 255 the image is drawn unblended; a single pixel at 254 is enough to turn blending on.
Image Engine::createImageFromPixels(const std::uint32_t* pixels, int width, int height)
{
    EngineLock lock;
    return EngineBase::createImageFromPixels(pixels, width, height);
}

// Needs at least width * height * 4 bytes: a 10 by 10 image takes 400, so 399 gives an empty
// image, and bytes beyond 400 are ignored.
Image Engine::createImageFromPixelBuffer(int width, int height, const void* pixels, int byteCount)
{
    EngineLock lock;
    return EngineBase::createImageFromPixelBuffer(width, height, pixels, byteCount);
}

// A negative side is replaced by the engine's logical size, each side on its own: -1 by 64 gives
// the logical width and 64 rows. Zero is not replaced.
Image Engine::createRenderTargetImage(int width, int height)
{
    EngineLock lock;
    return EngineBase::createRenderTargetImage(width, height);
}

// The pixel format is that of the render target current at the time of the call, so call this
// before switching targets.
Image Engine::createMatchingRenderTargetImage(int width, int height)
{
    EngineLock lock;
    return EngineBase::createMatchingRenderTargetImage(width, height);
}

// Both outputs are written only on success; after false they keep the caller's values.
bool Engine::getImageSize(const Image& image, int& width, int& height)
{
    EngineLock lock;
    return EngineBase::getImageSize(image, width, height);
}

// The colour goes into one opaque pixel and the alpha into the texture's alpha modulation, so the
// mask is meant to be stretched over an area.
Image Engine::createMask(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    EngineLock lock;
    return EngineBase::createMask(red, green, blue, alpha);
}

Image Engine::createLightSpotImage()
{
    EngineLock lock;
    return EngineBase::createLightSpotImage();
}

Image Engine::createStreakImage()
{
    EngineLock lock;
    return EngineBase::createStreakImage();
}

Image Engine::createFlakeImage()
{
    EngineLock lock;
    return EngineBase::createFlakeImage();
}

Image Engine::createNewImageFromImage(const Image& image)
{
    EngineLock lock;
    return EngineBase::createNewImageFromImage(image);
}

Image Engine::getGreyCopy(const Image& image)
{
    EngineLock lock;
    return EngineBase::getGreyCopy(image);
}

// The value stays on the image for later draws, until another call changes it;
// renderCopyWithAlpha, for one, leaves 255 behind.
void Engine::setImageAlpha(const Image& image, std::uint8_t alpha)
{
    EngineLock lock;
    EngineBase::setImageAlpha(image, alpha);
}

void Engine::setImageColorMod(const Image& image, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    EngineLock lock;
    EngineBase::setImageColorMod(image, red, green, blue);
}

bool Engine::pointInImage(const Image& image, int x, int y)
{
    EngineLock lock;
    return EngineBase::pointInImage(image, x, y);
}

bool Engine::getImageContentBounds(const Image& image, Rect& bounds, bool ignoreBlack)
{
    EngineLock lock;
    return EngineBase::getImageContentBounds(image, bounds, ignoreBlack);
}

// The lock covers the whole save, and the base's result code is returned unchanged, as in the
// other saves below.
int Engine::saveImageToFile(const Image& image, int width, int height, const std::string& resourcePath)
{
    EngineLock lock;
    return EngineBase::saveImageToFile(image, width, height, resourcePath);
}

int Engine::saveImageToFile(const Image& image, const std::string& resourcePath)
{
    EngineLock lock;
    return EngineBase::saveImageToFile(image, resourcePath);
}

int Engine::saveImageToMem(const Image& image, int width, int height, std::vector<std::uint8_t>& buffer)
{
    EngineLock lock;
    return EngineBase::saveImageToMem(image, width, height, buffer);
}

int Engine::saveImageToMem(const Image& image, std::vector<std::uint8_t>& buffer)
{
    EngineLock lock;
    return EngineBase::saveImageToMem(image, buffer);
}

int Engine::saveImageToPng(const Image& image, int width, int height, std::vector<std::uint8_t>& buffer)
{
    EngineLock lock;
    return EngineBase::saveImageToPng(image, width, height, buffer);
}

int Engine::saveImageToPixels(const Image& image, int width, int height, std::vector<std::uint8_t>& buffer)
{
    EngineLock lock;
    return EngineBase::saveImageToPixels(image, width, height, buffer);
}
