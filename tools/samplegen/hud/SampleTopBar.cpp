/*
 * Builds the files of a one-row button bar in memory. One loop walks a constant table; for each
 * entry it appends a component section to the growing menu text and adds the layout file and
 * picture belonging to it. The menu is complete, and so stored, only after the loop, followed by
 * the bar's own window file and background.
 */
#include "SampleTopBar.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

struct TopButton {
    const char* name;
    const char* file;  // also the picture's name
    const char* neighbours;
};

// The header's count fixes the array's length, so dropping an entry would still compile but leave
// null pointers for the loop's string building.
constexpr TopButton kButtons[kSampleTopButtonCount] = {
    {"stateBtn", "state", "controllerleft=optionBtn\r\n"},
    {"equipBtn", "equip", ""},
    {"xiulianBtn", "xiulian", ""},
    {"goodsBtn", "goods", ""},
    {"magicBtn", "magic", ""},
    {"notesBtn", "notes", ""},
    {"optionBtn", "option", "controllerright=stateBtn\r\n"},
};

constexpr std::uint32_t kButtonRim = 0x8090A0u;

}  // namespace

std::vector<SampleFile> sampleTopBarFiles()
{
    std::string menu = "[menu]\r\nname=top\r\nwindow=ini\\ui\\top\\window.ini\r\n";
    std::vector<SampleFile> files;
    // Encoded once and copied into all seven picture files; the frame order, off then on, is what
    // Up=0 and Down=1 below rely on.
    const SpriteFixtures::Bytes picture =
        SpriteFixtures::encodeAsf(kSampleTopButtonSize, kSampleTopButtonSize,
                                  {sampleRimmedBox(kSampleTopButtonSize, kSampleTopButtonSize,
                                                   kSampleTopButtonOffFill, kButtonRim),
                                   sampleRimmedBox(kSampleTopButtonSize, kSampleTopButtonSize,
                                                   kSampleTopButtonOnFill, kButtonRim)})
            .bytes;
    int number = 1;
    int left = kSampleTopButtonLeft;
    for (const TopButton& button : kButtons) {
        const std::string file = std::string(button.file) + ".ini";
        // The neighbour line has to follow its own section directly, as a key belongs to the
        // section above it.
        menu += sampleMenuComponent(number++, "CheckBox", button.name, "top", file) + button.neighbours;
        files.push_back(sampleTextFile(
            "ini/ui/top/" + file,
            sampleInitSection(left, kSampleTopButtonTop, kSampleTopButtonSize, kSampleTopButtonSize,
                              "Image=asf\\ui\\top\\" + std::string(button.file) + ".asf\r\nUp=0\r\nDown=1\r\n")));
        files.push_back({"asf/ui/top/" + std::string(button.file) + ".asf", picture});
        // The boxes start at 8, 44 and so on to 224; the last ends at 256, leaving 8 pixels free
        // in the 264-wide bar, as on the left.
        left += kSampleTopButtonStep;
    }
    files.push_back(sampleTextFile(kSampleTopBarMenu, menu));
    files.push_back(sampleTextFile("ini/ui/top/window.ini",
                                   sampleInitSection(0, 0, kSampleTopBarWidth, kSampleTopBarHeight,
                                                     "Align=alTopCenter\r\nImage=asf\\ui\\top\\window.asf\r\n")));
    files.push_back({"asf/ui/top/window.asf",
                     SpriteFixtures::encodeAsf(kSampleTopBarWidth, kSampleTopBarHeight,
                                               {sampleRimmedBox(kSampleTopBarWidth, kSampleTopBarHeight,
                                                                kSampleTopBarFill, 0x607080u)})
                         .bytes});
    return files;
}

}  // namespace SampleGen
