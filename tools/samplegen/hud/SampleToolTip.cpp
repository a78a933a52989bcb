/*
 * Assembles a tooltip window from a table of components, a layout file for each of them, and one
 * goods picture. The table drives the menu text, while the layouts are listed separately, so a new
 * component needs an entry in both. toolTipButton goes through toolTipPart, which puts every
 * layout into the tooltip folder.
 */
#include "SampleToolTip.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

// Decimal red, green and blue: 0xF0E6D2 gives "240,230,210".
std::string toolTipChannels(std::uint32_t rgb)
{
    return std::to_string((rgb >> 16) & 0xFF) + "," + std::to_string((rgb >> 8) & 0xFF) + "," +
           std::to_string(rgb & 0xFF);
}

SampleFile toolTipPart(const std::string& file, int left, int top, int width, int height, const std::string& more)
{
    return sampleTextFile("ini/ui/tooltip/" + file, sampleInitSection(left, top, width, height, more));
}

// The buttons share one row and one size, so just the left edge and the caption vary.
SampleFile toolTipButton(const std::string& file, int left, const std::string& caption)
{
    return toolTipPart(file, left, kSampleToolTipButtonTop, kSampleToolTipButtonWidth, kSampleToolTipButtonHeight,
                       "Font=12\r\nText=" + caption + "\r\n");
}

// A filled square picture, opaque.
SpriteFixtures::SpriteFrame toolTipPicture(int size, std::uint32_t colour)
{
    // The size is used for both sides, and the pixel count must match it: size * size words, each
    // with its alpha forced to 255.
    SpriteFixtures::SpriteFrame frame{size, size, {}};
    frame.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0xFF000000u | colour);
    return frame;
}

}  // namespace

std::vector<SampleFile> sampleToolTipFiles()
{
    // Type, name and layout file of each component. The file names must match those passed to
    // toolTipPart and toolTipButton below.
    const char* const parts[][3] = {
        {"ImageContainer", "image", "image.ini"}, {"Label", "name", "name.ini"},
        {"Label", "cost", "cost.ini"},            {"Label", "intro1", "intro1.ini"},
        {"Label", "intro2", "intro2.ini"},        {"Label", "magicIntro", "magicintro.ini"},
        {"MemoText", "body", "body.ini"},         {"Label", "page", "page.ini"},
        {"FlatTextButton", "previous", "previous.ini"}, {"FlatTextButton", "next", "next.ini"},
        {"FlatTextButton", "back", "back.ini"},   {"Label", "hint", "hint.ini"},
    };
    std::string menu = "[menu]\r\nname=ToolTipMenu\r\nwindow=ini\\ui\\tooltip\\window.ini\r\n";
    // Components are numbered from 1 in table order, so the image is 1 and the hint is 12; moving
    // a row renumbers those after it.
    int number = 1;
    for (const auto& part : parts)
        menu += sampleMenuComponent(number++, part[0], part[1], "tooltip", part[2]);
    // Shared by the plain labels; the body has a colour of its own and the buttons set none.
    const std::string text = "Color=" + toolTipChannels(0xF0E6D2u) + "\r\n";
    // The text columns end at the same right edge: 66 + 164 and 10 + 220 are both 230. The magic
    // introduction starts at the same place as the first introduction and is 60 high, so it
    // reaches 124 and overlaps the second one, which starts at 106. The body's height is five
    // lines of kSampleToolTipLineHeight, the value also written as its LineSize. The herb picture
    // has the size of the image container, and is stored among the goods sprites instead of the
    // tooltip's files.
    return {
        sampleTextFile(kSampleToolTipMenu, menu),
        toolTipPart("window.ini", 0, 0, kSampleToolTipWidth, kSampleToolTipHeight, ""),
        toolTipPart("image.ini", kSampleToolTipImageLeft, kSampleToolTipImageTop, kSampleToolTipImageSize,
                    kSampleToolTipImageSize, ""),
        toolTipPart("name.ini", 66, 10, 164, 24, "Font=20\r\n" + text),
        toolTipPart("cost.ini", 66, 36, 164, 18, "Font=14\r\n" + text),
        toolTipPart("intro1.ini", 10, 64, 220, 40, "Font=14\r\n" + text),
        toolTipPart("intro2.ini", 10, 106, 220, 40, "Font=14\r\n" + text),
        toolTipPart("magicintro.ini", 10, 64, 220, 60, "Font=14\r\n" + text),
        toolTipPart("body.ini", kSampleToolTipBodyLeft, kSampleToolTipBodyTop, kSampleToolTipBodyWidth,
                    5 * kSampleToolTipLineHeight,
                    "Font=" + std::to_string(kSampleToolTipBodyFont) +
                        "\r\nLineSize=" + std::to_string(kSampleToolTipLineHeight) +
                        "\r\nColor=" + toolTipChannels(kSampleToolTipBodyColour) + "\r\n"),
        toolTipPart("page.ini", 10, 170, 80, 16, "Font=12\r\n" + text),
        toolTipButton("previous.ini", kSampleToolTipPreviousLeft, "上一页"),
        toolTipButton("next.ini", kSampleToolTipNextLeft, "下一页"),
        toolTipButton("back.ini", kSampleToolTipBackLeft, "返回"),
        toolTipPart("hint.ini", 10, 194, 220, 18, "Font=12\r\n" + text),
        {"asf/goods/sample-herb.asf", SpriteFixtures::encodeAsf(kSampleToolTipImageSize, kSampleToolTipImageSize,
                                                                 {toolTipPicture(kSampleToolTipImageSize,
                                                                                 kSampleHerbPictureColour)})
                                          .bytes},
    };
}

}  // namespace SampleGen
