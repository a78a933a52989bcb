/*
 * Generates the title menu: the menu text, the window's and the buttons' layout files and two
 * drawn pictures. Each button's table index gives its component number, its place in the column
 * and its neighbours for controller movement, so reordering the table changes all three together.
 * Both pictures come from one helper that draws a rimmed box in one or more shades.
 */
#include "SampleTitle.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <array>
#include <string>

namespace SampleGen {

namespace title_sample_detail {

// A picture of `fill` with a rim two pixels wide, in `frames` shades.
std::vector<std::uint8_t> titlePicture(int width, int height, std::uint32_t fill, std::uint32_t rim, int frames)
{
    std::vector<SpriteFixtures::SpriteFrame> all;
    for (int f = 0; f < frames; ++f) {
        SpriteFixtures::SpriteFrame frame{width, height, {}};
        // Each further frame adds 0x18 to all three channels: the button's 0x303C58 becomes
        // 0x485470 in frame 1. The sum is taken on the whole number, so a channel that passes 0xFF
        // would carry into the next one.
        const std::uint32_t shade = fill + 0x181818u * static_cast<std::uint32_t>(f);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // At a width of 160 the rim covers columns 0, 1, 158 and 159.
                const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
                frame.pixels.push_back(0xFF000000u | (edge ? rim : shade));
            }
        all.push_back(std::move(frame));
    }
    return SpriteFixtures::encodeAsf(width, height, all).bytes;
}

}  // namespace title_sample_detail

std::vector<SampleFile> sampleTitleFiles()
{
    using namespace title_sample_detail;
    // `name` serves as the component's name, as the stem of its layout file and as the target its
    // neighbours point to.
    struct Entry {
        const char* name;
        const char* caption;
    };
    static constexpr std::array<Entry, 4> kButtons{{
        {"initBtn", "开始新游戏"},
        {"loadBtn", "读取进度"},
        {"teamBtn", "制作团队"},
        {"exitBtn", "退出游戏"},
    }};
    std::string menu = "[menu]\r\nname=titleMenu\r\nwindow=ini\\ui\\title\\window.ini\r\n";
    std::vector<SampleFile> files;
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const std::string file = std::string(kButtons[i].name) + ".ini";
        // The column's ends lead to the title's own way back to the pack list.
        const std::string up = i == 0 ? "resourceListButton" : kButtons[i - 1].name;
        // The test for the last index comes first, so the table is not read past its end. For
        // "loadBtn" the result is up "initBtn" and down "teamBtn".
        const std::string down = i + 1 == kButtons.size() ? "resourceListButton" : kButtons[i + 1].name;
        menu += "[component" + std::to_string(i + 1) + "]\r\ntype=TextButton\r\nname=" + kButtons[i].name +
                "\r\nfile=ini\\ui\\title\\" + file + "\r\ncontrollerup=" + up + "\r\ncontrollerdown=" + down +
                "\r\n";
        // Tops are 220, 270, 320 and 370, so the last button ends at 406 in the 480 high window.
        const int top = kSampleTitleButtonTop + static_cast<int>(i) * kSampleTitleButtonStep;
        files.push_back(sampleTextFile(
            "ini/ui/title/" + file,
            sampleInitSection(kSampleTitleButtonLeft, top, kSampleTitleButtonWidth, kSampleTitleButtonHeight,
                              std::string("Image=asf\\ui\\title\\button.asf\r\nUp=0\r\nDown=1\r\nTrack=1\r\n"
                                          "Font=18\r\nColor=240,232,192\r\nText=") +
                                  kButtons[i].caption + "\r\n")));
    }
    files.push_back(sampleTextFile(kSampleTitleMenu, menu));
    files.push_back(sampleTextFile("ini/ui/title/window.ini",
                                   sampleInitSection(0, 0, kSampleTitleWidth, kSampleTitleHeight,
                                                     "Align=alClient\r\nImage=asf\\ui\\title\\window.asf\r\n")));
    // A small picture stretched over the window.
    files.push_back({"asf/ui/title/window.asf", titlePicture(160, 120, 0x1C2438u, 0x6070A0u, 1)});
    // Two frames, because the button files name frame 0 for Up and frame 1 for Down and Track.
    files.push_back({"asf/ui/title/button.asf",
                     titlePicture(kSampleTitleButtonWidth, kSampleTitleButtonHeight, 0x303C58u, 0xA0B0C0u, 2)});
    return files;
}

}  // namespace SampleGen
