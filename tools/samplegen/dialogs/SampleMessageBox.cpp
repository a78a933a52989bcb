/*
 * Builds the message box's menu, window, label and picture files from the sizes and colours in the
 * header. The window's section and its picture share one width and height, and the label's
 * rectangle is derived from them, so a new size carries through all three. The menu and window
 * texts spell out the paths of the files they use, which have to match the header's constants.
 */
#include "SampleMessageBox.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

// The window picture: its fill inside a rim two pixels wide.
SpriteFixtures::SpriteFrame messagePicture()
{
    return sampleRimmedBox(kSampleMessageBoxWidth, kSampleMessageBoxHeight, kSampleMessageBoxFill,
                           kSampleMessageBoxRim);
}

// Gives the decimal form of a colour for an ini key, red first: 0xF0F0F0 becomes "240,240,240".
std::string channels(std::uint32_t rgb)
{
    return std::to_string((rgb >> 16) & 0xFF) + "," + std::to_string((rgb >> 8) & 0xFF) + "," +
           std::to_string(rgb & 0xFF);
}

}  // namespace

std::vector<SampleFile> sampleMessageBoxFiles()
{
    // Taken off twice in each direction below: the label starts at (8, 8) and measures 344 x 48
    // inside the 360 x 64 window.
    const int margin = kSampleMessageBoxMargin;
    return {
        sampleTextFile(kSampleMessageBoxMenu,
                       "[menu]\r\nname=msgbox\r\nwindow=ini\\ui\\message\\window.ini\r\n"
                       "[component1]\r\ntype=Label\r\nname=label\r\nfile=ini\\ui\\message\\label.ini\r\n"),
        sampleTextFile(kSampleMessageBoxWindow,
                       sampleInitSection(0, 0, kSampleMessageBoxWidth, kSampleMessageBoxHeight,
                                         "Align=alTopCenter\r\nAlignY=" + std::to_string(kSampleMessageBoxTop) +
                                             "\r\nImage=mpc\\ui\\message\\msgbox.mpc\r\n")),
        sampleTextFile(kSampleMessageBoxLabel,
                       sampleInitSection(margin, margin, kSampleMessageBoxWidth - 2 * margin,
                                         kSampleMessageBoxHeight - 2 * margin,
                                         "Font=" + std::to_string(kSampleMessageBoxFont) +
                                             "\r\nColor=" + channels(kSampleMessageBoxText) + "\r\nCenterText=1\r\n")),
        {kSampleMessageBoxPicture, SpriteFixtures::encodeMpc({messagePicture()}).bytes},
    };
}

}  // namespace SampleGen
