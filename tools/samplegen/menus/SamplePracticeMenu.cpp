/*
 * Builds the practice window and the magic to practise as a list of paths with their contents. A
 * table of components drives most of it: a single loop turns each row into a numbered menu section
 * and an ini file, so the two can't drift apart. The window file, the pictures and the magic are
 * then added by hand, under the names that the table and the magic's text use.
 */
#include "SamplePracticeMenu.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

// A square of the colour inside a transparent border of 2 pixels.
SpriteFixtures::SpriteFrame practiceSquare(std::int32_t size, std::uint32_t colour)
{
    // The frame starts without pixels and is filled row by row from the top, ending with size *
    // size of them.
    SpriteFixtures::SpriteFrame frame{size, size, {}};
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x) {
            // The border takes 2 pixels on each side, so a size of 40 leaves a 36 x 36 square from
            // 2 to 37; a size of 4 or less would leave nothing visible. The top byte is the
            // opacity: full inside, zero in the border.
            const bool inside = x >= 2 && y >= 2 && x < size - 2 && y < size - 2;
            frame.pixels.push_back(inside ? 0xFF000000u | colour : 0u);
        }
    return frame;
}

// The magic's ini text. Its values come from the header's constants where the header names them.
std::string meditationText()
{
    // The second colour tag sets 240,230,200, the colour of the "intro" label, so the text after
    // the marked word matches the text before it. Image and Icon are bare names of files that
    // samplePracticeMenuFiles puts below "asf/magic/".
    return "[Init]\r\n"
           "Name=" + std::string(kSamplePracticeMagicName) + "\r\n"
           "Intro=静坐调息，<color=255,80,80>内力<color=240,230,200>渐长。\r\n"
           "Image=sample-meditation.asf\r\n"
           "Icon=sample-meditation-icon.asf\r\n"
           "MoveKind=1\r\n"
           "Speed=4\r\n"
           "LifeFrame=10\r\n"
           "ColdMilliSeconds=" + std::to_string(kSamplePracticeColdMs) + "\r\n"
           "\r\n"
           "[Level1]\r\n"
           "LevelupExp=" + std::to_string(kSamplePracticeLevel1Exp) + "\r\n"
           "\r\n"
           "[Level2]\r\n"
           "LevelupExp=" + std::to_string(kSamplePracticeLevel2Exp) + "\r\n"
           "\r\n"
           "[Level3]\r\n"
           "LevelupExp=0\r\n";
}

// One row of the window's layout, with places relative to the window.
struct PracticeComponent {
    const char* type;
    // Serves as the component's name in the menu and as the name of its ini file, so it must be
    // unique; "window" is taken by the window's own file.
    const char* name;
    int left;
    int top;
    int width;
    int height;
    // Further ini lines for the [Init] section, each ending in "\r\n".
    std::string more;
};

// The order of the rows gives the numbers in the menu, with the window picture first. Title and
// slot share the window's middle: 80 + 80 / 2 and 96 + 48 / 2 are both 120, half of 240.
std::vector<PracticeComponent> practiceComponents()
{
    const std::string text = "Font=14\r\nColor=240,230,200\r\n";
    return {
        {"ImageContainer", "image", 0, 0, kSamplePracticeWidth, kSamplePracticeHeight,
         "Image=asf\\ui\\xiulian\\window.asf\r\n"},
        {"ImageContainer", "title", 80, 8, 80, 24, "Image=asf\\ui\\xiulian\\title.asf\r\n"},
        {"Item", "magic", kSamplePracticeSlotLeft, kSamplePracticeSlotTop, kSamplePracticeSlotSize,
         kSamplePracticeSlotSize, "Font=12\r\nBackImage1=mpc\\ui\\xiulian\\slot.mpc\r\n"},
        {"Label", "name", 20, 100, 200, 22, "Font=16\r\nColor=250,220,150\r\n"},
        {"Label", "level", 20, 126, 90, 20, text},
        {"Label", "exp", 120, 126, 100, 20, text},
        {"Label", "intro", 20, 152, 200, 120, text},
    };
}

}  // namespace

std::vector<SampleFile> samplePracticeMenuFiles()
{
    std::string menu = "[menu]\r\nname=PracticeMenu\r\nwindow=ini\\ui\\xiulian\\window.ini\r\n";
    std::vector<SampleFile> files;
    // Raised before use, so the sections count from 1.
    int number = 0;
    for (const PracticeComponent& component : practiceComponents()) {
        menu += sampleMenuComponent(++number, component.type, component.name, "xiulian",
                                    std::string(component.name) + ".ini");
        files.push_back(sampleTextFile(
            "ini/ui/xiulian/" + std::string(component.name) + ".ini",
            sampleInitSection(component.left, component.top, component.width, component.height, component.more)));
    }
    // Added after the loop, because the menu text is complete only then.
    files.push_back(sampleTextFile(kSamplePracticeMenu, menu));
    // The window file gives just a place and a size; the picture belongs to the "image" component,
    // which covers the whole window.
    files.push_back(sampleTextFile("ini/ui/xiulian/window.ini",
                                   sampleInitSection(kSamplePracticeLeft, kSamplePracticeTop, kSamplePracticeWidth,
                                                     kSamplePracticeHeight)));
    files.push_back({"asf/ui/xiulian/window.asf",
                     SpriteFixtures::encodeAsf(kSamplePracticeWidth, kSamplePracticeHeight,
                                               {sampleRimmedBox(kSamplePracticeWidth, kSamplePracticeHeight,
                                                                kSamplePracticeGround, 0x70907Cu)})
                         .bytes});
    // Has the 80 x 24 of the "title" row; change both together.
    files.push_back({"asf/ui/xiulian/title.asf",
                     SpriteFixtures::encodeAsf(80, 24, {sampleRimmedBox(80, 24, 0x405848u, 0xA0C0A8u)}).bytes});
    files.push_back({"mpc/ui/xiulian/slot.mpc",
                     SpriteFixtures::encodeMpc({sampleRimmedBox(kSamplePracticeSlotSize, kSamplePracticeSlotSize,
                                                                kSamplePracticeSlotGround, 0x789080u)})
                         .bytes});
    files.push_back(sampleTextFile("ini/magic/" + std::string(kSamplePracticeMagic), meditationText()));
    files.push_back({"asf/magic/sample-meditation.asf",
                     SpriteFixtures::encodeAsf(40, 40, {practiceSquare(40, kSamplePracticeImageColour)}).bytes});
    files.push_back({"asf/magic/sample-meditation-icon.asf",
                     SpriteFixtures::encodeAsf(32, 32, {practiceSquare(32, kSamplePracticeIconColour)}).bytes});
    return files;
}

}  // namespace SampleGen
