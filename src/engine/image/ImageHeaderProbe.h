#pragma once

#include <cstddef>
#include <cstdint>

// Identifies an encoded picture and its size from its header alone, before
// any decoder sees it. Loaders build their pixel budget on this answer, so it
// reads only inside the given bytes and never trusts a length field without
// checking it against them.

// The picture kinds the engine decodes; the numbers are part of the probe's
// contract with its callers.
enum ImageKind : int {
    ImageKindNone = 0,
    ImageKindPng = 1,
    ImageKindBmp = 2,
    ImageKindGif = 3,
    ImageKindJpeg = 4,
    ImageKindQoi = 5,
    ImageKindWebp = 6,
    ImageKindTga = 7,
};

struct ImageProbeResult {
    std::uint64_t width = 0;   // 0 when not found
    std::uint64_t height = 0;  // 0 when not found
    int kind = ImageKindNone;
};

enum class ImageProbeStatus : int {
    NotRecognised = 0,  // no known signature, or too short to tell
    Recognised = 1,     // size and kind filled
    Malformed = 2,      // a known format, but malformed or truncated
};

// Fills `result` (zeroed first). No data or a length of 0 gives Malformed.
ImageProbeStatus probeImageHeader(const std::uint8_t* data, std::size_t length, ImageProbeResult& result);

// True when the probe recognised a picture with a non-zero size of at most
// `maxPixels` pixels: the gate every picture passes before it is decoded.
bool isProbedPictureWithinBudget(ImageProbeStatus status, const ImageProbeResult& result, std::uint64_t maxPixels);
