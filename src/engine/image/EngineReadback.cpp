// Reading images back into processor memory: the image is drawn unblended
// into a temporary target whose pixels are then read.
#include "engine/core/EngineBase.h"

#include "GreyPixels.h"
#include "ImageBudget.h"
#include "ImageEncoding.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cstring>

// The whole image is stretched over a fresh width x height target, so the surface has the
// requested size rather than the image's own. The result is ARGB8888 or empty; targetWasSet lets
// the caller tell a failure before the target switch from one after it.
SurfaceHandle EngineBase::readImagePixels(const Image& image, int width, int height, bool clearFirst,
                                          bool* targetWasSet)
{
    if (targetWasSet)
        *targetWasSet = false;
    // Held across switch, draw, read and restore, so that no other holder of the mutex moves the
    // target in between. restoreTargetOrPark locks it again on this thread, which needs a
    // recursive mutex.
    std::lock_guard lock(renderMutex_);
    SDL_Renderer* renderer = renderer_.load();
    if (!image || !renderer || !canRender())
        return {};
    Image temporary =
        makeImage(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!temporary)
        return {};
    // Must be read before the switch; null stands for the renderer's default target and is a valid
    // value to restore.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (!setRenderTargetTexture(temporary.get()))
        return {};
    if (targetWasSet)
        *targetWasSet = true;

    bool ready = true;
    // A new target's contents are undefined. The draw colour is renderer state shared with other
    // drawing, so it is saved and put back even when the clear fails.
    if (clearFirst) {
        Uint8 red = 0;
        Uint8 green = 0;
        Uint8 blue = 0;
        Uint8 alpha = 0;
        SDL_GetRenderDrawColor(renderer, &red, &green, &blue, &alpha);
        ready = SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0) && SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, red, green, blue, alpha);
    }
    SurfaceHandle pixels;
    if (ready) {
        // Unblended, so colour and alpha arrive as the image holds them.
        SDL_BlendMode savedMode = SDL_BLENDMODE_BLEND;
        // The blend mode belongs to the shared texture, so it is put back whether or not the draw
        // worked.
        SDL_GetTextureBlendMode(image.get(), &savedMode);
        SDL_SetTextureBlendMode(image.get(), SDL_BLENDMODE_NONE);
        const bool copied = SDL_RenderTexture(renderer, image.get(), nullptr, nullptr);
        SDL_SetTextureBlendMode(image.get(), savedMode);
        if (copied)
            pixels = makeSurfaceHandle(SDL_RenderReadPixels(renderer, nullptr));
    }
    // The read above has to come first, since it takes the current target's pixels. Passing
    // temporary lets it be parked if the renderer cannot be moved off it.
    const bool restored = restoreTargetOrPark(renderer, previous, temporary);
    if (!pixels || !restored)
        return {};
    // The read may deliver another pixel format, but the callers expect ARGB8888 at four bytes a
    // pixel.
    if (pixels->format != SDL_PIXELFORMAT_ARGB8888)
        pixels = makeSurfaceHandle(SDL_ConvertSurface(pixels.get(), SDL_PIXELFORMAT_ARGB8888));
    return pixels;
}

// Gives tightly packed ARGB8888 rows and returns the byte count, or -1 with buffer left as it was.
int EngineBase::saveImageToPixels(const Image& image, int width, int height, std::vector<std::uint8_t>& buffer)
{
    if (!image || !canRender() || width <= 0 || height <= 0)
        return -1;
    // Beyond this the byte count would not fit the result.
    if (std::int64_t(width) * height > INT32_MAX / 4)
        return -1;
    SurfaceHandle pixels = readImagePixels(image, width, height, false);
    if (!pixels || pixels->w != width || pixels->h != height)
        return -1;
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::vector<std::uint8_t> bytes(rowBytes * std::size_t(height));
    if (!SDL_LockSurface(pixels.get()))
        return -1;
    // The surface's pitch may be wider than a row of pixels, so rows are copied one by one and the
    // padding is dropped.
    for (int y = 0; y < height; ++y)
        std::memcpy(bytes.data() + std::size_t(y) * rowBytes,
                    static_cast<const std::uint8_t*>(pixels->pixels) + std::size_t(y) * std::size_t(pixels->pitch),
                    rowBytes);
    SDL_UnlockSurface(pixels.get());
    buffer = std::move(bytes);
    // Cannot overflow: the limit above allows 536870911 pixels, which make 2147483644 bytes.
    return width * height * 4;
}

// width and height are set even when the read fails, so the return value decides whether buffer is
// usable.
int EngineBase::readLogicalScreen(int& width, int& height, std::vector<std::uint8_t>& buffer)
{
    width = logicalWidth_.load();
    height = logicalHeight_.load();
    return saveImageToPixels(realScreen_, width, height, buffer);
}

