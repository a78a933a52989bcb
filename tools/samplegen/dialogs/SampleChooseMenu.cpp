/*
 * Generates the choice menu as a set of files that refer to each other: the menu lists its window,
 * message and two buttons, and the window names its picture. The ini texts use backslashes in
 * their references while the returned paths use forward slashes, so a renamed file has to change
 * in both places. The pictures are painted pixel by pixel and encoded here, in the header's
 * colours where tests look for them.
 */
#include "SampleChooseMenu.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

using SpriteFixtures::SpriteFrame;

// Splits 0xRRGGBB into the decimal "r,g,b" that the ini keys take: 0xF0D020 becomes "240,208,32".
std::string chooseColour(std::uint32_t rgb)
{
    return std::to_string((rgb >> 16) & 0xFF) + "," + std::to_string((rgb >> 8) & 0xFF) + "," +
           std::to_string(rgb & 0xFF);
}

// An option button: the caption only, one colour per look.
std::string chooseButtonIni(int top)
{
    // Only the top differs between the buttons. At 22 pixels high, the one at 52 ends at 74 and
    // the next starts at 76, which leaves a gap of two; the last ends at 98, inside the window's
    // 120.
    return sampleInitSection(65, top, 310, 22,
                             "Font=14\r\nNormalColor=" + chooseColour(kSampleChooseNormalText) +
                                 "\r\nHoverColor=" + chooseColour(kSampleChooseHoverText) +
                                 "\r\nPressColor=" + chooseColour(kSampleChooseSelectedText) + "\r\n");
}

// The window's picture: its ground inside a lighter two-pixel frame.
SpriteFrame chooseWindowPicture(std::int32_t width, std::int32_t height)
{
    SpriteFrame frame{width, height, {}};
    // Pixels are appended row by row from the top, so y has to be the outer loop.
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            frame.pixels.push_back(0xFF000000u | (edge ? 0x8090A8u : kSampleChooseGround));
        }
    return frame;
}

// A face: a disc of the portrait colour on a transparent square.
SpriteFrame choosePortraitPicture(std::int32_t size)
{
    SpriteFrame frame{size, size, {}};
    const std::int64_t centre = size / 2;
    // Two pixels short of the half size, so the disc stays clear of the square's border. For 64
    // the centre is 32 and the radius 30: the pixel at (2, 32) has 900 <= 900 and is painted, the
    // corner (0, 0) has 2048 and stays transparent.
    const std::int64_t radius = size / 2 - 2;
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x) {
            const std::int64_t dx = x - centre;
            const std::int64_t dy = y - centre;
            frame.pixels.push_back(dx * dx + dy * dy <= radius * radius ? 0xFF000000u | kSampleChoosePortraitColour
                                                                          : 0u);
        }
    return frame;
}

}  // namespace

std::vector<SampleFile> sampleChooseMenuFiles()
{
    const std::string menu =
        "[menu]\r\nname=ChooseMenu\r\nwindow=ini\\ui\\choose\\window.ini\r\n"
        "[component1]\r\ntype=Label\r\nname=messageLabel\r\nfile=ini\\ui\\choose\\message.ini\r\n"
        "[component2]\r\ntype=ChooseTextButton\r\nname=selectA\r\nfile=ini\\ui\\choose\\btnA.ini\r\n"
        "[component3]\r\ntype=ChooseTextButton\r\nname=selectB\r\nfile=ini\\ui\\choose\\btnB.ini\r\n";
    // The picture is painted at the same 440 x 120 as the window's section, so change both sizes
    // together.
    return {
        sampleTextFile(kSampleChooseMenu, menu),
        sampleTextFile("ini/ui/choose/window.ini",
                       sampleInitSection(0, 0, 440, 120,
                                         "Align=alBottomCenter\r\nImage=mpc\\ui\\choose\\window.mpc\r\n"
                                         "Stretch=1\r\n")),
        sampleTextFile(
            "ini/ui/choose/message.ini",
            sampleInitSection(65, 10, 310, 40,
                              "Font=14\r\nColor=" + chooseColour(kSampleChooseNormalText) + "\r\nAutoNextLine=1\r\n")),
        sampleTextFile(kSampleChooseButtonStyle, chooseButtonIni(52)),
        sampleTextFile("ini/ui/choose/btnB.ini", chooseButtonIni(76)),
        {"mpc/ui/choose/window.mpc", SpriteFixtures::encodeMpc({chooseWindowPicture(440, 120)}).bytes},
        {std::string("asf/portrait/") + kSampleChoosePortrait,
         SpriteFixtures::encodeAsf(64, 64, {choosePortraitPicture(64)}).bytes},
    };
}

}  // namespace SampleGen
