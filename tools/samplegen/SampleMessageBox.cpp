/*
 * Builds the sample pack's message box as files in memory: a menu text that names a window and one
 * label, the two ini texts behind them, and the MPC picture for the window. sampleMessageBoxFiles
 * puts them together from the shared kSampleMessageBox constants. The ini texts point at each
 * other through literal backslash paths while the files are stored under path constants, so a
 * renamed file has to change in both places.
 */
#include "SampleMessageBox.h"

#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

SampleFile messageTextFile(const std::string& path, const std::string& text)
{
    return {path, std::vector<std::uint8_t>(text.begin(), text.end())};
}

std::string messageInit(int left, int top, int width, int height, const std::string& more)
{
    return "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n" + more;
}

// The window picture: its fill inside a rim two pixels wide.
SpriteFixtures::SpriteFrame messagePicture()
{
    SpriteFixtures::SpriteFrame frame{kSampleMessageBoxWidth, kSampleMessageBoxHeight, {}};
    for (int y = 0; y < kSampleMessageBoxHeight; ++y) {
        for (int x = 0; x < kSampleMessageBoxWidth; ++x) {
            // With a width of W the rim takes columns 0, 1, W-2 and W-1, and rows follow the same
            // pattern.
            const bool rim = x < 2 || y < 2 || x >= kSampleMessageBoxWidth - 2 || y >= kSampleMessageBoxHeight - 2;
            // Pixels are appended row by row, so y must stay the outer loop. The OR sets alpha to
            // 0xFF, which makes the pixel opaque.
            frame.pixels.push_back(0xFF000000u | (rim ? kSampleMessageBoxRim : kSampleMessageBoxFill));
        }
    }
    return frame;
}

// Turns a 0xRRGGBB colour into decimal text for an ini value: 0x102030 gives "16,32,48". Bits
// above the low 24 are ignored.
std::string channels(std::uint32_t rgb)
{
    return std::to_string((rgb >> 16) & 0xFF) + "," + std::to_string((rgb >> 8) & 0xFF) + "," +
           std::to_string(rgb & 0xFF);
}

}  // namespace

std::vector<SampleFile> sampleMessageBoxFiles()
{
    // The label starts one margin in from the left and top, so its width and height lose two
    // margins to stay centred in the window.
    const int margin = kSampleMessageBoxMargin;
    return {
        messageTextFile(kSampleMessageBoxMenu,
                        "[menu]\r\nname=msgbox\r\nwindow=ini\\ui\\message\\window.ini\r\n"
                        "[component1]\r\ntype=Label\r\nname=label\r\nfile=ini\\ui\\message\\label.ini\r\n"),
        messageTextFile(kSampleMessageBoxWindow,
                        messageInit(0, 0, kSampleMessageBoxWidth, kSampleMessageBoxHeight,
                                    "Align=alTopCenter\r\nAlignY=" + std::to_string(kSampleMessageBoxTop) +
                                        "\r\nImage=mpc\\ui\\message\\msgbox.mpc\r\n")),
        messageTextFile(kSampleMessageBoxLabel,
                        messageInit(margin, margin, kSampleMessageBoxWidth - 2 * margin,
                                    kSampleMessageBoxHeight - 2 * margin,
                                    "Font=" + std::to_string(kSampleMessageBoxFont) + "\r\nColor=" +
                                        channels(kSampleMessageBoxText) + "\r\nCenterText=1\r\n")),
        {kSampleMessageBoxPicture, SpriteFixtures::encodeMpc({messagePicture()}).bytes},
    };
}

}  // namespace SampleGen
