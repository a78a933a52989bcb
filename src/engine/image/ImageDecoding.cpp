/*
 * Turns encoded bytes into a surface in stages: length check, header probe, budget check, one
 * decoder chosen by the probed kind, then a budget check on the decoded size. A failure at any
 * stage ends in an empty handle.
 */
#include "engine/image/ImageDecoding.h"

#include "engine/image/ImageBudget.h"
#include "engine/image/ImageHeaderProbe.h"
#include "engine/image/ImageLimits.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3_image/SDL_image.h>

namespace {

// The decoder of the probed kind; never SDL_image's own format guess.
SDL_Surface* decodeAs(int kind, SDL_IOStream* stream)
{
    switch (kind) {
    case ImageKindPng: return IMG_LoadPNG_IO(stream);
    case ImageKindBmp: return IMG_LoadBMP_IO(stream);
    case ImageKindGif: return IMG_LoadGIF_IO(stream);
    case ImageKindJpeg: return IMG_LoadJPG_IO(stream);
    case ImageKindQoi: return IMG_LoadQOI_IO(stream);
    case ImageKindWebp: return IMG_LoadWEBP_IO(stream);
    case ImageKindTga: return IMG_LoadTGA_IO(stream);
    default: return nullptr;
    }
}

}  // namespace

SurfaceHandle decodePicture(const void* data, std::size_t length)
{
    if (!data || length < 1 || length > kMaxImageFileBytes)
        return {};

    ImageProbeResult probe;
    const ImageProbeStatus status = probeImageHeader(static_cast<const std::uint8_t*>(data), length, probe);
    if (!isProbedPictureWithinBudget(status, probe, kMaxImagePixels))
        return {};

    // The stream reads the caller's buffer in place, so data must stay valid until SDL_CloseIO.
    SDL_IOStream* stream = SDL_IOFromConstMem(data, length);
    if (!stream)
        return {};
    SurfaceHandle surface = makeSurfaceHandle(decodeAs(probe.kind, stream));
    // The decoders leave the stream open, so it is closed here on success and failure alike.
    SDL_CloseIO(stream);

    // The decoded size may differ from what the header announced.
    if (!surface || !isPixelCountWithinBudget(surface->w, surface->h))
        return {};
    return surface;
}
