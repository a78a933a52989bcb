/*
 * Checks that a picture's kind and size are read correctly from its leading bytes, and that
 * damaged or unknown input is told apart. Small builders write headers byte by byte, mostly
 * without real pixel data, and headerCases() gathers them with the expected answers. That table is
 * used twice: for exact comparison, and again as seeds for the prefix and mutation test. Files
 * from real encoders are also probed and compared with the size a full decoder reports. The pixel
 * budget is tested apart from the probe, which reports a size even when it is too large.
 */
#include "engine/image/ImageHeaderProbe.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using PictureFixtures::Bytes;

// Takes ints so that character literals and values above 127 can share one list without narrowing
// errors; each is cut to its low byte.
Bytes bytesOf(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// Writes the low bytes of the value, lowest first: 320 in two bytes becomes 0x40, 0x01. The buffer
// grows with zeros if the field would pass its end, but is never shortened.
void putLe(Bytes& out, std::size_t at, std::uint32_t value, int size)
{
    if (out.size() < at + static_cast<std::size_t>(size)) {
        out.resize(at + static_cast<std::size_t>(size));
    }
    for (int i = 0; i < size; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The same growth rule with the highest byte first: 13 in four bytes becomes 0, 0, 0, 13.
void putBe(Bytes& out, std::size_t at, std::uint32_t value, int size)
{
    if (out.size() < at + static_cast<std::size_t>(size)) {
        out.resize(at + static_cast<std::size_t>(size));
    }
    for (int i = 0; i < size; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
    }
}

// Ends right after the height: 8 signature bytes, a 4-byte length, the chunk name and two 4-byte
// sizes make 24. The other IHDR fields and the checksum are absent, so the table also shows that
// the probe does not ask for them.
Bytes pngHeader(std::uint32_t width, std::uint32_t height)
{
    Bytes out = bytesOf({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    out.resize(24);
    putBe(out, 8, 13, 4);
    std::memcpy(out.data() + 12, "IHDR", 4);
    putBe(out, 16, width, 4);
    putBe(out, 20, height, 4);
    return out;
}

// Header size 12 stores width and height as 16-bit fields at 18 and 20; the other sizes use 32-bit
// fields at 18 and 22. The total of 26 bytes ends exactly after the 32-bit height.
Bytes bmpHeader(std::uint32_t headerSize, std::uint32_t width, std::uint32_t height)
{
    Bytes out(26, 0);
    out[0] = 'B';
    out[1] = 'M';
    putLe(out, 14, headerSize, 4);
    if (headerSize == 12) {
        putLe(out, 18, width, 2);
        putLe(out, 20, height, 2);
    } else {
        putLe(out, 18, width, 4);
        putLe(out, 22, height, 4);
    }
    return out;
}

Bytes webpHeader(const char* chunk, std::size_t length)
{
    Bytes out(length, 0);
    std::memcpy(out.data(), "RIFF", 4);
    // The RIFF size leaves out the 8 bytes up to and including itself, and the chunk size below
    // leaves out the first 20. For a length of 30 they are 22 and 10, so both end exactly at the
    // end of the buffer.
    putLe(out, 4, static_cast<std::uint32_t>(length - 8), 4);
    std::memcpy(out.data() + 8, "WEBP", 4);
    std::memcpy(out.data() + 12, chunk, 4);  // length is at least 20
    putLe(out, 16, static_cast<std::uint32_t>(length - 20), 4);
    return out;
}

// Adds only the start-of-image marker. Markers, segment lengths and any end marker must be spelt
// out by the caller, which is what lets the cases get them wrong.
Bytes jpegWith(std::initializer_list<int> segments)
{
    Bytes out = bytesOf({0xFF, 0xD8});
    Bytes rest = bytesOf(segments);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The format has no signature at its start, so these few fields are all a probe can judge by. The
// pixel bytes are zeros, and their number is not derived from the size: the caller chooses whether
// they suffice.
Bytes tgaHeader(int colourMapType, int imageType, int pixelBits, int width, int height, std::size_t pixelBytes)
{
    Bytes out(18, 0);
    out[1] = static_cast<std::uint8_t>(colourMapType);
    out[2] = static_cast<std::uint8_t>(imageType);
    putLe(out, 12, static_cast<std::uint32_t>(width), 2);
    putLe(out, 14, static_cast<std::uint32_t>(height), 2);
    out[16] = static_cast<std::uint8_t>(pixelBits);
    out.resize(18 + pixelBytes);
    return out;
}

// One row of the table. Rows that are not Recognised expect kind, width and height all to be zero,
// so a refused header must not leave a partial size behind.
struct ProbeCase {
    const char* name;
    Bytes bytes;
    ImageProbeStatus status;
    int kind;
    std::uint64_t width;
    std::uint64_t height;
};

std::vector<ProbeCase> headerCases()
{
    std::vector<ProbeCase> cases;
    const auto R = ImageProbeStatus::Recognised;
    const auto M = ImageProbeStatus::Malformed;
    const auto N = ImageProbeStatus::NotRecognised;

    cases.push_back({"png", pngHeader(640, 480), R, ImageKindPng, 640, 480});
    cases.push_back({"png 8193 square is still measured", pngHeader(8193, 8193), R, ImageKindPng, 8193, 8193});
    Bytes pngNotIhdr = pngHeader(1, 1);
    std::memcpy(pngNotIhdr.data() + 12, "IDAT", 4);
    cases.push_back({"png first chunk not IHDR", pngNotIhdr, M, 0, 0, 0});
    Bytes pngShort = pngHeader(1, 1);
    // Cuts off the last byte of the height.
    pngShort.resize(23);
    cases.push_back({"png of 23 bytes", pngShort, M, 0, 0, 0});
    Bytes pngBadLength = pngHeader(1, 1);
    putBe(pngBadLength, 8, 14, 4);
    cases.push_back({"png IHDR length not 13", pngBadLength, M, 0, 0, 0});

    cases.push_back({"bmp core header", bmpHeader(12, 300, 200), R, ImageKindBmp, 300, 200});
    cases.push_back({"bmp info header", bmpHeader(40, 300, 200), R, ImageKindBmp, 300, 200});
    // The height is stored as 0xFFFFFDA8, which read as signed is -600. A negative height means
    // rows run from top to bottom, and the size reported is its magnitude. A negative width has no
    // such meaning and is refused.
    cases.push_back({"bmp top-down", bmpHeader(40, 300, static_cast<std::uint32_t>(-600)), R, ImageKindBmp, 300,
                     600});
    cases.push_back({"bmp header size 20", bmpHeader(20, 3, 3), M, 0, 0, 0});
    cases.push_back({"bmp zero width", bmpHeader(40, 0, 3), M, 0, 0, 0});
    cases.push_back({"bmp negative width", bmpHeader(40, static_cast<std::uint32_t>(-3), 3), M, 0, 0, 0});
    cases.push_back({"bmp zero height", bmpHeader(40, 3, 0), M, 0, 0, 0});
    // This is the lowest signed 32-bit value, whose magnitude does not fit in the same type, so it
    // cannot be negated like -600.
    cases.push_back({"bmp minimum height", bmpHeader(40, 3, 0x80000000u), M, 0, 0, 0});
    Bytes bmpShort = bmpHeader(40, 3, 3);
    bmpShort.resize(25);
    cases.push_back({"bmp of 25 bytes", bmpShort, M, 0, 0, 0});

    cases.push_back({"gif", PictureFixtures::encodeGif(40, 30, 0, 0, 40, 30), R, ImageKindGif, 40, 30});
    // The frame starts at (5, 6) and measures 20 x 30, so it reaches 5 + 20 = 25 and 6 + 30 = 36.
    // The reported size must cover that, not just the 10 x 10 screen.
    cases.push_back({"gif frame beyond the screen", PictureFixtures::encodeGif(10, 10, 5, 6, 20, 30), R,
                     ImageKindGif, 25, 36});
    Bytes gifCut = PictureFixtures::encodeGif(4, 4, 0, 0, 4, 4);
    // The image itself is still there. Losing only the final byte must be enough for refusal, so
    // the probe has to follow the blocks to the trailer.
    gifCut.pop_back();
    cases.push_back({"gif cut before its trailer", gifCut, M, 0, 0, 0});
    Bytes gifNoImage = PictureFixtures::encodeGif(4, 4, 0, 0, 4, 4);
    // 13 bytes of header and screen fields plus a table of two 3-byte colours make 19; the
    // extension takes the next 8.
    gifNoImage.resize(19 + 8);  // header, colour table, extension
    gifNoImage.push_back(';');
    cases.push_back({"gif without an image", gifNoImage, M, 0, 0, 0});
    Bytes gifZeroScreen = PictureFixtures::encodeGif(0, 4, 0, 0, 4, 4);
    cases.push_back({"gif zero screen width", gifZeroScreen, M, 0, 0, 0});
    Bytes gifZeroFrame = PictureFixtures::encodeGif(4, 4, 0, 0, 0, 4);
    cases.push_back({"gif zero frame width", gifZeroFrame, M, 0, 0, 0});
    Bytes gifTableTooBig = PictureFixtures::encodeGif(4, 4, 0, 0, 4, 4);
    // The low three bits n give a table of 3 x 2^(n + 1) bytes: 7 gives 3 x 256 = 768, far more
    // than this small file holds.
    gifTableTooBig[10] = 0x87;  // 768 bytes of colour table
    cases.push_back({"gif colour table past the end", gifTableTooBig, M, 0, 0, 0});
    Bytes gifStray = PictureFixtures::encodeGif(4, 4, 0, 0, 4, 4);
    // Offset 19 is the first byte after the colour table, where an extension, an image or the
    // trailer must begin.
    gifStray[19] = 'x';
    cases.push_back({"gif unknown block", gifStray, M, 0, 0, 0});
    cases.push_back({"gif of 12 bytes", bytesOf({'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0, 0}), M, 0, 0, 0});

    Bytes qoi = bytesOf({'q', 'o', 'i', 'f'});
    // 70000 needs more than 16 bits, so a probe that read only half of the field would report
    // another width.
    putBe(qoi, 4, 70000, 4);
    putBe(qoi, 8, 3, 4);
    qoi.resize(14);
    cases.push_back({"qoi", qoi, R, ImageKindQoi, 70000, 3});
    Bytes qoiShort = qoi;
    qoiShort.resize(13);
    cases.push_back({"qoi of 13 bytes", qoiShort, M, 0, 0, 0});

    Bytes vp8x = webpHeader("VP8X", 30);
    // Both sizes are 24-bit fields holding the size minus one: 1023 stands for 1024 and 16383 for
    // 16384.
    putLe(vp8x, 24, 1023, 3);
    putLe(vp8x, 27, 16383, 3);
    cases.push_back({"webp extended", vp8x, R, ImageKindWebp, 1024, 16384});
    Bytes vp8l = webpHeader("VP8L", 25);
    vp8l[20] = 0x2F;
    // width - 1 = 99 in 14 bits, height - 1 = 0x2ABC in the next 14 bits
    const std::uint32_t packed = 99u | (0x2ABCu << 14);
    // The two fields share one little-endian 32-bit word, so the height begins in the middle of a
    // byte. The low 14 bits give 99 + 1 = 100, the next 14 give 0x2ABC + 1 = 0x2ABD.
    putLe(vp8l, 21, packed, 4);
    cases.push_back({"webp lossless", vp8l, R, ImageKindWebp, 100, 0x2ABD});
    Bytes vp8 = webpHeader("VP8 ", 30);
    // The start code follows a 3-byte frame tag at offsets 20 to 22, which stays zero here.
    vp8[23] = 0x9D;
    vp8[24] = 0x01;
    vp8[25] = 0x2A;
    // The stored value is 0xC140; masking it to 14 bits leaves 0x140 = 320. Unlike the other two
    // WebP layouts, this one holds the size itself, not the size minus one.
    putLe(vp8, 26, 0xC000 | 320, 2);  // the top two bits are a scale, not size
    putLe(vp8, 28, 240, 2);
    cases.push_back({"webp lossy", vp8, R, ImageKindWebp, 320, 240});
    Bytes vp8BadTag = vp8;
    vp8BadTag[23] = 0;
    cases.push_back({"webp lossy without start code", vp8BadTag, M, 0, 0, 0});
    Bytes riffTooBig = vp8x;
    // One too many: a 30-byte file has 22 bytes after the RIFF size field.
    putLe(riffTooBig, 4, 23, 4);
    cases.push_back({"webp riff size past the end", riffTooBig, M, 0, 0, 0});
    Bytes chunkTooBig = vp8x;
    // One too many again: only 10 bytes follow the chunk header.
    putLe(chunkTooBig, 16, 11, 4);
    cases.push_back({"webp chunk size past the end", chunkTooBig, M, 0, 0, 0});
    cases.push_back({"webp unknown chunk", webpHeader("ALPH", 30), M, 0, 0, 0});
    Bytes webpShort = webpHeader("VP8X", 19);
    cases.push_back({"webp of 19 bytes", webpShort, M, 0, 0, 0});

    // The segment length 11 counts its own two bytes. After the precision byte comes the height,
    // 0x01E0 = 480, and then the width, 0x0280 = 640, so swapping the two would show.
    const Bytes sof = bytesOf({0xFF, 0xC0, 0, 11, 8, 0x01, 0xE0, 0x02, 0x80, 1, 1, 0x11, 0});
    Bytes jpegApp = jpegWith({0xFF, 0xE0, 0, 4, 'J', 'F'});
    jpegApp.insert(jpegApp.end(), sof.begin(), sof.end());
    cases.push_back({"jpeg after an APP segment", jpegApp, R, ImageKindJpeg, 640, 480});
    // Extra 0xFF bytes may stand before a marker, and 0xD0 has no length field. Reading a length
    // after it would take the next marker, 0xFF 0xC0, for a size and skip the frame.
    Bytes jpegFill = jpegWith({0xFF, 0xFF, 0xFF, 0xD0});
    jpegFill.insert(jpegFill.end(), sof.begin(), sof.end());
    cases.push_back({"jpeg fill bytes and stand-alone marker", jpegFill, R, ImageKindJpeg, 640, 480});
    cases.push_back({"jpeg progressive frame", jpegWith({0xFF, 0xC2, 0, 7, 8, 0, 9, 0, 10}), R, ImageKindJpeg, 10,
                     9});
    // 0xC4 lies among the frame markers but is not one. Its payload is laid out to look like a 10
    // x 9 frame, so a probe that took the whole range would report that instead of 2 x 1.
    cases.push_back({"jpeg huffman table is no frame",
                     jpegWith({0xFF, 0xC4, 0, 7, 8, 0, 9, 0, 10, 0xFF, 0xC1, 0, 7, 8, 0, 1, 0, 2}), R, ImageKindJpeg,
                     2, 1});
    // Once the scan or the end marker comes, no frame header can follow that would give the size,
    // so the search stops.
    cases.push_back({"jpeg scan before frame", jpegWith({0xFF, 0xDA, 0, 2}), M, 0, 0, 0});
    cases.push_back({"jpeg end before frame", jpegWith({0xFF, 0xD9}), M, 0, 0, 0});
    // One byte less than the 7 needed to reach the end of the width.
    cases.push_back({"jpeg short frame header", jpegWith({0xFF, 0xC0, 0, 6, 8, 0, 9, 0}), M, 0, 0, 0});
    cases.push_back({"jpeg segment past the end", jpegWith({0xFF, 0xE0, 0, 40, 1, 2}), M, 0, 0, 0});
    // A length counts its own two bytes, so anything below 2 is impossible and cannot be used to
    // step to the next marker.
    cases.push_back({"jpeg segment length 1", jpegWith({0xFF, 0xE0, 0, 1, 1, 2}), M, 0, 0, 0});
    cases.push_back({"jpeg garbage instead of marker", jpegWith({0x12, 0xC0}), M, 0, 0, 0});
    cases.push_back({"jpeg signature only", jpegWith({}), M, 0, 0, 0});

    cases.push_back({"tga true colour", tgaHeader(0, 2, 24, 3, 2, 18), R, ImageKindTga, 3, 2});
    // A run-length picture may be far smaller than its pixel count, so one data byte is enough for
    // 300 x 200. Only uncompressed pixels can be counted in advance: 3 x 2 x 3 = 18 bytes above,
    // and 17 are refused below.
    cases.push_back({"tga run-length grey", tgaHeader(0, 11, 8, 300, 200, 1), R, ImageKindTga, 300, 200});
    cases.push_back({"tga pixels missing", tgaHeader(0, 2, 24, 3, 2, 17), M, 0, 0, 0});
    cases.push_back({"tga grey needs 8 bits", tgaHeader(0, 3, 16, 1, 1, 2), M, 0, 0, 0});
    cases.push_back({"tga colour mapped without map", tgaHeader(0, 1, 8, 1, 1, 1), M, 0, 0, 0});
    Bytes mapped = tgaHeader(1, 1, 8, 2, 1, 0);
    // Two map entries of 24 bits take 6 bytes after the 18-byte header, and the two 8-bit pixels
    // follow them.
    putLe(mapped, 5, 2, 2);
    mapped[7] = 24;
    mapped.resize(18 + 6 + 2);
    cases.push_back({"tga colour mapped", mapped, R, ImageKindTga, 2, 1});
    Bytes mappedBadEntry = mapped;
    mappedBadEntry[7] = 12;
    cases.push_back({"tga colour map entry bits", mappedBadEntry, M, 0, 0, 0});
    Bytes mappedNoData = mapped;
    // Leaves the whole colour map but no pixel byte after it.
    mappedNoData.resize(18 + 6);
    cases.push_back({"tga data starts at the end", mappedNoData, M, 0, 0, 0});
    cases.push_back({"tga zero width", tgaHeader(0, 2, 32, 0, 1, 4), M, 0, 0, 0});
    // An image type or colour map type outside the known ones means that this is no TGA at all,
    // hence NotRecognised. The cases above have known types but contradict themselves, so they are
    // Malformed.
    cases.push_back({"unknown 18 bytes, type 4", tgaHeader(0, 4, 8, 1, 1, 0), N, 0, 0, 0});
    cases.push_back({"unknown 18 bytes, colour map type 2", tgaHeader(2, 2, 8, 1, 1, 0), N, 0, 0, 0});
    // Seventeen bytes, each of value 2: one short of a TGA header, so the type fields do not come
    // into play.
    cases.push_back({"17 bytes without signature", Bytes(17, 2), N, 0, 0, 0});
    // The first byte of a signature alone does not claim the kind; otherwise this would be
    // Malformed.
    cases.push_back({"single byte", bytesOf({0x89}), N, 0, 0, 0});
    cases.push_back({"single B", bytesOf({'B'}), N, 0, 0, 0});
    return cases;
}

TEST(ImageHeaderProbe, HeaderTable)
{
    for (const ProbeCase& c : headerCases()) {
        SCOPED_TRACE(c.name);
        // Filled with 99 so that a field the probe leaves unwritten shows up, above all in the
        // refused cases that expect zeros.
        ImageProbeResult result{99, 99, 99};
        // Probe a heap copy of exactly the case's length, so that the
        // sanitizer sees any read past it.
        Bytes exact(c.bytes);
        EXPECT_EQ(probeImageHeader(exact.data(), exact.size(), result), c.status);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.width, c.width);
        EXPECT_EQ(result.height, c.height);
    }
}

TEST(ImageHeaderProbe, NoDataIsMalformed)
{
    // Starts from nonzero values to show that the result is cleared even when there is nothing to
    // read. A null pointer is refused whatever length comes with it.
    ImageProbeResult result{5, 5, 5};
    const std::uint8_t byte = 0;
    EXPECT_EQ(probeImageHeader(nullptr, 10, result), ImageProbeStatus::Malformed);
    EXPECT_EQ(probeImageHeader(&byte, 0, result), ImageProbeStatus::Malformed);
    EXPECT_EQ(result.width, 0u);
    EXPECT_EQ(result.kind, ImageKindNone);
}

// Real files from encoders outside this code: the probe must report the size
// that a full decoder finds.
TEST(ImageHeaderProbe, AgreesWithDecoderOnGeneratedFiles)
{
    const PictureFixtures::Picture picture = PictureFixtures::makeGradient(37, 23);
    struct Generated {
        const char* name;
        Bytes bytes;
        int kind;
        const char* type;  // for SDL_image where the format has no signature
    };
    const Generated files[] = {
        {"png", PictureFixtures::encodePng(picture), ImageKindPng, nullptr},
        {"bmp", PictureFixtures::encodeBmp(picture), ImageKindBmp, nullptr},
        {"gif", PictureFixtures::encodeGif(37, 23, 0, 0, 37, 23), ImageKindGif, nullptr},
        {"jpeg", PictureFixtures::encodeJpeg(picture), ImageKindJpeg, nullptr},
        {"qoi", PictureFixtures::encodeQoi(picture), ImageKindQoi, nullptr},
        {"webp", PictureFixtures::encodeWebpLossless(37, 23), ImageKindWebp, nullptr},
        {"tga", PictureFixtures::encodeTga(picture), ImageKindTga, "TGA"},
    };
    for (const Generated& file : files) {
        SCOPED_TRACE(file.name);
        ASSERT_FALSE(file.bytes.empty());
        const PictureFixtures::DecodedSize decoded = PictureFixtures::decodedSize(file.bytes, file.type);
        // Stops here if the decoder failed, since comparing the probe with a failed decode would
        // prove nothing.
        ASSERT_EQ(decoded.width, 37);
        ImageProbeResult result;
        EXPECT_EQ(probeImageHeader(file.bytes.data(), file.bytes.size(), result), ImageProbeStatus::Recognised);
        EXPECT_EQ(result.kind, file.kind);
        EXPECT_EQ(result.width, static_cast<std::uint64_t>(decoded.width));
        EXPECT_EQ(result.height, static_cast<std::uint64_t>(decoded.height));
    }
}

TEST(ImageHeaderProbe, BudgetGate)
{
    const auto R = ImageProbeStatus::Recognised;
    // 8192 x 8192 is exactly 67108864, so the limit itself is allowed; 8193 x 8193 is 67125249 and
    // is not.
    EXPECT_TRUE(isProbedPictureWithinBudget(R, {8192, 8192, ImageKindPng}, 67108864));
    EXPECT_FALSE(isProbedPictureWithinBudget(R, {8193, 8193, ImageKindPng}, 67108864));
    // The product is 2^64 - 2^33 + 1, which still fits in unsigned 64 bits but would turn negative
    // in signed arithmetic and slip under the limit.
    EXPECT_FALSE(isProbedPictureWithinBudget(R, {0xFFFFFFFFu, 0xFFFFFFFFu, ImageKindPng}, 67108864));
    EXPECT_FALSE(isProbedPictureWithinBudget(R, {0, 5, ImageKindPng}, 67108864));
    // A good size is not enough: the kind must be known here, and the status must be Recognised in
    // the next line.
    EXPECT_FALSE(isProbedPictureWithinBudget(R, {5, 5, ImageKindNone}, 67108864));
    EXPECT_FALSE(isProbedPictureWithinBudget(ImageProbeStatus::Malformed, {5, 5, ImageKindPng}, 67108864));
}

// Every prefix and many mutations of valid files, probed from exact-size heap
// copies: under the sanitizers any read past the input fails the test.
TEST(ImageHeaderProbe, FuzzedInputsStayInBounds)
{
    const PictureFixtures::Picture picture = PictureFixtures::makeGradient(5, 4);
    std::vector<Bytes> seeds = {
        PictureFixtures::encodePng(picture),  PictureFixtures::encodeBmp(picture),
        PictureFixtures::encodeGif(5, 4, 1, 1, 4, 3), PictureFixtures::encodeJpeg(picture),
        PictureFixtures::encodeQoi(picture),  PictureFixtures::encodeWebpLossless(5, 4),
        PictureFixtures::encodeTga(picture),
    };
    // The table's malformed and unknown inputs are seeds as well, so the refusal paths are also
    // mutated.
    for (const ProbeCase& c : headerCases()) {
        seeds.push_back(c.bytes);
    }
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (const Bytes& seed : seeds) {
        for (std::size_t length = 1; length <= std::min<std::size_t>(seed.size(), 200); ++length) {
            Bytes prefix(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(length));
            ImageProbeResult result;
            const ImageProbeStatus status = probeImageHeader(prefix.data(), prefix.size(), result);
            // A prefix may still be recognised when the size comes early, so no status is
            // expected. What must hold is that a refused input leaves no kind behind.
            if (status != ImageProbeStatus::Recognised) {
                EXPECT_EQ(result.kind, ImageKindNone);
            }
        }
        for (int round = 0; round < 300; ++round) {
            // Only the first 96 bytes are kept, so that the few changed bytes fall near the header
            // instead of being lost in pixel data.
            Bytes mutated(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(seed.size(), 96)));
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i) {
                mutated[random() % mutated.size()] = static_cast<std::uint8_t>(random());
            }
            mutated.resize(1 + random() % mutated.size());
            ImageProbeResult result;
            const ImageProbeStatus status = probeImageHeader(mutated.data(), mutated.size(), result);
            EXPECT_TRUE(status == ImageProbeStatus::Recognised || result.kind == ImageKindNone);
        }
    }
}

}  // namespace
