/*
 * Builds small pictures, turns them into complete image files held in memory, and decodes such
 * files back into pixels. PNG, JPEG and BMP go through one path: the pixels are copied into an SDL
 * surface, saved into a memory stream and read out as bytes. QOI, TGA, GIF and WebP are written
 * byte by byte, the last two with a shared bit packer. Decoding converts whatever SDL_image loads
 * to the same ARGB words the encoders take, so results can be compared directly. When a surface, a
 * save or a load fails, the caller gets an empty result.
 */
#include "PictureFixtures.h"

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <memory>

namespace PictureFixtures {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_DestroySurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Expects at least width * height words in `pixels`; the loop does not check the vector's size.
SurfacePtr surfaceOf(const Picture& picture)
{
    SurfacePtr surface(SDL_CreateSurface(picture.width, picture.height, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        return nullptr;
    }
    for (int y = 0; y < picture.height; ++y) {
        // The pitch counts bytes and may exceed width * 4 because of row padding, so the offset is
        // added to a byte pointer before the cast to words.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < picture.width; ++x) {
            row[x] = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
        }
    }
    return surface;
}

// Runs `save` into a growable memory stream and returns what it wrote.
template <typename Save>
Bytes saveToMemory(const Picture& picture, Save save)
{
    SurfacePtr surface = surfaceOf(picture);
    SDL_IOStream* stream = SDL_IOFromDynamicMem();
    if (!surface || stream == nullptr) {
        return {};
    }
    Bytes bytes;
    // The callback must leave the stream open, since it is still measured and read below.
    if (save(surface.get(), stream)) {
        // After a save the stream position marks the end of the file, so it serves as the length.
        const Sint64 size = SDL_TellIO(stream);
        bytes.resize(static_cast<std::size_t>(size));
        // Without the rewind the read would start behind the last byte and return nothing.
        SDL_SeekIO(stream, 0, SDL_IO_SEEK_SET);
        SDL_ReadIO(stream, bytes.data(), bytes.size());
    }
    SDL_CloseIO(stream);
    return bytes;
}

// Most significant byte first, as QOI's header needs: 258 becomes 0, 0, 1, 2.
void putBe32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Least significant byte first: 300 (0x012C) becomes 0x2C, 0x01. Bits above the sixteenth are
// dropped.
void putLe16(Bytes& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Least-significant-bit-first packing, as GIF's LZW data and WebP use.
class BitWriter {
public:
    // Bits fill each byte from the bottom and run on into the next. put(4, 3), put(0, 3), put(4,
    // 3) gives 0x04, 0x01: the last set bit is the ninth written. `bits` may be at most 32, the
    // width of `value`.
    void put(std::uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i) {
            if (used_ == 0) {
                bytes_.push_back(0);
            }
            bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (((value >> i) & 1u) << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
    // Bits taken in the last byte, 0 to 7; 0 means the next bit starts a new byte.
    int used_ = 0;
};

}  // namespace

Picture makeGradient(int width, int height)
{
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha climbs from 64 in the first column to 255 in the last; with width 5, column 2
            // gets 64 + 382 / 4 = 159. The divisor falls back to 1 so that a one-pixel width does
            // not divide by zero.
            const std::uint32_t alpha = static_cast<std::uint32_t>(64 + (x * 191) / (width > 1 ? width - 1 : 1));
            picture.pixels.push_back(alpha << 24 | static_cast<std::uint32_t>((x * 7) & 255) << 16 |
                                     static_cast<std::uint32_t>((y * 13) & 255) << 8 |
                                     static_cast<std::uint32_t>((x + y) & 255));
        }
    }
    return picture;
}

Picture makeOpaqueGradient(int width, int height)
{
    Picture picture = makeGradient(width, height);
    for (std::uint32_t& pixel : picture.pixels)
        pixel |= 0xFF000000u;
    return picture;
}

Bytes encodePng(const Picture& picture)
{
    return saveToMemory(picture, [](SDL_Surface* s, SDL_IOStream* io) { return IMG_SavePNG_IO(s, io, false); });
}

Bytes encodeJpeg(const Picture& picture)
{
    // Quality 90 is lossy and JPEG stores no alpha, so decoded pixels can differ from the source.
    return saveToMemory(picture, [](SDL_Surface* s, SDL_IOStream* io) { return IMG_SaveJPG_IO(s, io, false, 90); });
}

Bytes encodeBmp(const Picture& picture)
{
    return saveToMemory(picture, [](SDL_Surface* s, SDL_IOStream* io) { return SDL_SaveBMP_IO(s, io, false); });
}

// The size is fixed by the pixel count: 14 header bytes, 5 per pixel and 8 for the end marker, so
// 42 bytes for 2x2.
Bytes encodeQoi(const Picture& picture)
{
    Bytes out{'q', 'o', 'i', 'f'};
    putBe32(out, static_cast<std::uint32_t>(picture.width));
    putBe32(out, static_cast<std::uint32_t>(picture.height));
    out.push_back(4);  // RGBA
    out.push_back(0);  // sRGB
    for (std::uint32_t pixel : picture.pixels) {
        out.push_back(0xFF);  // a literal RGBA pixel each time: valid, if not small
        out.push_back(static_cast<std::uint8_t>(pixel >> 16));
        out.push_back(static_cast<std::uint8_t>(pixel >> 8));
        out.push_back(static_cast<std::uint8_t>(pixel));
        out.push_back(static_cast<std::uint8_t>(pixel >> 24));
    }
    out.insert(out.end(), {0, 0, 0, 0, 0, 0, 0, 1});
    return out;
}

Bytes encodeTga(const Picture& picture)
{
    Bytes out(18, 0);
    out[2] = 2;  // true colour, uncompressed
    out[12] = static_cast<std::uint8_t>(picture.width);
    out[13] = static_cast<std::uint8_t>(picture.width >> 8);
    out[14] = static_cast<std::uint8_t>(picture.height);
    out[15] = static_cast<std::uint8_t>(picture.height >> 8);
    out[16] = 32;
    // The 0x20 bit says the first stored row is the top one; without it the picture would decode
    // upside down.
    out[17] = 0x28;  // 8 alpha bits, rows from the top
    for (std::uint32_t pixel : picture.pixels) {
        for (int shift = 0; shift < 32; shift += 8) {
            out.push_back(static_cast<std::uint8_t>(pixel >> shift));  // B, G, R, A
        }
    }
    return out;
}

Bytes encodeGif(int screenWidth, int screenHeight, int left, int top, int width, int height)
{
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    putLe16(out, screenWidth);
    putLe16(out, screenHeight);
    out.insert(out.end(), {0x80, 0, 0});               // a two-entry global colour table
    out.insert(out.end(), {255, 0, 0, 0, 0, 255});     // red, blue
    out.insert(out.end(), {'!', 0xF9, 4, 0, 0, 0, 0, 0});  // a graphic control extension
    out.push_back(',');
    putLe16(out, left);
    putLe16(out, top);
    putLe16(out, width);
    putLe16(out, height);
    out.push_back(0);
    out.push_back(2);  // LZW minimum code size: clear = 4, end = 5, 3-bit codes
    // A clear code before every pixel keeps the code table (and width) fixed.
    BitWriter lzw;
    // Every pixel costs 6 bits and the end code 3, so 4x2 pixels take 51 bits, or 7 bytes.
    for (int i = 0; i < width * height; ++i) {
        lzw.put(4, 3);
        lzw.put(0, 3);
    }
    lzw.put(5, 3);
    const Bytes& data = lzw.bytes();
    // GIF data comes in blocks of at most 255 bytes, each led by its length: 600 bytes split into
    // 255, 255 and 90.
    for (std::size_t pos = 0; pos < data.size(); pos += 255) {
        const std::size_t block = std::min<std::size_t>(255, data.size() - pos);
        out.push_back(static_cast<std::uint8_t>(block));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
                   data.begin() + static_cast<std::ptrdiff_t>(pos + block));
    }
    // A zero length ends the image data.
    out.push_back(0);
    out.push_back(';');
    return out;
}

