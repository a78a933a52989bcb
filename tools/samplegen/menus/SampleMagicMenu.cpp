/*
 * Builds the magic window's files from one list of components. Each record gives both an entry in
 * the menu text and a layout file of its own, so the two agree in name and path. The menu text is
 * complete only once that loop has ended, and it is added to the result then. The window's own
 * layout, the slider and the pictures follow, as they are not components of the menu.
 */
#include "SampleMagicMenu.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

// An icon: a filled square of the colour on a transparent ground.
SpriteFixtures::SpriteFrame magicMenuIcon(std::int32_t size, std::uint32_t colour)
{
    SpriteFixtures::SpriteFrame frame{size, size, {}};
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x) {
            // A clear margin of 3 pixels surrounds the square: at size 32 the filled part runs
            // from 3 to 28, which is 26 pixels a side.
            const bool inside = x >= 3 && y >= 3 && x < size - 3 && y < size - 3;
            frame.pixels.push_back(inside ? 0xFF000000u | colour : 0u);
        }
    return frame;
}

// One component of the menu. The name also forms the layout's file name, so two records with the
// same name would produce two files with one path.
struct MagicMenuComponent {
    const char* type;
    std::string name;
    int left;
    int top;
    int width;
    int height;
    // Further lines for the layout, each ending in its own line break.
    std::string more;
};

// Lists the components in the order in which sampleMagicMenuFiles numbers them; inserting one
// shifts the numbers of those after it.
std::vector<MagicMenuComponent> magicMenuComponents()
{
    // From the top of the first row to the bottom of the last, without the gap below it: 3 * 48 -
    // (48 - 40) = 136.
    const int cellsHeight = kSampleMagicRows * kSampleMagicCellStep - (kSampleMagicCellStep - kSampleMagicCellSize);
    // The scroll bar stands 6 pixels right of the last column's step, at 20 + 3 * 48 + 6 = 170.
    // Its SlideEnd is 136 - 16 = 120, where 16 is the slider's height in slider.ini, so the two
    // must change together.
    std::vector<MagicMenuComponent> list{
        {"ImageContainer", "image", 0, 0, kSampleMagicWidth, kSampleMagicHeight,
         "Image=asf\\ui\\magic\\window.asf\r\n"},
        // The top right corner is left free for the skill tree button.
        {"ImageContainer", "title", 150, 8, 70, 24, "Image=asf\\ui\\magic\\title.asf\r\n"},
        {"Scrollbar", "scrollbar", kSampleMagicCellsLeft + kSampleMagicColumns * kSampleMagicCellStep + 6,
         kSampleMagicCellsTop, 14, cellsHeight,
         "Style=1\r\nFlat=1\r\nBackgroundColor=90,96,110\r\nLineSize=3\r\nSlideBegin=0\r\nSlideEnd=" +
             std::to_string(cellsHeight - 16) + "\r\nSlideBtn=slider.ini\r\n"},
    };
    for (int n = 1; n <= kSampleMagicColumns * kSampleMagicRows; ++n) {
        // Items count from 1, row by row: item5 gives column 1 and row 1, so it stands at 20 + 48
        // = 68 and 60 + 48 = 108.
        const int column = (n - 1) % kSampleMagicColumns;
        const int row = (n - 1) / kSampleMagicColumns;
        list.push_back({"Item", "item" + std::to_string(n), kSampleMagicCellsLeft + column * kSampleMagicCellStep,
                        kSampleMagicCellsTop + row * kSampleMagicCellStep, kSampleMagicCellSize, kSampleMagicCellSize,
                        "Font=12\r\nBackImage1=mpc\\ui\\magic\\cell.mpc\r\n"});
    }
    // Both tabs use the same picture file, whose two frames go with Up=0 and Down=1. They end at
    // 74 and 142, which keeps them clear of the title at 150.
    list.push_back({"CheckBox", "magicTab", 10, 8, 64, 24,
                    "Image=asf\\ui\\magic\\tab.asf\r\nUp=0\r\nDown=1\r\nText=武功\r\nFont=14\r\n"});
    list.push_back({"CheckBox", "talentTab", 78, 8, 64, 24,
                    "Image=asf\\ui\\magic\\tab.asf\r\nUp=0\r\nDown=1\r\nText=天赋\r\nFont=14\r\n"});
    // Placed from the bottom edge: top 260 - 34 = 226 and height 24 leave 10 pixels below it.
    list.push_back({"Label", "hint", 10, kSampleMagicHeight - 34, kSampleMagicWidth - 20, 24,
                    "Font=14\r\nColor=220,210,180\r\n"});
    return list;
}

}  // namespace

