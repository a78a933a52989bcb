/*
 * Generates two neighbouring parts of the screen: the bottom bar with its item slots and buttons,
 * and the column of gauges that stands over the bar's left end. For each of them the menu text and
 * the component files grow side by side in the same loops, so an entry and its file get the same
 * name. The menu file is added once its text is complete. The column's offsets are computed from
 * the bar's own size and place, so the two keep their relation when the bar's constants change.
 */
#include "SampleBottomBar.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

// Gives a colour as decimal "r,g,b", the form used for the gauges' FillColor. The unnamed
// namespace keeps it apart from the function of the same name in the message box's source.
std::string channels(std::uint32_t rgb)
{
    return std::to_string((rgb >> 16) & 0xFF) + "," + std::to_string((rgb >> 8) & 0xFF) + "," +
           std::to_string(rgb & 0xFF);
}

// Makes one component or window file. The folder is the name below "ini/ui/", the same word that
// sampleMenuComponent gets, so pass both the same one or the menu will point elsewhere.
SampleFile barPart(const std::string& folder, const std::string& file, int left, int top, int width, int height,
                   const std::string& more)
{
    return sampleTextFile("ini/ui/" + folder + "/" + file, sampleInitSection(left, top, width, height, more));
}

// A frame of `rim`, two pixels wide, around a transparent inside.
SpriteFixtures::SpriteFrame rimOnly(int width, int height, std::uint32_t rim)
{
    // Only the edge pixels are opaque; the zeros inside let whatever is drawn beneath the picture
    // show through.
    SpriteFixtures::SpriteFrame frame{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            frame.pixels.push_back(edge ? 0xFF000000u | rim : 0u);
        }
    return frame;
}

std::vector<SampleFile> bottomFiles()
{
    // Each pair is the component's name, which also becomes its file name, and the caption on the
    // button. Their order here is their order on the bar from left to right.
    const char* const buttons[][2] = {
        {"stateBtn", "状态"}, {"equipBtn", "装备"}, {"xiulianBtn", "修炼"}, {"goodsBtn", "物品"},
        {"magicBtn", "武功"}, {"notesBtn", "笔记"}, {"optionBtn", "选项"},
    };
    std::string menu = "[menu]\r\nname=BottomMenu\r\nwindow=ini\\ui\\bottom\\window.ini\r\n";
    std::vector<SampleFile> files;
    // Runs on through all three loops, so the section numbers neither repeat nor leave gaps: goods
    // slots take 1 to 3, magic slots 4 to 8 and the buttons 9 to 15. A slot added to one group
    // shifts the numbers after it by itself.
    int number = 1;
    const std::string slotLook = "Font=12\r\nBackImage1=mpc\\ui\\goods\\cell.mpc\r\n";
    // Names count from 1 but places from 0: goodsItem1 stands at the group's left edge, goodsItem3
    // two steps further right.
    for (int p = 0; p < 3; ++p) {
        const std::string name = "goodsItem" + std::to_string(p + 1);
        menu += sampleMenuComponent(number++, "Item", name, "bottom", name + ".ini");
        files.push_back(barPart("bottom", name + ".ini", kSampleBottomGoodsLeft + p * kSampleBottomSlotStep,
                                kSampleBottomSlotTop, kSampleBottomSlotSize, kSampleBottomSlotSize, slotLook));
    }
    for (int p = 0; p < 5; ++p) {
        const std::string name = "magicItem" + std::to_string(p + 1);
        menu += sampleMenuComponent(number++, "Item", name, "bottom", name + ".ini");
        files.push_back(barPart("bottom", name + ".ini", kSampleBottomMagicLeft + p * kSampleBottomSlotStep,
                                kSampleBottomSlotTop, kSampleBottomSlotSize, kSampleBottomSlotSize, slotLook));
    }
    // Counts places within the button row, apart from the component number, which has already
    // reached 9 here.
    int column = 0;
    for (const auto& button : buttons) {
        const std::string file = std::string(button[0]) + ".ini";
        menu += sampleMenuComponent(number++, "CheckBox", button[0], "bottom", file);
        files.push_back(barPart("bottom", file, kSampleBottomButtonLeft + column++ * kSampleBottomButtonStep,
                                kSampleBottomButtonTop, kSampleBottomButtonWidth, kSampleBottomButtonHeight,
                                "Font=12\r\nText=" + std::string(button[1]) + "\r\n"));
    }
    // Has to follow the loops, since each of them still adds components to the text.
    files.push_back(sampleTextFile(kSampleBottomMenu, menu));
    // At the bottom centre of any logical screen.
    files.push_back(barPart("bottom", "window.ini", 0, kSampleBottomTop, kSampleBottomWidth, kSampleBottomHeight,
                            "Image=asf\\ui\\bottom\\window.asf\r\nAlign=alBottomCenter\r\n"));
    // Painted at the window's own width and height, so picture and section agree without a Stretch
    // key.
    files.push_back({"asf/ui/bottom/window.asf",
                     SpriteFixtures::encodeAsf(kSampleBottomWidth, kSampleBottomHeight,
                                               {sampleRimmedBox(kSampleBottomWidth, kSampleBottomHeight,
                                                                kSampleBottomGround, 0x6A7890u)})
                         .bytes});
    return files;
}