Bytes encodeWebpLossless(int width, int height)
{
    BitWriter bits;
    bits.put(0x2F, 8);
    // WebP stores each side minus one in 14 bits, so sides from 1 to 16384 fit.
    bits.put(static_cast<std::uint32_t>(width - 1), 14);
    bits.put(static_cast<std::uint32_t>(height - 1), 14);
    bits.put(1, 1);  // alpha used
    bits.put(0, 3);  // version
    bits.put(0, 1);  // no transform
    bits.put(0, 1);  // no colour cache
    bits.put(0, 1);  // no meta prefix codes
    // Five one-symbol prefix codes (green, red, blue, alpha, distance): every
    // pixel then costs zero bits.
    const std::uint32_t symbols[5] = {0x40, 0x80, 0xC0, 0xFF, 0};
    // Each code takes 11 bits. With the 43 bits before them that makes 98, or 13 bytes, whatever
    // the picture's size. Every pixel decodes to 0xFF8040C0.
    for (std::uint32_t symbol : symbols) {
        bits.put(1, 1);  // simple code
        bits.put(0, 1);  // one symbol
        bits.put(1, 1);  // 8-bit symbol
        bits.put(symbol, 8);
    }
    Bytes chunk = bits.bytes();
    // RIFF chunks start at even offsets, so the 13 bytes are padded to 14, while the size field
    // below still says 13.
    if (chunk.size() % 2 != 0) {
        chunk.push_back(0);
    }
    Bytes out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'};
    const auto chunkSize = static_cast<std::uint32_t>(bits.bytes().size());
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(chunkSize >> shift));
    }
    out.insert(out.end(), chunk.begin(), chunk.end());
    // Filled in last because it counts everything after the first 8 bytes: 34 - 8 = 26.
    const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(riffSize >> (8 * i));
    }
    return out;
}

DecodedSize decodedSize(const Bytes& bytes, const char* type)
{
    Picture picture = decodeToArgb(bytes, type);
    // A failed decode returns a default Picture, whose width is 0; the default DecodedSize then
    // reports -1, -1.
    if (picture.width == 0) {
        return {};
    }
    return {picture.width, picture.height};
}

Picture decodeToArgb(const Bytes& bytes, const char* type)
{
    SDL_IOStream* stream = SDL_IOFromConstMem(bytes.data(), bytes.size());
    // Passing true hands the stream over to SDL_image, which closes it on failure too.
    SurfacePtr decoded(type != nullptr ? IMG_LoadTyped_IO(stream, true, type) : IMG_Load_IO(stream, true));
    if (!decoded) {
        return {};
    }
    // The loaded surface may have another layout, such as 24-bit for JPEG, so it is converted
    // before its rows are read as words.
    SurfacePtr argb(SDL_ConvertSurface(decoded.get(), SDL_PIXELFORMAT_ARGB8888));
    if (!argb) {
        return {};
    }
    Picture picture{argb->w, argb->h, {}};
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        picture.pixels.insert(picture.pixels.end(), row, row + argb->w);
    }
    return picture;
}

}  // namespace PictureFixtures
