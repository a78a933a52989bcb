/*
 * Generates the yes/no box in two layouts that share the window file and the places of their
 * parts. In the menu layout the buttons carry captions over one common picture; in the fallback
 * layout they have no caption, and each has a picture of its own colour. Small helpers write the
 * button files and paint the two-frame button pictures, so both layouts take the same sizes from
 * the header.
 */
#include "SampleYesNo.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

// The extra keys go straight after the component's own text, so they fall into its section before
// the next component opens a new one. Each extra line has to bring its own line end.
std::string yesNoComponent(int number, const std::string& type, const std::string& name, const std::string& file,
                           const std::string& more)
{
    return sampleMenuComponent(number, type, name, "yesno", file) + more;
}

// Writes red, green and blue as decimals: 0xF0E8C0 becomes "240,232,192".
std::string yesNoChannels(std::uint32_t rgb)
{
    return std::to_string((rgb >> 16) & 0xFF) + "," + std::to_string((rgb >> 8) & 0xFF) + "," +
           std::to_string(rgb & 0xFF);
}

// Up uses frame 0 of the picture, Down and Track both use frame 1, so a picture named here needs
// two frames. An empty caption leaves out the font and colour keys as well as the text.
std::string yesNoButton(int left, const std::string& picture, const std::string& caption)
{
    std::string more = "Image=asf\\ui\\yesno\\" + picture + "\r\nUp=0\r\nDown=1\r\nTrack=1\r\n";
    if (!caption.empty())
        more += "Font=16\r\nColor=240,240,240\r\nText=" + caption + "\r\n";
    return sampleInitSection(left, kSampleYesNoButtonTop, kSampleYesNoButtonWidth, kSampleYesNoButtonHeight, more);
}

// Frame 0 is the plain look, frame 1 the lighter one. Adding 0x202020 raises each channel by 32,
// as from 0x304050 to 0x506070; a channel above 0xDF would carry into its neighbour, so fills have
// to stay at or below that.
std::vector<std::uint8_t> yesNoButtonPicture(std::uint32_t fill)
{
    const int w = kSampleYesNoButtonWidth;
    const int h = kSampleYesNoButtonHeight;
    return SpriteFixtures::encodeAsf(
               w, h, {sampleRimmedBox(w, h, fill, 0xA0B0C0u), sampleRimmedBox(w, h, fill + 0x202020u, 0xE0E0E0u)})
        .bytes;
}

}  // namespace

std::vector<SampleFile> sampleYesNoFiles()
{
    // The values "no" and "yes" in the controller keys match the names of the other button, and
    // the sides match the layout: "yes" stands at 60 to 140 and "no" to its right at 180 to 260.
    // Renaming or swapping the buttons means changing these keys too.
    const std::string menu = "[menu]\r\nname=yesnoMenu\r\nwindow=ini\\ui\\yesno\\window.ini\r\n" +
                             yesNoComponent(1, "Label", "label", "question.ini", "") +
                             yesNoComponent(2, "TextButton", "yes", "yes.ini", "controllerright=no\r\n") +
                             yesNoComponent(3, "TextButton", "no", "no.ini", "controllerleft=yes\r\n");
    // Written once and stored under two names, question.ini for the menu and label.ini for the
    // fallback, so the question looks the same in both.
    const std::string label =
        sampleInitSection(kSampleYesNoLabelLeft, kSampleYesNoLabelTop, kSampleYesNoLabelWidth, kSampleYesNoLabelHeight,
                          "Font=18\r\nColor=" + yesNoChannels(kSampleYesNoText) + "\r\nCenterText=1\r\n");
    return {
        sampleTextFile(kSampleYesNoMenu, menu),
        sampleTextFile(kSampleYesNoWindow, sampleInitSection(0, 0, kSampleYesNoWidth, kSampleYesNoHeight,
                                                             "Align=alCenter\r\nImage=asf\\ui\\yesno\\window.asf\r\n")),
        sampleTextFile("ini/ui/yesno/question.ini", label),
        sampleTextFile("ini/ui/yesno/yes.ini", yesNoButton(kSampleYesNoYesLeft, "button.asf", "是")),
        sampleTextFile("ini/ui/yesno/no.ini", yesNoButton(kSampleYesNoNoLeft, "button.asf", "否")),
        // The fallback layout: plain Buttons, their answer in the picture's colour.
        sampleTextFile(kSampleYesNoFallbackYes, yesNoButton(kSampleYesNoYesLeft, "btnyes.asf", "")),
        sampleTextFile(kSampleYesNoFallbackNo, yesNoButton(kSampleYesNoNoLeft, "btnno.asf", "")),
        sampleTextFile(kSampleYesNoFallbackLabel, label),
        {"asf/ui/yesno/window.asf", SpriteFixtures::encodeAsf(kSampleYesNoWidth, kSampleYesNoHeight,
                                                              {sampleRimmedBox(kSampleYesNoWidth, kSampleYesNoHeight,
                                                                               kSampleYesNoFill, 0x8090B0u)})
                                        .bytes},
        {"asf/ui/yesno/button.asf", yesNoButtonPicture(0x304050u)},
        {"asf/ui/yesno/btnyes.asf", yesNoButtonPicture(0x306030u)},
        {"asf/ui/yesno/btnno.asf", yesNoButtonPicture(0x603030u)},
    };
}

}  // namespace SampleGen
