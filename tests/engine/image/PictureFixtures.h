#pragma once

#include <cstdint>
#include <vector>

// Encoders for small pictures of every kind the engine reads, so that tests
// can build real files instead of shipping binary samples. Pixels are
// ARGB8888 words (alpha in the top byte), rows from the top.
namespace PictureFixtures {

using Bytes = std::vector<std::uint8_t>;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// A picture whose pixels differ from one another, with varying alpha.
Picture makeGradient(int width, int height);
// The same picture with every pixel fully opaque, for formats and paths that
// drop or premultiply alpha.
Picture makeOpaqueGradient(int width, int height);

Bytes encodePng(const Picture& picture);   // through SDL_image
Bytes encodeJpeg(const Picture& picture);  // through SDL_image
Bytes encodeBmp(const Picture& picture);   // through SDL
Bytes encodeQoi(const Picture& picture);
Bytes encodeTga(const Picture& picture);   // 32-bit, uncompressed, top-down
// A one-colour picture (palette entry 0 everywhere), with an image descriptor
// placed at (left, top) inside a logical screen of the given size.
Bytes encodeGif(int screenWidth, int screenHeight, int left, int top, int width, int height);
// A one-colour lossless picture.
Bytes encodeWebpLossless(int width, int height);

// Decodes with SDL_image and returns {width, height}, or {-1, -1}. `type`
// names the format for SDL_image where it has no signature to go by (TGA).
struct DecodedSize {
    int width = -1;
    int height = -1;
};
DecodedSize decodedSize(const Bytes& bytes, const char* type = nullptr);

// Decodes with SDL_image into ARGB8888 words; empty when it fails.
Picture decodeToArgb(const Bytes& bytes, const char* type = nullptr);

}  // namespace PictureFixtures
