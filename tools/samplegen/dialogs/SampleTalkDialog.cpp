/*
 * Generates the talk dialog: its menu and component files, the window picture, and two portraits
 * with the table that numbers them. The rectangles are worked out from the window size, one margin
 * and the portrait frame size, so they move together when a constant changes; the hint alone has
 * fixed coordinates. The table holds bare portrait names, and the same constants name the sprites
 * put under "asf/portrait/", so the two stay in step.
 */
#include "SampleTalkDialog.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

// The window picture: its fill inside a lighter two-pixel rim.
SpriteFixtures::SpriteFrame dialogPicture()
{
    SpriteFixtures::SpriteFrame frame{kSampleDialogWidth, kSampleDialogHeight, {}};
    for (int y = 0; y < kSampleDialogHeight; ++y) {
        for (int x = 0; x < kSampleDialogWidth; ++x) {
            // True for the outer two pixels on each side: in a row 600 wide these are columns 0,
            // 1, 598 and 599.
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
            // Left and top belong to the block, the far edges don't: it covers columns 12 to 51
            // and rows 12 to 71 of the 64 x 80 frame. That leaves 12 clear pixels on the left,
            // right and top but 8 below, so a test can't take the margins as equal.
            const bool inside = x >= kSamplePortraitContentLeft &&
                                x < kSamplePortraitContentLeft + kSamplePortraitContentWidth &&
                                y >= kSamplePortraitContentTop &&
                                y < kSamplePortraitContentTop + kSamplePortraitContentHeight;
            // Zero is fully transparent, which keeps the margin apart from the content when a
            // reader crops to what is visible.
            frame.pixels.push_back(inside ? (0xFF000000u | colour) : 0u);
        }
    }
    return SpriteFixtures::encodeAsf(kSamplePortraitFrameWidth, kSamplePortraitFrameHeight, {frame}).bytes;
}

}  // namespace

std::vector<SampleFile> sampleTalkDialogFiles()
{
    // The component names are spelled out here, while the file names repeat the ends of the
    // header's paths; a renamed file has to change in both.
    const std::string menu = "[menu]\r\nname=Dialog\r\nwindow=ini\\ui\\dialog\\window.ini\r\n" +
                             sampleMenuComponent(1, "TalkLabel", "label", "dialog", "label.ini") +
                             sampleMenuComponent(2, "ImageContainer", "head1", "dialog", "head1.ini") +
                             sampleMenuComponent(3, "ImageContainer", "head2", "dialog", "head2.ini") +
                             sampleMenuComponent(4, "Label", "hint", "dialog", "hint.ini");
    // The portraits' rectangles are where a pack without cropping shows
    // them; with cropping the dialog places them itself.
    const std::string portraitKeys = "CropContent=1\r\nStretch=0\r\n";
    // Puts the portraits' lower edge one margin above the window's: 160 - 16 - 80 = 64, so they
    // span 64 to 144.
    const int frameTop = kSampleDialogHeight - kSampleDialogMargin - kSamplePortraitFrameHeight;
    const std::string window = "Align=alBottomCenter\r\nImage=mpc\\ui\\dialog\\window.mpc\r\n";
    // The text colour is written as decimal channels, 0xF0ECDC as "240,236,220".
    const std::string label = "Font=" + std::to_string(kSampleDialogFont) + "\r\nColor=" +
                              std::to_string((kSampleDialogTextColour >> 16) & 0xFF) + "," +
                              std::to_string((kSampleDialogTextColour >> 8) & 0xFF) + "," +
                              std::to_string(kSampleDialogTextColour & 0xFF) + "\r\n";
    const std::string hint = "Font=14\r\nText=点击继续\r\nCenterText=1\r\nColor=200,200,160\r\n";
    // The keys are the portrait indices, the values file names without their folder.
    const std::string table =
        std::string("[PORTRAIT]\r\n1=") + kSamplePortrait1 + "\r\n2=" + kSamplePortrait2 + "\r\n";
    // One margin is kept on either side: 600 - 2 * 16 = 568.
    const int textWidth = kSampleDialogWidth - 2 * kSampleDialogMargin;
    // Mirrors the left portrait: 600 - 16 - 64 = 520, so the right one ends at 584, a margin short
    // of the window's edge.
    const int rightHead = kSampleDialogWidth - kSampleDialogMargin - kSamplePortraitFrameWidth;
    // The hint's fixed rectangle suits the present size only: 250 to 350 is the middle of 600, and
    // 124 + 20 ends at 144, level with the portraits. A resized dialog needs new numbers there.
    return {
        sampleTextFile(kSampleDialogMenu, menu),
        sampleTextFile(kSampleDialogWindow, sampleInitSection(0, 0, kSampleDialogWidth, kSampleDialogHeight, window)),
        sampleTextFile(kSampleDialogLabel,
                       sampleInitSection(kSampleDialogMargin, kSampleDialogMargin, textWidth, 96, label)),
        sampleTextFile(kSampleDialogHead1, sampleInitSection(kSampleDialogMargin, frameTop, kSamplePortraitFrameWidth,
                                                             kSamplePortraitFrameHeight, portraitKeys)),
        sampleTextFile(kSampleDialogHead2, sampleInitSection(rightHead, frameTop, kSamplePortraitFrameWidth,
                                                             kSamplePortraitFrameHeight, portraitKeys)),
        sampleTextFile(kSampleDialogHint, sampleInitSection(250, 124, 100, 20, hint)),
        sampleTextFile(kSamplePortraitTable, table),
        {kSampleDialogPicture, SpriteFixtures::encodeMpc({dialogPicture()}).bytes},
        {std::string("asf/portrait/") + kSamplePortrait1, portraitSprite(kSamplePortrait1Colour)},
        {std::string("asf/portrait/") + kSamplePortrait2, portraitSprite(kSamplePortrait2Colour)},
    };
}

}  // namespace SampleGen
