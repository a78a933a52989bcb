/*
 * Builds the menu text, a layout file for the window and for each component, and the three
 * pictures they name, and returns them as one list. A single pass over the button table writes
 * both a button's entry in the menu and its own layout file, so the two stay in step. Layout texts
 * name their pictures with backslashes, while the returned entries use forward slashes for the
 * same files; a renamed picture has to change in both places.
 */
#include "SampleSystemMenu.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

// `file` is a bare file name: the loop puts the folder in front for the returned entry and passes
// the folder separately for the menu entry.
struct SystemMenuButton {
    const char* name;
    const char* file;
    const char* caption;
};

constexpr SystemMenuButton kButtons[] = {
    {"returnBtn", "return.ini", "返回游戏"},
    {"saveloadBtn", "saveload.ini", "存档读档"},
    {"optionBtn", "option.ini", "游戏设置"},
    {"quitBtn", "quit.ini", "返回标题"},
};

}  // namespace

std::vector<SampleFile> sampleSystemMenuFiles()
{
    std::string menu = "[menu]\r\nname=System\r\nwindow=ini\\ui\\system\\window.ini\r\n" +
                       sampleMenuComponent(1, "ImageContainer", "title", "system", "title.ini");
    std::vector<SampleFile> files;
    // The title already holds component 1, so the buttons take 2 to 5.
    int number = 2;
    int top = kSampleSystemButtonTop;
    for (const SystemMenuButton& button : kButtons) {
        menu += sampleMenuComponent(number++, "TextButton", button.name, "system", button.file);
        files.push_back(sampleTextFile(
            std::string("ini/ui/system/") + button.file,
            sampleInitSection(kSampleSystemButtonLeft, top, kSampleSystemButtonWidth, kSampleSystemButtonHeight,
                              "Image=asf\\ui\\system\\button.asf\r\nUp=0\r\nDown=1\r\nTrack=1\r\nFont=18\r\n"
                              "Color=240,240,240\r\nText=" +
                                  std::string(button.caption) + "\r\n")));
        // The tops come out as 76, 130, 184 and 238; the last button ends at 278, inside the 300
        // high window. A fifth would start at 292 and run over the edge.
        top += kSampleSystemButtonStep;
    }
    // The menu text is complete only after the loop has added the last button.
    files.push_back(sampleTextFile(kSampleSystemMenu, menu));
    files.push_back(sampleTextFile("ini/ui/system/window.ini",
                                   sampleInitSection(0, 0, kSampleSystemMenuWidth, kSampleSystemMenuHeight,
                                                     "Align=alCenter\r\nImage=asf\\ui\\system\\window.asf\r\n")));
    files.push_back(
        sampleTextFile("ini/ui/system/title.ini",
                       sampleInitSection(kSampleSystemTitleLeft, kSampleSystemTitleTop, kSampleSystemTitleWidth,
                                         kSampleSystemTitleHeight, "Image=asf\\ui\\system\\title.asf\r\n")));
    files.push_back({"asf/ui/system/window.asf",
                     SpriteFixtures::encodeAsf(kSampleSystemMenuWidth, kSampleSystemMenuHeight,
                                               {sampleRimmedBox(kSampleSystemMenuWidth, kSampleSystemMenuHeight,
                                                                kSampleSystemMenuFill, 0x8090B0u)})
                         .bytes});
    files.push_back({"asf/ui/system/title.asf",
                     SpriteFixtures::encodeAsf(
                         kSampleSystemTitleWidth, kSampleSystemTitleHeight,
                         {sampleRimmedBox(kSampleSystemTitleWidth, kSampleSystemTitleHeight, 0x6A4A20u, 0xE0C080u)})
                         .bytes});
    // The order of the two frames matters: the button files name frame 0 for Up and frame 1 for
    // Down and Track.
    files.push_back({"asf/ui/system/button.asf",
                     SpriteFixtures::encodeAsf(
                         kSampleSystemButtonWidth, kSampleSystemButtonHeight,
                         {sampleRimmedBox(kSampleSystemButtonWidth, kSampleSystemButtonHeight, 0x304050u, 0xA0B0C0u),
                          sampleRimmedBox(kSampleSystemButtonWidth, kSampleSystemButtonHeight, 0x506070u, 0xE0E0E0u)})
                         .bytes});
    return files;
}

}  // namespace SampleGen
