/*
 * Builds the sample pack's system menu as files in memory: a menu text, ini texts for the window,
 * title and buttons, and three ASF pictures. sampleSystemMenuFiles walks the button table once,
 * adding a component to the menu text and an ini file for each row. The menu file joins the list
 * after that loop, when its text is complete.
 */
#include "SampleSystemMenu.h"

#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

SampleFile systemMenuTextFile(const std::string& path, const std::string& text)
{
    return {path, std::vector<std::uint8_t>(text.begin(), text.end())};
}

std::string systemMenuInit(int left, int top, int width, int height, const std::string& more)
{
    return "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n" + more;
}

// The number forms the section name, so 2 gives [component2]. The file name is taken relative to
// the menu's own ini folder.
std::string systemMenuComponent(int number, const std::string& type, const std::string& name, const std::string& file)
{
    return "[component" + std::to_string(number) + "]\r\ntype=" + type + "\r\nname=" + name +
           "\r\nfile=ini\\ui\\system\\" + file + "\r\n";
}

// A box of `fill` inside a rim two pixels wide.
SpriteFixtures::SpriteFrame systemMenuBox(int width, int height, std::uint32_t fill, std::uint32_t rim)
{
    SpriteFixtures::SpriteFrame frame{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Columns 0, 1, width-2 and width-1 are rim, and likewise for rows; at a width or
            // height of four or less no fill remains.
            const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            frame.pixels.push_back(0xFF000000u | (edge ? rim : fill));
        }
    return frame;
}

// One row of the button table. `file` is a bare name used twice, in the menu's component entry and
// in the path of the button's ini file, so the two cannot drift apart.
struct SystemMenuButton {
    const char* name;
    const char* file;
    const char* caption;
};

// The order here decides both the component numbers and the places from top to bottom. A new row
// needs no other change in the code, but the window height does not grow with it.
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
                       systemMenuComponent(1, "ImageContainer", "title", "title.ini");
    std::vector<SampleFile> files;
    // The title already holds number 1, so the four buttons become components 2 to 5.
    int number = 2;
    int top = kSampleSystemButtonTop;
    for (const SystemMenuButton& button : kButtons) {
        menu += systemMenuComponent(number++, "TextButton", button.name, button.file);
        files.push_back(systemMenuTextFile(
            std::string("ini/ui/system/") + button.file,
            systemMenuInit(kSampleSystemButtonLeft, top, kSampleSystemButtonWidth, kSampleSystemButtonHeight,
                           "Image=asf\\ui\\system\\button.asf\r\nUp=0\r\nDown=1\r\nTrack=1\r\nFont=18\r\n"
                           "Color=240,240,240\r\nText=" +
                               std::string(button.caption) + "\r\n")));
        // Moves down by a fixed step, so the fourth button sits three steps below the first. The
        // step counts from top to top and has to exceed the button height to leave a gap.
        top += kSampleSystemButtonStep;
    }
    files.push_back(systemMenuTextFile(kSampleSystemMenu, menu));
    files.push_back(systemMenuTextFile(
        "ini/ui/system/window.ini", systemMenuInit(0, 0, kSampleSystemMenuWidth, kSampleSystemMenuHeight,
                                                   "Align=alCenter\r\nImage=asf\\ui\\system\\window.asf\r\n")));
    files.push_back(systemMenuTextFile(
        "ini/ui/system/title.ini", systemMenuInit(kSampleSystemTitleLeft, kSampleSystemTitleTop, kSampleSystemTitleWidth,
                                                  kSampleSystemTitleHeight, "Image=asf\\ui\\system\\title.asf\r\n")));
    // The size constants are passed both to the encoder and to the box, and they match the ini
    // text above, so picture, frame and screen area agree.
    files.push_back({"asf/ui/system/window.asf",
                     SpriteFixtures::encodeAsf(kSampleSystemMenuWidth, kSampleSystemMenuHeight,
                                               {systemMenuBox(kSampleSystemMenuWidth, kSampleSystemMenuHeight,
                                                              kSampleSystemMenuFill, 0x8090B0u)})
                         .bytes});
    files.push_back({"asf/ui/system/title.asf",
                     SpriteFixtures::encodeAsf(kSampleSystemTitleWidth, kSampleSystemTitleHeight,
                                               {systemMenuBox(kSampleSystemTitleWidth, kSampleSystemTitleHeight,
                                                              0x6A4A20u, 0xE0C080u)})
                         .bytes});
    // One picture serves the four buttons. Its frame order matters: the darker box comes first for
    // Up=0, the lighter one second for Down=1 and Track=1.
    files.push_back({"asf/ui/system/button.asf",
                     SpriteFixtures::encodeAsf(kSampleSystemButtonWidth, kSampleSystemButtonHeight,
                                               {systemMenuBox(kSampleSystemButtonWidth, kSampleSystemButtonHeight,
                                                              0x304050u, 0xA0B0C0u),
                                                systemMenuBox(kSampleSystemButtonWidth, kSampleSystemButtonHeight,
                                                              0x506070u, 0xE0E0E0u)})
                         .bytes});
    return files;
}

}  // namespace SampleGen
