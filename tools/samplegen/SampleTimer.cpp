/*
 * Produces the sample pack's timer window: a menu text, a window text, one label text and an
 * encoded background picture. The picture is drawn at the same width and height that the window
 * text states, and the label's colour is turned from a packed number into the decimal list its
 * text uses.
 */
#include "SampleTimer.h"

#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

SampleFile textFile(const std::string& path, const std::string& text)
{
    return {path, std::vector<std::uint8_t>(text.begin(), text.end())};
}

// A box of `fill` with a rim of `rim` three pixels wide.
SpriteFixtures::SpriteFrame box(std::int32_t width, std::int32_t height, std::uint32_t fill, std::uint32_t rim)
{
    SpriteFixtures::SpriteFrame frame{width, height, {}};
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // For a width of 100 the rim takes columns 0 to 2 and 97 to 99; rows work the same
            // way.
            const bool edge = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
            frame.pixels.push_back(0xFF000000u | (edge ? rim : fill));
        }
    }
    return frame;
}

std::string channels(std::uint32_t rgb)
{
    // Red is the highest of the three bytes: 0xF0ECDC becomes "240,236,220". Bits above them are
    // masked off.
    return std::to_string((rgb >> 16) & 0xFF) + "," + std::to_string((rgb >> 8) & 0xFF) + "," +
           std::to_string(rgb & 0xFF);
}

}  // namespace

std::vector<SampleFile> sampleTimerFiles()
{
    // Shared by window and label, so the two rectangles stay equal when the timer's size changes.
    const std::string size =
        "Width=" + std::to_string(kSampleTimerWidth) + "\r\nHeight=" + std::to_string(kSampleTimerHeight) + "\r\n";
    return {
        textFile(kSampleTimerMenu, "[menu]\r\nname=timer\r\nwindow=ini\\ui\\timer\\window.ini\r\n"
                                   "[component1]\r\ntype=Label\r\nname=timeLabel\r\nfile=ini\\ui\\timer\\time.ini\r\n"),
        textFile(kSampleTimerWindow, "[Init]\r\nLeft=0\r\nTop=0\r\n" + size +
                                         "Align=alTopCenter\r\nAlignY=" + std::to_string(kSampleTimerTop) +
                                         "\r\nImage=mpc\\ui\\timer\\timer.mpc\r\n"),
        textFile(kSampleTimerLabel, "[Init]\r\nLeft=0\r\nTop=0\r\n" + size + "Font=20\r\nColor=" +
                                        channels(kSampleTimerText) + "\r\nCenterText=1\r\n"),
        {kSampleTimerPicture,
         SpriteFixtures::encodeMpc({box(kSampleTimerWidth, kSampleTimerHeight, kSampleTimerFill, kSampleTimerRim)})
             .bytes},
    };
}

}  // namespace SampleGen
