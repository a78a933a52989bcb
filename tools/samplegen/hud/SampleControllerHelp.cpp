/*
 * Draws a small picture of a controller in code, packs it as a PNG and pairs it with the layout
 * text that points at it. padPicture tests each pixel against a few rectangles and ellipses,
 * encodeSamplePng turns the finished words into chunks, and the two byte helpers append to a
 * buffer their caller owns. The chunks must go out as IHDR, IDAT, IEND, the order PNG prescribes.
 */
#include "SampleControllerHelp.h"

#include <zlib.h>

#include <cstddef>
#include <string>

namespace SampleGen {

namespace {

// High byte first, as PNG stores its integers: 160 becomes 00 00 00 A0.
void putWord(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, type, data and the CRC over type and data.
void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    putWord(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, so the CRC starts at the type and leaves the length out.
    // With empty data, as for IEND, it covers just the four type bytes.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32_z(0, out.data() + typeAt, out.size() - typeAt);
    putWord(out, static_cast<std::uint32_t>(crc));
}

// The ellipse equation multiplied through by both squared radii, so no division rounds the edge.
// Points on the rim count: with radii 5 and 5, an offset of (4, 3) gives 625 <= 625 and is inside,
// (4, 4) gives 800 and is outside.
bool insideEllipse(int x, int y, int centreX, int centreY, int radiusX, int radiusY)
{
    const long dx = x - centreX;
    const long dy = y - centreY;
    return dx * dx * radiusY * radiusY + dy * dy * radiusX * radiusX <= long{radiusX} * radiusX * radiusY * radiusY;
}

// Later shapes paint over earlier ones, so the body has to be tested before the cross and the
// buttons.
std::vector<std::uint32_t> padPicture()
{
    constexpr int width = kSampleControllerHelpWidth;
    constexpr int height = kSampleControllerHelpHeight;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t colour = kSampleControllerHelpGround;
            // The body: a wide bar with rounded grips at both ends.
            if ((x >= 40 && x < 120 && y >= 20 && y < 62) || insideEllipse(x, y, 40, 45, 28, 32) ||
                insideEllipse(x, y, 120, 45, 28, 32))
                colour = kSampleControllerHelpBody;
            // The cross on the left.
            if ((x >= 30 && x < 50 && y >= 38 && y < 46) || (x >= 36 && x < 44 && y >= 32 && y < 52))
                colour = 0xD8D8D8u;
            // The four face buttons on the right: south, east, west, north.
            const std::uint32_t buttons[4] = {0x4CC35Au, 0xE0524Au, 0x4A8CE0u, 0xF0C83Cu};
            // In the order of the colours above; each centre lies 10 pixels from (120, 42).
            const int centres[4][2] = {{120, 52}, {130, 42}, {110, 42}, {120, 32}};
            for (int button = 0; button < 4; ++button)
                if (insideEllipse(x, y, centres[button][0], centres[button][1], 5, 5))
                    colour = buttons[button];
            pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = 0xFF000000u | colour;
        }
    }
    return pixels;
}

}  // namespace

// Needs at least width * height words in pixels, and returns an empty vector if compression fails.
std::vector<std::uint8_t> encodeSamplePng(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putWord(header, static_cast<std::uint32_t>(width));
    putWord(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter, no interlace
    putChunk(out, "IHDR", header);

    std::vector<std::uint8_t> rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);  // filter type none
        for (int x = 0; x < width; ++x) {
            // The alpha moves from the front to the back: 0xFF191F2B goes out as 19 1F 2B FF.
            const std::uint32_t argb = pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
            rows.insert(rows.end(), {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                     static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
        }
    }
    // The worst case for this input; compress then lowers packedSize to the real length, and the
    // resize cuts the spare bytes off.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())) != Z_OK)
        return {};
    packed.resize(packedSize);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

std::vector<SampleFile> sampleControllerHelpFiles()
{
    // The panel colour 25,31,43 is kSampleControllerHelpGround in decimal, and the image path is
    // kSampleControllerHelpPicture with backslashes. Both are typed by hand, so change them
    // together with the constants.
    const std::string layout = "[Init]\r\n"
                               "image=image\\ui\\controller_help\\controller-help.png\r\n"
                               "backgroundcolor=9,12,18\r\n"
                               "panelcolor=25,31,43\r\n"
                               "accentcolor=0xDAAE59\r\n";
    return {
        {kSampleControllerHelpLayout, std::vector<std::uint8_t>(layout.begin(), layout.end())},
        {kSampleControllerHelpPicture,
         encodeSamplePng(kSampleControllerHelpWidth, kSampleControllerHelpHeight, padPicture())},
    };
}

}  // namespace SampleGen
