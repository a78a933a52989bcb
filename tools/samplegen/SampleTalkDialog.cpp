/*
 * Builds the text and pictures of a talk dialog for the sample pack and returns them as path and
 * bytes pairs, writing nothing itself. The menu text names the component files, each component
 * file is an [Init] rectangle followed by its own keys, and the pictures are drawn pixel by pixel
 * before being encoded. The paths inside the texts use backslashes and are spelled out separately
 * from the output path constants, so a renamed file has to be changed in both places.
 */
#include "SampleTalkDialog.h"

#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

SampleFile dialogTextFile(const std::string& path, const std::string& text)
{
    // Bytes are copied one for one with no terminator, so "\r\n" and the Chinese hint text reach
    // the file exactly as the string holds them.
    return {path, std::vector<std::uint8_t>(text.begin(), text.end())};
}

std::string dialogInit(int left, int top, int width, int height, const std::string& more = {})
{
    // `more` lands in the same section, so it must be whole key lines that end in "\r\n"
    // themselves.
    return "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n" + more;
}

std::string dialogComponent(int number, const std::string& type, const std::string& name, const std::string& file)
{
    return "[component" + std::to_string(number) + "]\r\ntype=" + type + "\r\nname=" + name +
           "\r\nfile=ini\\ui\\dialog\\" + file + "\r\n";
}

// The window picture: its fill inside a lighter two-pixel rim.
SpriteFixtures::SpriteFrame dialogPicture()
{
    SpriteFixtures::SpriteFrame frame{kSampleDialogWidth, kSampleDialogHeight, {}};
    // Pixels are appended, not indexed, so rows must stay the outer loop to give width times
    // height entries row by row from the top.
    for (int y = 0; y < kSampleDialogHeight; ++y) {
        for (int x = 0; x < kSampleDialogWidth; ++x) {
            const bool rim = x < 2 || y < 2 || x >= kSampleDialogWidth - 2 || y >= kSampleDialogHeight - 2;
            frame.pixels.push_back(0xFF000000u | (rim ? 0x7080A0u : kSampleDialogFill));
        }
    }
    return frame;
}

// A portrait frame: the content block in one colour, transparent around it.
std::vector<std::uint8_t> portraitSprite(std::uint32_t colour)
{
    SpriteFixtures::SpriteFrame frame{kSamplePortraitFrameWidth, kSamplePortraitFrameHeight, {}};
    for (int y = 0; y < kSamplePortraitFrameHeight; ++y) {
        for (int x = 0; x < kSamplePortraitFrameWidth; ++x) {
            // Left and top are inclusive, right and bottom exclusive: a left of 10 and a width of
            // 5 cover columns 10 to 14.
            const bool inside = x >= kSamplePortraitContentLeft &&
                                x < kSamplePortraitContentLeft + kSamplePortraitContentWidth &&
                                y >= kSamplePortraitContentTop &&
                                y < kSamplePortraitContentTop + kSamplePortraitContentHeight;
            // Zero clears the alpha byte as well as the colour, while the content gets alpha 0xFF.
            frame.pixels.push_back(inside ? (0xFF000000u | colour) : 0u);
        }
    }
    return SpriteFixtures::encodeAsf(kSamplePortraitFrameWidth, kSamplePortraitFrameHeight, {frame}).bytes;
}

}  // namespace

std::vector<SampleFile> sampleTalkDialogFiles()
{
    const std::string menu = "[menu]\r\nname=Dialog\r\nwindow=ini\\ui\\dialog\\window.ini\r\n" +
                             dialogComponent(1, "TalkLabel", "label", "label.ini") +
                             dialogComponent(2, "ImageContainer", "head1", "head1.ini") +
                             dialogComponent(3, "ImageContainer", "head2", "head2.ini") +
                             dialogComponent(4, "Label", "hint", "hint.ini");
    // The portraits' rectangles are where a pack without cropping shows
    // them; with cropping the dialog places them itself.
    const std::string portraitKeys = "CropContent=1\r\nStretch=0\r\n";
    // Both portraits share this top, which leaves one margin between their lower edge and the
    // dialog's.
    const int frameTop = kSampleDialogHeight - kSampleDialogMargin - kSamplePortraitFrameHeight;
    const std::string window = "Align=alBottomCenter\r\nImage=mpc\\ui\\dialog\\window.mpc\r\n";
    const std::string label = "Font=" + std::to_string(kSampleDialogFont) + "\r\nColor=240,236,220\r\n";
    const std::string hint = "Font=14\r\nText=点击继续\r\nCenterText=1\r\nColor=200,200,160\r\n";
    // The table holds bare file names; the same constants are appended to "asf/portrait/" below,
    // so entries and sprites stay matched.
    const std::string table =
        std::string("[PORTRAIT]\r\n1=") + kSamplePortrait1 + "\r\n2=" + kSamplePortrait2 + "\r\n";
    // One margin is taken off each side: a 600 wide dialog with a margin of 10 would give a text
    // width of 580.
    const int textWidth = kSampleDialogWidth - 2 * kSampleDialogMargin;
    // Mirrors the left portrait, whose left edge is the margin, so the right one ends a margin
    // short of the right edge.
    const int rightHead = kSampleDialogWidth - kSampleDialogMargin - kSamplePortraitFrameWidth;
    return {
        dialogTextFile(kSampleDialogMenu, menu),
        dialogTextFile(kSampleDialogWindow, dialogInit(0, 0, kSampleDialogWidth, kSampleDialogHeight, window)),
        dialogTextFile(kSampleDialogLabel, dialogInit(kSampleDialogMargin, kSampleDialogMargin, textWidth, 96, label)),
        dialogTextFile(kSampleDialogHead1, dialogInit(kSampleDialogMargin, frameTop, kSamplePortraitFrameWidth,
                                                      kSamplePortraitFrameHeight, portraitKeys)),
        dialogTextFile(kSampleDialogHead2, dialogInit(rightHead, frameTop, kSamplePortraitFrameWidth,
                                                      kSamplePortraitFrameHeight, portraitKeys)),
        dialogTextFile(kSampleDialogHint, dialogInit(250, 124, 100, 20, hint)),
        dialogTextFile(kSamplePortraitTable, table),
        {kSampleDialogPicture, SpriteFixtures::encodeMpc({dialogPicture()}).bytes},
        {std::string("asf/portrait/") + kSamplePortrait1, portraitSprite(kSamplePortrait1Colour)},
        {std::string("asf/portrait/") + kSamplePortrait2, portraitSprite(kSamplePortrait2Colour)},
    };
}

}  // namespace SampleGen