Image EngineBase::createGrayscaleImage(const Image& image)
{
    int width = 0;
    int height = 0;
    if (!getImageSize(image, width, height) || width <= 0 || height <= 0)
        return {};
    std::vector<std::uint8_t> bytes;
    const std::size_t pixelCount = std::size_t(width) * std::size_t(height);
    if (saveImageToPixels(image, width, height, bytes) < 0 || bytes.size() < pixelCount * 4)
        return {};
    std::vector<std::uint32_t> words(pixelCount);
    std::memcpy(words.data(), bytes.data(), pixelCount * 4);
    // Pure red 0xFFFF0000 gives 54 * 255 >> 8 = 53 and so becomes 0xFF353535.
    for (std::uint32_t& word : words)
        word = toGreyPixel(word);
    return createImageFromPixels(words.data(), width, height);
}

// Draws and reads back the whole image to test one pixel for non-zero alpha, so the cost grows
// with the image's size.
bool EngineBase::pointInImage(const Image& image, int x, int y)
{
    if (!image || !canRender())
        return false;
    int width = 0;
    int height = 0;
    if (!getImageSize(image, width, height) || width < 1 || height < 1 || x < 0 || x >= width || y < 0 ||
        y >= height) {
        return false;
    }
    SurfaceHandle pixels = readImagePixels(image, width, height, false);
    Uint8 red = 0;
    Uint8 green = 0;
    Uint8 blue = 0;
    Uint8 alpha = 0;
    return pixels && SDL_ReadSurfacePixel(pixels.get(), x, y, &red, &green, &blue, &alpha) && alpha != 0;
}

// Finds the smallest rectangle around the pixels with non-zero alpha. When it returns false,
// bounds has been reset, except that an empty image or a refusing canRender leaves it untouched.
bool EngineBase::getImageContentBounds(const Image& image, Rect& bounds, bool ignoreBlack)
{
    if (!image || !canRender())
        return false;
    bounds = {};
    int width = 0;
    int height = 0;
    if (!getImageSize(image, width, height) || width < 1 || height < 1)
        return false;
    SurfaceHandle pixels = readImagePixels(image, width, height, true);
    if (!pixels)
        return false;
    // Inverted start values let the first counted pixel set all four edges; maxX stays -1 when
    // none counts.
    int minX = width;
    int minY = height;
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Uint8 red = 0;
            Uint8 green = 0;
            Uint8 blue = 0;
            Uint8 alpha = 0;
            if (!SDL_ReadSurfacePixel(pixels.get(), x, y, &red, &green, &blue, &alpha) || alpha == 0)
                continue;
            if (ignoreBlack && red == 0 && green == 0 && blue == 0)
                continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return false;
    // The edges are inclusive, hence the + 1: columns 3 to 7 make a width of 5.
    bounds = {minX, minY, maxX - minX + 1, maxY - minY + 1};
    return true;
}

int EngineBase::saveImageToPng(const Image& image, int width, int height, std::vector<std::uint8_t>& buffer)
{
    // Emptied first because encodePngFromPixels leaves its output alone on failure; a failed save
    // thus cannot leave older bytes behind.
    buffer.clear();
    buffer.shrink_to_fit();
    if (!image || !isPixelCountWithinBudget(width, height))
        return -1;
    std::vector<std::uint8_t> pixels;
    const int count = saveImageToPixels(image, width, height, pixels);
    if (count < 0 || pixels.size() < std::size_t(width) * std::size_t(height) * 4) {
        logMessage("save PNG pixel read failed: %s\n", SDL_GetError());
        return -1;
    }
    return encodePngFromPixels(pixels.data(), width, height, buffer);
}

int EngineBase::saveImageToMem(const Image& image, int width, int height, std::vector<std::uint8_t>& buffer)
{
    if (!image || !canRender() || width <= 0 || height <= 0)
        return -1;
    bool targetWasSet = false;
    SurfaceHandle pixels = readImagePixels(image, width, height, false, &targetWasSet);
    if (!pixels) {
        // The message is for a failure after the target switch; an earlier one returns -1 without
        // it.
        if (targetWasSet)
            logMessage("reading pixels error\n");
        return -1;
    }
    return encodeBmpFromSurface(pixels.get(), buffer);
}

int EngineBase::saveImageToMem(const Image& image, std::vector<std::uint8_t>& buffer)
{
    int width = 0;
    int height = 0;
    if (!getImageSize(image, width, height))
        return -1;
    return saveImageToMem(image, width, height, buffer);
}

// The BMP is complete in memory before the file is touched, so a failed read or encode writes
// nothing.
int EngineBase::saveImageToFile(const Image& image, int width, int height, const std::string& resourcePath)
{
    std::vector<std::uint8_t> bmp;
    const int length = saveImageToMem(image, width, height, bmp);
    if (length <= 0)
        return -1;
    // A failed write is a failed save: the caller must not believe the
    // picture is on disk.
    if (!File::writeFileChecked(resourcePath, bmp.data(), length))
        return -1;
    return length;
}

int EngineBase::saveImageToFile(const Image& image, const std::string& resourcePath)
{
    int width = 0;
    int height = 0;
    if (!getImageSize(image, width, height))
        return -1;
    return saveImageToFile(image, width, height, resourcePath);
}
