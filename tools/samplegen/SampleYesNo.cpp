/*
 * Generates a yes/no question window in two layouts that share one picture folder. The menu layout
 * has captioned buttons over a common picture, while the fallback layout has buttons without
 * captions and a differently coloured picture for each answer. Both go through the same button
 * helper, so matching buttons keep the same rectangle, and both use the same question label text.
 */
#include "SampleYesNo.h"

#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

SampleFile yesNoTextFile(const std::string& path, const std::string& text)
{
    return {path, std::vector<std::uint8_t>(text.begin(), text.end())};
}

std::string yesNoInit(int left, int top, int width, int height, const std::string& more)
{
    return "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n" + more;
}

std::string yesNoComponent(int number, const std::string& type, const std::string& name, const std::string& file,
                           const std::string& more)
{
    // `more` is appended inside this component's section, so keys passed there belong to this
    // component alone; an empty string adds nothing.
    return "[component" + std::to_string(number) + "]\r\ntype=" + type + "\r\nname=" + name +
           "\r\nfile=ini\\ui\\yesno\\" + file + "\r\n" + more;
}

// A box of `fill` inside a rim two pixels wide.
SpriteFixtures::SpriteFrame yesNoBox(int width, int height, std::uint32_t fill, std::uint32_t rim)
{
    SpriteFixtures::SpriteFrame frame{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The far edges count back from the size: at width 80 the rim is columns 0, 1, 78 and
            // 79.
            const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            frame.pixels.push_back(0xFF000000u | (edge ? rim : fill));
        }
    return frame;
}

std::string yesNoChannels(std::uint32_t rgb)
{
    // Shifts each byte down and masks it, so 0x8090B0 would be written as "128,144,176".
    return std::to_string((rgb >> 16) & 0xFF) + "," + std::to_string((rgb >> 8) & 0xFF) + "," +
           std::to_string(rgb & 0xFF);
}

std::string yesNoButton(int left, const std::string& picture, const std::string& caption)
{
    // Up uses frame 0, Down and Track share frame 1. These indices rely on the frame order in
    // yesNoButtonPicture.
    std::string more = "Image=asf\\ui\\yesno\\" + picture + "\r\nUp=0\r\nDown=1\r\nTrack=1\r\n";
    // Without a caption the font, colour and text keys are all left out, and the picture alone has
    // to tell the answer.
    if (!caption.empty())
        more += "Font=16\r\nColor=240,240,240\r\nText=" + caption + "\r\n";
    return yesNoInit(left, kSampleYesNoButtonTop, kSampleYesNoButtonWidth, kSampleYesNoButtonHeight, more);
}

std::vector<std::uint8_t> yesNoButtonPicture(std::uint32_t fill)
{
    const int w = kSampleYesNoButtonWidth;
    const int h = kSampleYesNoButtonHeight;
    // The second frame adds 0x20 to each channel: 0x304050 becomes 0x506070. It is one plain
    // addition, so a fill channel above 0xDF would carry into the next channel; the fills passed
    // below stay well under that.
    return SpriteFixtures::encodeAsf(w, h, {yesNoBox(w, h, fill, 0xA0B0C0u), yesNoBox(w, h, fill + 0x202020u, 0xE0E0E0u)})
        .bytes;
}

}  // namespace

std::vector<SampleFile> sampleYesNoFiles()
{
    // The components refer to each other by name: "yes" has "no" to its right and "no" has "yes"
    // to its left, so renaming one means changing the other's key.
    const std::string menu = "[menu]\r\nname=yesnoMenu\r\nwindow=ini\\ui\\yesno\\window.ini\r\n" +
                             yesNoComponent(1, "Label", "label", "question.ini", "") +
                             yesNoComponent(2, "TextButton", "yes", "yes.ini", "controllerright=no\r\n") +
                             yesNoComponent(3, "TextButton", "no", "no.ini", "controllerleft=yes\r\n");
    // Built once and written to two paths, so the question looks the same in both layouts.
    const std::string label =
        yesNoInit(kSampleYesNoLabelLeft, kSampleYesNoLabelTop, kSampleYesNoLabelWidth, kSampleYesNoLabelHeight,
                  "Font=18\r\nColor=" + yesNoChannels(kSampleYesNoText) + "\r\nCenterText=1\r\n");
    return {
        yesNoTextFile(kSampleYesNoMenu, menu),
        yesNoTextFile(kSampleYesNoWindow,
                      yesNoInit(0, 0, kSampleYesNoWidth, kSampleYesNoHeight,
                                "Align=alCenter\r\nImage=asf\\ui\\yesno\\window.asf\r\n")),
        yesNoTextFile("ini/ui/yesno/question.ini", label),
        yesNoTextFile("ini/ui/yesno/yes.ini", yesNoButton(kSampleYesNoYesLeft, "button.asf", "是")),
        yesNoTextFile("ini/ui/yesno/no.ini", yesNoButton(kSampleYesNoNoLeft, "button.asf", "否")),
        // The fallback layout: plain Buttons, their answer in the picture's colour.
        yesNoTextFile(kSampleYesNoFallbackYes, yesNoButton(kSampleYesNoYesLeft, "btnyes.asf", "")),
        yesNoTextFile(kSampleYesNoFallbackNo, yesNoButton(kSampleYesNoNoLeft, "btnno.asf", "")),
        yesNoTextFile(kSampleYesNoFallbackLabel, label),
        {"asf/ui/yesno/window.asf",
         SpriteFixtures::encodeAsf(kSampleYesNoWidth, kSampleYesNoHeight,
                                   {yesNoBox(kSampleYesNoWidth, kSampleYesNoHeight, kSampleYesNoFill, 0x8090B0u)})
             .bytes},
        {"asf/ui/yesno/button.asf", yesNoButtonPicture(0x304050u)},
        {"asf/ui/yesno/btnyes.asf", yesNoButtonPicture(0x306030u)},
        {"asf/ui/yesno/btnno.asf", yesNoButtonPicture(0x603030u)},
    };
}

}  // namespace SampleGen
