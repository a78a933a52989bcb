/*
 * Builds the sample pack's save and load screen as files in memory: a menu text listing five
 * components, an ini text for the window and for each component, and two MPC pictures.
 * sampleSaveLoadFiles first composes the menu and the slot names, then returns everything as one
 * list of paths and bytes. Texts refer to files with backslashes, while the stored paths use
 * forward slashes.
 */
#include "SampleSaveLoad.h"

#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

SampleFile saveLoadTextFile(const std::string& path, const std::string& text)
{
    return {path, std::vector<std::uint8_t>(text.begin(), text.end())};
}

std::string saveLoadInit(int left, int top, int width, int height, const std::string& more)
{
    return "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n" + more;
}

// `number` becomes part of the section name, so 3 gives [component3], and it must differ between
// the components of one menu. `file` is a bare name inside the screen's ini folder.
std::string saveLoadComponent(int number, const std::string& type, const std::string& name, const std::string& file)
{
    return "[component" + std::to_string(number) + "]\r\ntype=" + type + "\r\nname=" + name +
           "\r\nfile=ini\\ui\\saveload\\" + file + "\r\n";
}

// A box of `fill` inside a rim two pixels wide.
SpriteFixtures::SpriteFrame saveLoadBox(int width, int height, std::uint32_t fill, std::uint32_t rim)
{
    SpriteFixtures::SpriteFrame frame{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The rim counts inward from all four sides, so a box four pixels wide or high, or
            // smaller, is rim throughout.
            const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            frame.pixels.push_back(0xFF000000u | (edge ? rim : fill));
        }
    return frame;
}

// The size serves both the button ini texts and the frames of button.mpc, which keeps the picture
// and its area equal. The buttons start at 232, 312 and 392, so a width of 72 leaves a gap of 8
// pixels; a wider button needs new left positions.
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 32;
constexpr int kButtonTop = 260;

// Makes the ini text of one button; position and caption are what differ between the three. Up,
// Down and Track go with the frame order in button.mpc: the darker box is frame 0 and the lighter
// one frame 1.
std::string buttonIni(int left, const std::string& text)
{
    return saveLoadInit(left, kButtonTop, kButtonWidth, kButtonHeight,
                        "Image=mpc\\ui\\saveload\\button.mpc\r\nUp=0\r\nDown=1\r\nTrack=1\r\nFont=16\r\n"
                        "Color=240,240,240\r\nText=" +
                            text + "\r\n");
}

}  // namespace

std::vector<SampleFile> sampleSaveLoadFiles()
{
    const std::string menu = "[menu]\r\nname=saveload\r\nwindow=ini\\ui\\saveload\\window.ini\r\n" +
                             saveLoadComponent(1, "ListBox", "listBox", "listbox.ini") +
                             saveLoadComponent(2, "ImageContainer", "snap", "snap.ini") +
                             saveLoadComponent(3, "TextButton", "loadBtn", "load.ini") +
                             saveLoadComponent(4, "TextButton", "saveBtn", "save.ini") +
                             saveLoadComponent(5, "TextButton", "exitBtn", "exit.ini");
    std::string items = "[Items]\r\n";
    // The count of ten recurs in the loop below, in ItemCount and in the list's height, so adding
    // or removing a name means changing them together.
    const char* const names[] = {"存档一", "存档二", "存档三", "存档四", "存档五",
                                 "存档六", "存档七", "存档八", "存档九", "自动存档"};
    // Keys start at 1 while the array starts at 0: i = 0 writes key 1 and i = 9 writes key 10, the
    // automatic save.
    for (int i = 0; i < 10; ++i)
        items += std::to_string(i + 1) + "=" + names[i] + "\r\n";
    // The slot names are appended after the list's complete [Init] text, since their [Items]
    // heading ends that section. The snapshot area gets a position and size but no image.
    return {
        saveLoadTextFile(kSampleSaveLoadMenu, menu),
        saveLoadTextFile("ini/ui/saveload/window.ini",
                         saveLoadInit(0, 0, kSampleSaveLoadWidth, kSampleSaveLoadHeight,
                                      "Align=alCenter\r\nImage=mpc\\ui\\saveload\\window.mpc\r\n")),
        saveLoadTextFile(kSampleSaveLoadList,
                         saveLoadInit(kSampleSaveLoadListLeft, kSampleSaveLoadListTop, 200,
                                      10 * kSampleSaveLoadRowHeight,
                                      "ItemHeight=" + std::to_string(kSampleSaveLoadRowHeight) +
                                          "\r\nItemCount=10\r\nAutomaticSave=1\r\nFont=18\r\n"
                                          "Color=220,220,220\r\nSelColor=240,200,100\r\n") +
                             items),
        saveLoadTextFile("ini/ui/saveload/snap.ini",
                         saveLoadInit(kSampleSaveLoadSnapLeft, kSampleSaveLoadSnapTop, kSampleSaveLoadSnapWidth,
                                      kSampleSaveLoadSnapHeight, "")),
        saveLoadTextFile("ini/ui/saveload/load.ini", buttonIni(232, "读取")),
        saveLoadTextFile("ini/ui/saveload/save.ini", buttonIni(312, "保存")),
        saveLoadTextFile("ini/ui/saveload/exit.ini", buttonIni(392, "返回")),
        {"mpc/ui/saveload/window.mpc",
         SpriteFixtures::encodeMpc({saveLoadBox(kSampleSaveLoadWidth, kSampleSaveLoadHeight, kSampleSaveLoadFill,
                                                0x8090B0u)})
             .bytes},
        {"mpc/ui/saveload/button.mpc",
         SpriteFixtures::encodeMpc({saveLoadBox(kButtonWidth, kButtonHeight, 0x304050u, 0xA0B0C0u),
                                    saveLoadBox(kButtonWidth, kButtonHeight, 0x506070u, 0xE0E0E0u)})
             .bytes},
    };
}

}  // namespace SampleGen
