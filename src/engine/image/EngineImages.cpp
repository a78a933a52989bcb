// Decoding encoded pictures into images, images from surfaces and pixel
// buffers, render-target images, and the images the engine generates itself.
#include "engine/core/EngineBase.h"

#include "GeneratedImages.h"
#include "ImageBudget.h"
#include "ImageDecoding.h"
#include "ImageLimits.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"

#include <climits>
#include <cstring>

namespace {

// A packed, non-FourCC format of 4 bytes a pixel can be uploaded unchanged.
bool isUploadableAsIs(SDL_PixelFormat format)
{
    const auto value = static_cast<std::uint32_t>(format);
    return value != 0 && (value >> 28) == 1 && (value & 0xFFu) == 4;
}

// Whether every one of `count` ARGB8888 words has alpha 255.
bool allOpaque(const std::uint32_t* pixels, std::size_t count)
{
    std::uint32_t alpha = 0xFF000000u;
    for (std::size_t i = 0; i < count; ++i)
        alpha &= pixels[i];
    return alpha == 0xFF000000u;
}

// A texture that breaks the budget is destroyed at once (its handle's deleter).
Image keepWithinBudget(Image image)
{
    if (image && !isImageWithinBudget(image.get()))
        return {};
    return image;
}

// A texture of the surface's pixels drawn with `blendMode`; empty when there
// is no surface or the renderer refuses it.
Image textureOf(SDL_Renderer* renderer, SDL_Surface* surface, SDL_BlendMode blendMode)
{
    Image image = surface ? makeImage(SDL_CreateTextureFromSurface(renderer, surface)) : Image();
    if (image)
        SDL_SetTextureBlendMode(image.get(), blendMode);
    return image;
}

}  // namespace

Image EngineBase::loadImage(const std::string& resourcePath)
{
    FileBuffer bytes;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(resourcePath, bytes, size, std::int32_t(kMaxImageFileBytes)) || !bytes ||
        size <= 0) {
        logMessage("Image File Readed Error\n");
        return {};
    }
    SurfaceHandle surface = decodePicture(bytes.get(), std::size_t(size));
    bytes.reset();
    if (!surface) {
        logMessage("Image dimensions exceed runtime budget\n");
        return {};
    }
    // Uploaded as decoded, without a format conversion.
    Image image = makeImage(SDL_CreateTextureFromSurface(renderer_.load(), surface.get()));
    return keepWithinBudget(std::move(image));
}

SurfaceHandle EngineBase::loadSurfaceFromMem(const void* data, int length)
{
    if (length < 1)
        return {};
    return decodePicture(data, static_cast<std::size_t>(length));
}

Image EngineBase::loadImageFromMem(const void* data, int length)
{
    SurfaceHandle surface = loadSurfaceFromMem(data, length);
    return createImageFromSurface(surface.get());
}

Image EngineBase::createImageFromSurface(SDL_Surface* surface)
{
    if (!surface)
        return {};
    SurfaceHandle converted;
    SDL_Surface* upload = surface;
    if (!isUploadableAsIs(surface->format)) {
        converted = makeSurfaceHandle(SDL_ConvertSurface(surface, SDL_PIXELFORMAT_ABGR8888));
        if (!converted)
            return {};
        upload = converted.get();
    }
    return keepWithinBudget(makeImage(SDL_CreateTextureFromSurface(renderer_.load(), upload)));
}

Image EngineBase::createRenderTargetImage(int width, int height)
{
    if (!canRender())
        return {};
    if (width < 0)
        width = logicalWidth_.load();
    if (height < 0)
        height = logicalHeight_.load();
    return makeImage(
        SDL_CreateTexture(renderer_.load(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, width, height));
}

Image EngineBase::createMatchingRenderTargetImage(int width, int height)
{
    if (!canRender())
        return {};
    if (width < 0)
        width = logicalWidth_.load();
    if (height < 0)
        height = logicalHeight_.load();
    const SDL_Texture* target = getRenderTarget();
    if (!target)
        target = realScreen_.get();
    const SDL_PixelFormat format = target ? target->format : SDL_PIXELFORMAT_ARGB8888;
    return makeImage(SDL_CreateTexture(renderer_.load(), format, SDL_TEXTUREACCESS_TARGET, width, height));
}

Image EngineBase::createImageFromPixels(const std::uint32_t* pixels, int width, int height)
{
    if (!pixels || !isPixelCountWithinBudget(width, height))
        return {};
    Image image = makeImage(
        SDL_CreateTexture(renderer_.load(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height));
    if (!image)
        return {};
    // The pitch cannot overflow: a side within the budget times 4 fits an int.
    if (!SDL_UpdateTexture(image.get(), nullptr, pixels, width * 4)) {
        logMessage("SDL_UpdateTexture Error(image): %s", SDL_GetError());
        return {};
    }
    // Blending a pixel of alpha 255 leaves the source exactly (alpha too),
    // so an image without any see-through pixel is copied unblended: the
    // same picture, and the renderer takes its plain copy path.
    const bool opaque = allOpaque(pixels, std::size_t(width) * std::size_t(height));
    SDL_SetTextureBlendMode(image.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return image;
}

Image EngineBase::createImageFromPixelBuffer(int width, int height, const void* pixels, int byteCount)
{
    const bool valid = pixels && byteCount >= 0 && width > 0 && height > 0 && isPixelCountWithinBudget(width, height) &&
                       std::int64_t(width) * height * 4 <= INT_MAX && std::int64_t(byteCount) >= std::int64_t(width) * height * 4;
    if (!valid) {
        logMessage("save shot null\n");
        return {};
    }
    // The caller's bytes need not be aligned for 32-bit words.
    std::vector<std::uint32_t> words(std::size_t(width) * std::size_t(height));
    std::memcpy(words.data(), pixels, words.size() * 4);
    return createImageFromPixels(words.data(), width, height);
}

bool EngineBase::getImageSize(const Image& image, int& width, int& height) const
{
    if (!image)
        return false;
    float w = 0;
    float h = 0;
    if (!SDL_GetTextureSize(image.get(), &w, &h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

Image EngineBase::createMask(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    SDL_Renderer* renderer = renderer_.load();
    if (!canRender() || !renderer)
        return {};
    SurfaceHandle surface = makeSurfaceHandle(SDL_CreateSurface(1, 1, SDL_PIXELFORMAT_ARGB8888));
    if (!surface || !SDL_WriteSurfacePixel(surface.get(), 0, 0, red, green, blue, 255))
        return {};
    Image mask = textureOf(renderer, surface.get(), SDL_BLENDMODE_BLEND);
    if (mask)
        SDL_SetTextureAlphaMod(mask.get(), alpha);
    return mask;
}

Image EngineBase::createLightSpotImage()
{
    return textureOf(renderer_.load(), makeLightSpotSurface().get(), SDL_BLENDMODE_ADD);
}

Image EngineBase::createStreakImage()
{
    return textureOf(renderer_.load(), makeStreakSurface().get(), SDL_BLENDMODE_BLEND);
}

Image EngineBase::createFlakeImage()
{
    Image image = textureOf(renderer_.load(), makeFlakeSurface().get(), SDL_BLENDMODE_BLEND);
    if (image)
        SDL_SetTextureAlphaMod(image.get(), 176);
    return image;
}

void EngineBase::loadLogoImage()
{
    Image logo = loadImage("engine\\config\\logo.png");
    if (!logo)
        logo = loadImage("config\\logo.png");
    images_.logo = std::move(logo);
}
