/*
 * Builds the save and load list as paths with their contents: the menu, the window, the list box
 * with its rows, the thumbnail, three buttons and two pictures. The buttons share one picture and
 * one ini template, buttonIni, and differ only in their left edge and caption.
 */
#include "SampleSaveLoad.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

// Used for the ini files and for button.mpc alike, so the picture always fits the buttons.
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 32;
// Leaves the thumbnail, which ends at 16 + 174 = 190, clear above the buttons, and they end at 292
// in a window 320 high.
constexpr int kButtonTop = 260;

// Down and Track both point to frame 1 of button.mpc, the lighter of the two frames encoded below.
std::string buttonIni(int left, const std::string& text)
{
    return sampleInitSection(left, kButtonTop, kButtonWidth, kButtonHeight,
                             "Image=mpc\\ui\\saveload\\button.mpc\r\nUp=0\r\nDown=1\r\nTrack=1\r\nFont=16\r\n"
                             "Color=240,240,240\r\nText=" +
                                 text + "\r\n");
}

}  // namespace

std::vector<SampleFile> sampleSaveLoadFiles()
{
    const std::string menu = "[menu]\r\nname=saveload\r\nwindow=ini\\ui\\saveload\\window.ini\r\n" +
                             sampleMenuComponent(1, "ListBox", "listBox", "saveload", "listbox.ini") +
                             sampleMenuComponent(2, "ImageContainer", "snap", "saveload", "snap.ini") +
                             sampleMenuComponent(3, "TextButton", "loadBtn", "saveload", "load.ini") +
                             sampleMenuComponent(4, "TextButton", "saveBtn", "saveload", "save.ini") +
                             sampleMenuComponent(5, "TextButton", "exitBtn", "saveload", "exit.ini");
    // A second section for the list box's file, placed after its [Init] lines. The text before it
    // has to end with a line break, or the heading would not stand on its own line.
    std::string items = "[Items]\r\n";
    // The count of ten is repeated in the loop, in ItemCount and in the list's height, so a row
    // more or less means changing all of them. At 28 pixels a row the list is 280 high and ends at
    // 296, inside the window.
    const char* const names[] = {"存档一", "存档二", "存档三", "存档四", "存档五",
                                 "存档六", "存档七", "存档八", "存档九", "自动存档"};
    // Keys count from 1 while the array counts from 0: the first line is "1=存档一" and the last
    // "10=自动存档", the row that goes with AutomaticSave=1.
    for (int i = 0; i < 10; ++i)
        items += std::to_string(i + 1) + "=" + names[i] + "\r\n";
    // The buttons start 80 apart, 72 of width and a gap of 8, from 232 on; the last ends at 464,
    // the thumbnail's right edge. The thumbnail's ini names no picture, only a place of 232 x 174.
    return {
        sampleTextFile(kSampleSaveLoadMenu, menu),
        sampleTextFile("ini/ui/saveload/window.ini",
                       sampleInitSection(0, 0, kSampleSaveLoadWidth, kSampleSaveLoadHeight,
                                         "Align=alCenter\r\nImage=mpc\\ui\\saveload\\window.mpc\r\n")),
        sampleTextFile(kSampleSaveLoadList, sampleInitSection(kSampleSaveLoadListLeft, kSampleSaveLoadListTop, 200,
                                                              10 * kSampleSaveLoadRowHeight,
                                                              "ItemHeight=" + std::to_string(kSampleSaveLoadRowHeight) +
                                                                  "\r\nItemCount=10\r\nAutomaticSave=1\r\nFont=18\r\n"
                                                                  "Color=220,220,220\r\nSelColor=240,200,100\r\n") +
                                                items),
        sampleTextFile("ini/ui/saveload/snap.ini",
                       sampleInitSection(kSampleSaveLoadSnapLeft, kSampleSaveLoadSnapTop, kSampleSaveLoadSnapWidth,
                                         kSampleSaveLoadSnapHeight, "")),
        sampleTextFile("ini/ui/saveload/load.ini", buttonIni(232, "读取")),
        sampleTextFile("ini/ui/saveload/save.ini", buttonIni(312, "保存")),
        sampleTextFile("ini/ui/saveload/exit.ini", buttonIni(392, "返回")),
        {"mpc/ui/saveload/window.mpc",
         SpriteFixtures::encodeMpc(
             {sampleRimmedBox(kSampleSaveLoadWidth, kSampleSaveLoadHeight, kSampleSaveLoadFill, 0x8090B0u)})
             .bytes},
        {"mpc/ui/saveload/button.mpc",
         SpriteFixtures::encodeMpc({sampleRimmedBox(kButtonWidth, kButtonHeight, 0x304050u, 0xA0B0C0u),
                                    sampleRimmedBox(kButtonWidth, kButtonHeight, 0x506070u, 0xE0E0E0u)})
             .bytes},
    };
}

}  // namespace SampleGen