std::vector<SampleFile> sampleMagicMenuFiles()
{
    std::string menu = "[menu]\r\nname=MagicMenu\r\nwindow=ini\\ui\\magic\\window.ini\r\n";
    std::vector<SampleFile> files;
    int number = 0;
    for (const MagicMenuComponent& component : magicMenuComponents()) {
        // Paths inside the menu text use backslashes, while the file's own path below uses forward
        // slashes; both must name the same file.
        const std::string file = "ini\\ui\\magic\\" + component.name + ".ini";
        // The number is raised before use, so the first component is component1.
        menu += "[component" + std::to_string(++number) + "]\r\ntype=" + component.type +
                "\r\nname=" + component.name + "\r\nfile=" + file + "\r\n";
        files.push_back(sampleTextFile(
            "ini/ui/magic/" + component.name + ".ini",
            sampleInitSection(component.left, component.top, component.width, component.height, component.more)));
    }
    files.push_back(sampleTextFile(kSampleMagicMenu, menu));
    // No picture is given for the window itself; the "image" component covers its whole area with
    // window.asf instead.
    files.push_back(
        sampleTextFile("ini/ui/magic/window.ini",
                       sampleInitSection(kSampleMagicLeft, kSampleMagicTop, kSampleMagicWidth, kSampleMagicHeight)));
    // The slider has no entry in the menu; the scroll bar's SlideBtn line names this file.
    files.push_back(sampleTextFile("ini/ui/magic/slider.ini",
                                   sampleInitSection(0, 0, 14, 16, "Image=mpc\\ui\\magic\\slider.mpc\r\n")));
    files.push_back({"asf/ui/magic/window.asf",
                     SpriteFixtures::encodeAsf(
                         kSampleMagicWidth, kSampleMagicHeight,
                         {sampleRimmedBox(kSampleMagicWidth, kSampleMagicHeight, kSampleMagicGround, 0x706880u)})
                         .bytes});
    files.push_back({"asf/ui/magic/title.asf",
                     SpriteFixtures::encodeAsf(70, 24, {sampleRimmedBox(70, 24, 0x504060u, 0xA090C0u)}).bytes});
    // The order of the frames matters: the darker box is frame 0, for Up, and the lighter one is
    // frame 1, for Down.
    files.push_back({"asf/ui/magic/tab.asf", SpriteFixtures::encodeAsf(64, 24,
                                                                       {sampleRimmedBox(64, 24, 0x383040u, 0x706080u),
                                                                        sampleRimmedBox(64, 24, 0x605070u, 0xC0A0E0u)})
                                                 .bytes});
    files.push_back(
        {"mpc/ui/magic/cell.mpc", SpriteFixtures::encodeMpc({sampleRimmedBox(kSampleMagicCellSize, kSampleMagicCellSize,
                                                                             kSampleMagicCellGround, 0x786890u)})
                                      .bytes});
    files.push_back(
        {"mpc/ui/magic/slider.mpc", SpriteFixtures::encodeMpc({sampleRimmedBox(14, 16, 0xD0D4DCu, 0x505868u)}).bytes});
    files.push_back({"asf/magic/sample-fireball-icon.asf",
                     SpriteFixtures::encodeAsf(32, 32, {magicMenuIcon(32, kSampleFireballIconColour)}).bytes});
    return files;
}

}  // namespace SampleGen
