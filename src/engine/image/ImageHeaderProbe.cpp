/*
 * Finds the kind and pixel size of an encoded picture from its bytes, without decoding pixels.
 * probeImageHeader clears the result, picks one format probe by signature and hands it the whole
 * buffer; TGA, which has no signature, is tried last. Each probe checks lengths before it reads,
 * and fills the result through recognised only at its very end, so on failure the size stays 0 and
 * the kind ImageKindNone. Zero sizes can still come back as Recognised for some formats;
 * isProbedPictureWithinBudget turns those away, so callers need both steps before decoding.
 */
#include "engine/image/ImageHeaderProbe.h"

#include <algorithm>
#include <cstring>

namespace {

// Bounds-checked little and big endian reads: every caller has checked that
// the bytes exist, these helpers only spell the byte order.
std::uint32_t readBe32(const std::uint8_t* p)
{
    // Each byte is widened to 32 unsigned bits before the shift; a plain byte would promote to
    // signed int, and 0x80 shifted by 24 does not fit there. Bytes 00 00 01 00 give 256.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t readLe32(const std::uint8_t* p)
{
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

std::uint32_t readLe24(const std::uint8_t* p)
{
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

std::uint16_t readLe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint16_t readBe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The length test comes first, so memcmp never reads past short data; such data simply does not
// match.
bool startsWith(const std::uint8_t* data, std::size_t length, const char* signature, std::size_t signatureLength)
{
    return length >= signatureLength && std::memcmp(data, signature, signatureLength) == 0;
}

// The one place that fills the result. It does not test for zero sides, which PNG, QOI, JPEG,
// lossy WebP and the old BMP header can deliver.
ImageProbeStatus recognised(ImageProbeResult& result, int kind, std::uint64_t width, std::uint64_t height)
{
    result.kind = kind;
    result.width = width;
    result.height = height;
    return ImageProbeStatus::Recognised;
}

// The 24 bytes are the 8-byte signature, the chunk length and type, then width and height. IHDR
// must be the first chunk and is always 13 bytes long; its checksum is not verified.
ImageProbeStatus probePng(const std::uint8_t* data, std::size_t length, ImageProbeResult& result)
{
    if (length < 24 || readBe32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        return ImageProbeStatus::Malformed;
    }
    return recognised(result, ImageKindPng, readBe32(data + 16), readBe32(data + 20));
}

ImageProbeStatus probeBmp(const std::uint8_t* data, std::size_t length, ImageProbeResult& result)
{
    // 26 bytes cover the furthest read below, the 32-bit height at offset 22, whichever header
    // variant follows.
    if (length < 26) {
        return ImageProbeStatus::Malformed;
    }
    const std::uint32_t headerSize = readLe32(data + 14);
    // The 12-byte header stores 16-bit sides; headers of 40 bytes and more store signed 32-bit
    // ones. Sizes from 13 to 39 are refused below, as are sizes under 12.
    if (headerSize == 12) {
        return recognised(result, ImageKindBmp, readLe16(data + 18), readLe16(data + 20));
    }
    if (headerSize < 40) {
        return ImageProbeStatus::Malformed;
    }
    const auto width = static_cast<std::int32_t>(readLe32(data + 18));
    const auto height = static_cast<std::int32_t>(readLe32(data + 22));
    // INT32_MIN has no positive 32-bit counterpart. Other negative heights are negated in 64 bits
    // below, so -480 becomes 480 rows.
    if (width < 1 || height == 0 || height == INT32_MIN) {
        return ImageProbeStatus::Malformed;
    }
    // A negative height marks a picture stored top-down.
    const std::int64_t rows = height < 0 ? -std::int64_t{height} : height;
    return recognised(result, ImageKindBmp, static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(rows));
}

// Skips a chain of GIF data sub-blocks starting at `pos`; false when the chain
// runs past the data before its terminating empty block.
bool skipGifSubBlocks(const std::uint8_t* data, std::size_t length, std::size_t& pos)
{
    // Each block is a count byte followed by that many bytes. For 03 a b c 00, pos moves on by 5
    // and ends just after the empty block. As pos never passes length here, the subtraction below
    // cannot wrap.
    while (true) {
        if (pos >= length) {
            return false;
        }
        const std::size_t blockSize = data[pos];
        ++pos;
        if (blockSize == 0) {
            return true;
        }
        if (blockSize > length - pos) {
            return false;
        }
        pos += blockSize;
    }
}

std::size_t gifColourTableBytes(std::uint8_t flags)
{
    // Bit 7 says whether a table is present, and the low three bits n give 2^(n+1) colours of 3
    // bytes: n = 0 gives 6 bytes, n = 7 gives 768.
    return (flags & 0x80) != 0 ? std::size_t{3} << ((flags & 7) + 1) : 0;
}

// Walks the whole block structure instead of stopping at the screen size, because a later frame
// can enlarge the canvas. Success needs at least one frame and the closing ';', so a truncated
// file is Malformed even if its first frames are complete.
ImageProbeStatus probeGif(const std::uint8_t* data, std::size_t length, ImageProbeResult& result)
{
    // The 13 bytes of signature and screen descriptor must exist, or length - 13 below would wrap
    // to a huge number.
    if (length <= 12) {
        return ImageProbeStatus::Malformed;
    }
    std::uint64_t width = readLe16(data + 6);
    std::uint64_t height = readLe16(data + 8);
    const std::size_t globalTable = gifColourTableBytes(data[10]);
    if (width == 0 || height == 0 || globalTable > length - 13) {
        return ImageProbeStatus::Malformed;
    }
    std::size_t pos = 13 + globalTable;
    bool sawImage = false;
    while (pos < length) {
        const std::uint8_t introducer = data[pos];
        if (introducer == ';') {
            if (!sawImage) {
                return ImageProbeStatus::Malformed;
            }
            return recognised(result, ImageKindGif, width, height);
        }
        if (introducer == '!') {
            pos += 2;  // introducer and label
            // Stepping over two bytes can land one past the end, so pos is tested before the
            // sub-blocks are read.
            if (pos > length || !skipGifSubBlocks(data, length, pos)) {
                return ImageProbeStatus::Malformed;
            }
            continue;
        }
        // The frame descriptor takes 10 bytes including its ',' introducer; this check also keeps
        // length - pos from wrapping after the step of 10 below.
        if (introducer != ',' || length - pos < 10) {
            return ImageProbeStatus::Malformed;
        }
        const std::uint8_t* descriptor = data + pos;
        const std::uint16_t left = readLe16(descriptor + 1);
        const std::uint16_t top = readLe16(descriptor + 3);
        const std::uint16_t imageWidth = readLe16(descriptor + 5);
        const std::uint16_t imageHeight = readLe16(descriptor + 7);
        if (imageWidth == 0 || imageHeight == 0) {
            return ImageProbeStatus::Malformed;
        }
        // A frame may stick out of the logical screen; the decoder's canvas
        // must hold it, so the size grows to cover it.
        width = std::max<std::uint64_t>(width, std::uint64_t{left} + imageWidth);
        // A frame at top 90 with 20 rows on a screen 100 high raises the height to 110; a frame
        // that fits changes nothing.
        height = std::max<std::uint64_t>(height, std::uint64_t{top} + imageHeight);
        const std::size_t localTable = gifColourTableBytes(descriptor[9]);
        pos += 10;
        if (localTable > length - pos) {
            return ImageProbeStatus::Malformed;
        }
        pos += localTable;
        if (pos >= length) {  // the LZW minimum code size byte
            return ImageProbeStatus::Malformed;
        }
        ++pos;
        if (!skipGifSubBlocks(data, length, pos)) {
            return ImageProbeStatus::Malformed;
        }
        sawImage = true;
    }
    // The data ended exactly on a block boundary but without the closing ';'.
    return ImageProbeStatus::Malformed;
}

ImageProbeStatus probeQoi(const std::uint8_t* data, std::size_t length, ImageProbeResult& result)
{
    if (length < 14) {
        return ImageProbeStatus::Malformed;
    }
    return recognised(result, ImageKindQoi, readBe32(data + 4), readBe32(data + 8));
}

ImageProbeStatus probeWebp(const std::uint8_t* data, std::size_t length, ImageProbeResult& result)
{
    // The size at offset 4 counts from byte 8, and the first chunk's size at 16 counts from byte
    // 20. Testing length < 20 first keeps both subtractions from wrapping. Only this first chunk
    // is examined.
    if (length < 20 || readLe32(data + 4) > length - 8 || readLe32(data + 16) > length - 20) {
        return ImageProbeStatus::Malformed;
    }
    const std::uint8_t* chunk = data + 12;
    const std::uint32_t chunkSize = readLe32(data + 16);
    // The extended header holds each side minus one in 24 bits, so stored 799 means 800 and a side
    // is never 0. Reading the height at 27 to 29 needs 30 bytes.
    if (std::memcmp(chunk, "VP8X", 4) == 0 && chunkSize > 9 && length > 29) {
        return recognised(result, ImageKindWebp, 1 + std::uint64_t{readLe24(data + 24)},
                          1 + std::uint64_t{readLe24(data + 27)});
    }
    // The lossless header packs two 14-bit sides, each minus one, after its 0x2F byte. The height
    // takes the top 2 bits of byte 22, all 8 of byte 23 and the low 4 of byte 24.
    if (std::memcmp(chunk, "VP8L", 4) == 0 && chunkSize > 4 && length > 24 && data[20] == 0x2F) {
        const std::uint64_t width = 1 + (readLe16(data + 21) & 0x3FFFu);
        const std::uint64_t height = 1 + ((data[22] >> 6) | (std::uint32_t{data[23]} << 2) |
                                          (std::uint32_t{data[24] & 15u} << 10));
        return recognised(result, ImageKindWebp, width, height);
    }
    // The lossy form has a 3-byte frame tag, then the start code 9D 01 2A. Sides are stored as
    // they are, not minus one; the mask drops the two scaling bits above the 14-bit size.
    if (std::memcmp(chunk, "VP8 ", 4) == 0 && chunkSize > 9 && length > 29 && data[23] == 0x9D &&
        data[24] == 0x01 && data[25] == 0x2A) {
        return recognised(result, ImageKindWebp, readLe16(data + 26) & 0x3FFFu, readLe16(data + 28) & 0x3FFFu);
    }
    return ImageProbeStatus::Malformed;
}

bool isJpegStartOfFrame(std::uint8_t marker)
{
    // C4, C8 and CC lie inside the range but do not start a frame: C4 defines Huffman tables, C8
    // is reserved and CC sets arithmetic coding conditions.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Hops from segment to segment until a frame header gives the size. Each pass moves pos forward,
// so the loop ends at a frame header or with Malformed.
ImageProbeStatus probeJpeg(const std::uint8_t* data, std::size_t length, ImageProbeResult& result)
{
    std::size_t pos = 2;
    while (true) {
        // Every marker is introduced by at least one 0xFF; extra 0xFF bytes are fill.
        if (pos >= length || data[pos] != 0xFF) {
            return ImageProbeStatus::Malformed;
        }
        while (pos < length && data[pos] == 0xFF) {
            ++pos;
        }
        if (pos >= length) {
            return ImageProbeStatus::Malformed;
        }
        const std::uint8_t marker = data[pos];
        ++pos;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            continue;  // stand-alone markers carry no length
        }
        if (marker == 0x00 || marker == 0xD9 || marker == 0xDA) {
            return ImageProbeStatus::Malformed;  // image data or end before any frame header
        }
        if (length - pos < 2) {
            return ImageProbeStatus::Malformed;
        }
        const std::size_t segmentLength = readBe16(data + pos);
        // The stored length includes its own two bytes, so less than 2 is impossible and a segment
        // of 16 moves pos by exactly 16 to the next marker.
        if (segmentLength < 2 || segmentLength > length - pos) {
            return ImageProbeStatus::Malformed;
        }
        if (isJpegStartOfFrame(marker)) {
            // Seven bytes hold the length, the sample precision, the height and the width; the
            // height comes first, hence offset 5 for the width.
            if (segmentLength < 7) {
                return ImageProbeStatus::Malformed;
            }
            return recognised(result, ImageKindJpeg, readBe16(data + pos + 5), readBe16(data + pos + 3));
        }
        pos += segmentLength;
    }
}

bool isTgaPixelDepth(std::uint8_t bits)
{
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// The caller guarantees the 18 header bytes. With no signature to go by, an implausible map or
// image type means NotRecognised, while contradictions after that point mean Malformed.
ImageProbeStatus probeTga(const std::uint8_t* data, std::size_t length, ImageProbeResult& result)
{
    const std::uint8_t colourMapType = data[1];
    // Types 9, 10 and 11 become 1, 2 and 3: colour-mapped, true colour and grey.
    const auto imageType = static_cast<std::uint8_t>(data[2] & ~8u);  // bit 3 only marks run-length data
    if (colourMapType > 1 || imageType < 1 || imageType > 3) {
        return ImageProbeStatus::NotRecognised;
    }
    const std::uint16_t mapEntries = readLe16(data + 5);
    const std::uint8_t mapEntryBits = data[7];
    const std::uint8_t pixelBits = data[16];
    const bool hasColourMap = colourMapType == 1;
    bool depthOk = false;
    if (imageType == 1) {
        depthOk = hasColourMap && mapEntries >= 1 && mapEntries <= 256 && pixelBits == 8;
    } else if (imageType == 2) {
        depthOk = isTgaPixelDepth(pixelBits);
    } else {
        depthOk = pixelBits == 8;
    }
    if (!depthOk || (hasColourMap && !isTgaPixelDepth(mapEntryBits))) {
        return ImageProbeStatus::Malformed;
    }
    // Entry widths round up to whole bytes, so 15 bits take 2. A map is skipped even when the
    // image type does not use it; 256 entries of 24 bits move the pixel data by 768 bytes.
    const std::uint64_t mapBytes = hasColourMap ? std::uint64_t{mapEntries} * ((mapEntryBits + 7u) / 8u) : 0;
    const std::uint64_t dataStart = 18 + std::uint64_t{data[0]} + mapBytes;
    const std::uint16_t width = readLe16(data + 12);
    const std::uint16_t height = readLe16(data + 14);
    if (dataStart >= length || width == 0 || height == 0) {
        return ImageProbeStatus::Malformed;
    }
    const bool runLength = (data[2] & 8u) != 0;
    // Computed in 64 bits, since 65535 x 65535 x 4 overflows 32. Run-length data has no size known
    // in advance, so for it only the presence of at least one data byte has been checked.
    const std::uint64_t pixelBytes = std::uint64_t{width} * height * ((pixelBits + 7u) / 8u);
    if (!runLength && length - dataStart < pixelBytes) {
        return ImageProbeStatus::Malformed;
    }
    return recognised(result, ImageKindTga, width, height);
}

}  // namespace

ImageProbeStatus probeImageHeader(const std::uint8_t* data, std::size_t length, ImageProbeResult& result)
{
    result = ImageProbeResult{};
    if (data == nullptr || length == 0) {
        return ImageProbeStatus::Malformed;
    }
    if (startsWith(data, length, "\x89PNG\r\n\x1a\n", 8)) {
        return probePng(data, length, result);
    }
    if (startsWith(data, length, "BM", 2)) {
        return probeBmp(data, length, result);
    }
    if (startsWith(data, length, "GIF87a", 6) || startsWith(data, length, "GIF89a", 6)) {
        return probeGif(data, length, result);
    }
    if (startsWith(data, length, "qoif", 4)) {
        return probeQoi(data, length, result);
    }
    // RIFF also wraps other content, so the form type at offset 8 must match too; the 12 bytes are
    // required before it is read.
    if (length >= 12 && startsWith(data, length, "RIFF", 4) && std::memcmp(data + 8, "WEBP", 4) == 0) {
        return probeWebp(data, length, result);
    }
    if (startsWith(data, length, "\xFF\xD8", 2)) {
        return probeJpeg(data, length, result);
    }
    // Reached only when no signature matched, because a TGA header is just a loose set of
    // plausible field values.
    if (length >= 18) {
        return probeTga(data, length, result);
    }
    return ImageProbeStatus::NotRecognised;
}

// The zero tests must precede the division by width. With maxPixels 67108864 and a width of 10000,
// the quotient is 6710, so 6710 rows pass and 6711 do not.
bool isProbedPictureWithinBudget(ImageProbeStatus status, const ImageProbeResult& result, std::uint64_t maxPixels)
{
    if (status != ImageProbeStatus::Recognised || result.kind == ImageKindNone || result.width == 0 ||
        result.height == 0) {
        return false;
    }
    // Divide rather than multiply: the probe reports up to 32-bit sides.
    return result.width <= maxPixels && result.height <= maxPixels / result.width;
}