std::vector<SampleFile> columnFiles()
{
    // One row per gauge, top to bottom in this order. The name serves as component name and file
    // name, the colour becomes the gauge's fill.
    const struct {
        const char* name;
        std::uint32_t colour;
    } gauges[] = {
        {"columnLife", kSampleLifeColour},
        {"columnThew", kSampleThewColour},
        {"columnMana", kSampleManaColour},
        {"columnRage", kSampleRageColour},
    };
    std::string menu = "[menu]\r\nname=ColumnMenu\r\nwindow=ini\\ui\\column\\window.ini\r\n" +
                       sampleMenuComponent(1, "TransImage", "image", "column", "image.ini");
    // AlignX is the distance from where a column centred on the bar would begin, half the
    // difference of the widths, to the wanted left edge; it is negative when the column stands
    // further left. AlignY starts from the top at which the column's lower edge would meet the
    // bar's, and is negative when the column stands higher. With a bar 600 wide and a column 100
    // wide, for example, the centred left is 250, so a wanted left of 10 gives -240.
    std::vector<SampleFile> files{
        // Over the bar's left end wherever the bar stands: from the bottom
        // centre, as far off it as at 640 x 480.
        barPart("column", "window.ini", kSampleColumnLeft, kSampleColumnTop, kSampleColumnWidth, kSampleColumnHeight,
                "Align=alBottomCenter\r\nAlignX=" +
                    std::to_string(kSampleColumnLeft - (kSampleBottomWidth - kSampleColumnWidth) / 2) +
                    "\r\nAlignY=" +
                    std::to_string(kSampleColumnTop - (kSampleBottomTop + kSampleBottomHeight - kSampleColumnHeight)) +
                    "\r\n"),
        barPart("column", "image.ini", 0, 0, kSampleColumnWidth, kSampleColumnHeight,
                "Image=mpc\\ui\\column\\frame.mpc\r\n"),
        {"mpc/ui/column/frame.mpc",
         SpriteFixtures::encodeMpc({rimOnly(kSampleColumnWidth, kSampleColumnHeight, kSampleColumnRim)}).bytes},
    };
    // Starts at 2 because the frame image already holds component 1 in the menu text above.
    int number = 2;
    int row = 0;
    for (const auto& gauge : gauges) {
        const std::string file = std::string(gauge.name) + ".ini";
        menu += sampleMenuComponent(number++, "ColumnImage", gauge.name, "column", file);
        // The row counter moves on inside this expression, once per gauge, so the first one sits
        // at the top place and each later one a step lower.
        files.push_back(barPart("column", file, kSampleGaugeLeft, kSampleGaugeTop + row++ * kSampleGaugeStep,
                                kSampleGaugeWidth, kSampleGaugeHeight,
                                "Horizontal=1\r\nFillColor=" + channels(gauge.colour) + "\r\n"));
    }
    files.push_back(sampleTextFile(kSampleColumnMenu, menu));
    return files;
}

}  // namespace

// Returns the bar's files first and the column's after them.
std::vector<SampleFile> sampleBottomBarFiles()
{
    std::vector<SampleFile> files = bottomFiles();
    // The returned vector lives until the loop ends, so its entries can be moved out instead of
    // copying their bytes.
    for (SampleFile& file : columnFiles())
        files.push_back(std::move(file));
    return files;
}

}  // namespace SampleGen
