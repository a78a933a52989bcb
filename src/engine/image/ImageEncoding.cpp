/*
 * Encodes ARGB pixels as PNG into a growing memory stream, or a surface as BMP into a fixed
 * scratch buffer. Both take the length from the stream position after writing, check it, and copy
 * the bytes to the caller's vector last, so a failed encode leaves that vector alone.
 */
#include "engine/image/ImageEncoding.h"

#include "ImageHandle.h"
#include "engine/image/ImageLimits.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3_image/SDL_image.h>

#include <climits>
#include <cstring>
#include <new>

namespace {

// Closes the stream whichever way the encoder leaves.
struct StreamCloser {
    void operator()(SDL_IOStream* stream) const { SDL_CloseIO(stream); }
};
using StreamHandle = std::unique_ptr<SDL_IOStream, StreamCloser>;

}  // namespace

int encodePngFromPixels(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& out)
{
    // The width limit keeps the row pitch, width * 4, within int.
    if (!pixels || width < 1 || height < 1 || width > INT_MAX / 4)
        return -1;
    // A view over the caller's pixels: nothing is copied before encoding.
    SurfaceHandle view = makeSurfaceHandle(
        SDL_CreateSurfaceFrom(width, height, SDL_PIXELFORMAT_ARGB8888, const_cast<std::uint8_t*>(pixels), width * 4));
    StreamHandle stream(SDL_IOFromDynamicMem());
    if (!view || !stream || !IMG_SavePNG_IO(view.get(), stream.get(), false))
        return -1;
    view.reset();
    const Sint64 length = SDL_TellIO(stream.get());
    if (length < 1 || std::uint64_t(length) > kMaxImageFileBytes)
        return -1;
    // The memory belongs to the stream and goes with it, so it is copied out while the stream is
    // open.
    const auto* encoded = static_cast<const std::uint8_t*>(
        SDL_GetPointerProperty(SDL_GetIOProperties(stream.get()), SDL_PROP_IOSTREAM_DYNAMIC_MEMORY_POINTER, nullptr));
    if (!encoded)
        return -1;
    try {
        out.assign(encoded, encoded + length);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<int>(length);
}

int encodeBmpFromSurface(SDL_Surface* surface, std::vector<std::uint8_t>& out)
{
    if (!surface || surface->w < 1 || surface->h < 1)
        return -1;
    // Four bytes a pixel plus 256 spare for headers: 100 x 50 gives 20256. The cap below keeps the
    // final cast to int valid.
    const std::uint64_t scratchSize = std::uint64_t(surface->w) * std::uint64_t(surface->h) * 4 + 256;
    if (scratchSize > INT_MAX)
        return -1;
    std::vector<std::uint8_t> scratch;
    try {
        scratch.assign(std::size_t(scratchSize), 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    Sint64 length = -1;
    {
        // Writes straight into scratch, so scratch must not be resized while the stream lives; the
        // block closes the stream before the bytes are copied.
        StreamHandle stream(SDL_IOFromMem(scratch.data(), scratch.size()));
        if (!stream || SDL_SeekIO(stream.get(), 0, SDL_IO_SEEK_SET) < 0 ||
            !SDL_SaveBMP_IO(surface, stream.get(), false)) {
            return -1;
        }
        // Where the writer stopped: the end of the stream would be the end
        // of the scratch buffer, not of the picture.
        length = SDL_TellIO(stream.get());
    }
    if (length < 1 || std::uint64_t(length) > scratchSize)
        return -1;
    try {
        out.assign(scratch.begin(), scratch.begin() + length);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<int>(length);
}
