/*
 * Produces a menu, a window, a label and a picture that together form one small panel. The window,
 * label and picture all take their size from the same two constants, so they cover the same area.
 */
#include "SampleTimer.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

// Decimal red, green and blue: 0xFFE020 gives "255,224,32".
std::string channels(std::uint32_t rgb)
{
    return std::to_string((rgb >> 16) & 0xFF) + "," + std::to_string((rgb >> 8) & 0xFF) + "," +
           std::to_string(rgb & 0xFF);
}

}  // namespace

std::vector<SampleFile> sampleTimerFiles()
{
    const std::string size =
        "Width=" + std::to_string(kSampleTimerWidth) + "\r\nHeight=" + std::to_string(kSampleTimerHeight) + "\r\n";
    // The paths inside the texts are the header's path constants typed again with backslashes. A
    // constant changed alone would leave the menu or the window pointing at a file that isn't
    // there.
    return {
        sampleTextFile(kSampleTimerMenu,
                       "[menu]\r\nname=timer\r\nwindow=ini\\ui\\timer\\window.ini\r\n"
                       "[component1]\r\ntype=Label\r\nname=timeLabel\r\nfile=ini\\ui\\timer\\time.ini\r\n"),
        sampleTextFile(kSampleTimerWindow, "[Init]\r\nLeft=0\r\nTop=0\r\n" + size +
                                               "Align=alTopCenter\r\nAlignY=" + std::to_string(kSampleTimerTop) +
                                               "\r\nImage=mpc\\ui\\timer\\timer.mpc\r\n"),
        sampleTextFile(kSampleTimerLabel, "[Init]\r\nLeft=0\r\nTop=0\r\n" + size + "Font=20\r\nColor=" +
                                              channels(kSampleTimerText) + "\r\nCenterText=1\r\n"),
        {kSampleTimerPicture, SpriteFixtures::encodeMpc({sampleRimmedBox(kSampleTimerWidth, kSampleTimerHeight,
                                                                         kSampleTimerFill, kSampleTimerRim, 3)})
                                  .bytes},
    };
}

}  // namespace SampleGen
