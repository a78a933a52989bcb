/*
 * Builds the equipment window from one table of components. The table is walked once, and each
 * entry yields both a numbered section of the menu text and a settings file of its own, which
 * keeps the two in step. The window file, the slider and the pictures are added afterwards,
 * because they are not menu components. The picture paths written in the table must match those
 * under which the pictures are stored, apart from the slash direction.
 */
#include "SampleEquipMenu.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <array>
#include <string>

namespace SampleGen {

namespace {

// One menu component: the first three fields feed its menu section, the rest its settings file.
struct EquipComponent {
    const char* type;
    // The name put in the menu keeps its mixed case, such as "equipmentTab", while `file` is all
    // lower case.
    std::string name;
    std::string file;  // under ini\ui\equip\, without the extension
    int left;
    int top;
    int width;
    int height;
    // Settings lines appended after the bounds, each ending in CRLF.
    std::string more;
};

// The parts in slot order, where they stand on the window: head, neck,
// body, back, hand, wrist, foot around a figure. The top right corner is
// left free for the attribute allocation button the window adds.
constexpr std::array<std::array<int, 2>, 7> kPartPlaces{{
    {120, 110}, {180, 110}, {120, 160}, {60, 160}, {180, 160}, {60, 210}, {120, 210},
}};

// Lists the components in menu order: their position here becomes their section number, so
// inserting one renumbers those after it.
std::vector<EquipComponent> equipComponents()
{
    const std::string slotMore = "Font=12\r\nBackImage1=mpc\\ui\\equip\\slot.mpc\r\n";
    std::vector<EquipComponent> list{
        {"ImageContainer", "image", "image", 0, 0, kSampleEquipWidth, kSampleEquipHeight,
         "Image=asf\\ui\\equip\\window.asf\r\n"},
        {"CheckBox", "equipmentTab", "equipmenttab", 10, 8, 64, 24,
         "Image=asf\\ui\\equip\\tab.asf\r\nUp=0\r\nDown=1\r\nText=装备\r\nFont=14\r\n"},
        {"CheckBox", "attributesTab", "attributestab", 78, 8, 64, 24,
         "Image=asf\\ui\\equip\\tab.asf\r\nUp=0\r\nDown=1\r\nText=属性\r\nFont=14\r\n"},
        {"TextButton", "characterSelector", "selector", 10, 58, 160, 22,
         "Flat=1\r\nBackgroundColor=70,64,56\r\nFont=14\r\nColor=240,220,160\r\n"},
        {"Label", "playerName", "playername", 10, 38, 160, 20, "Font=16\r\nColor=240,220,120\r\n"},
    };
    // Four boxes 60 wide at a step of 66: the last starts at 208 and ends at 268, inside the
    // 280-wide window. The single "0" prefix gives two digits only while the index stays below 10.
    for (int i = 0; i < 4; ++i) {
        const std::string number = "0" + std::to_string(i);
        list.push_back({"ImageContainer", "showname" + number, "showname" + number, 10 + i * 66, 84, 60, 24,
                        "Image=asf\\ui\\equip\\showname.asf\r\n"});
    }
    // kPartPlaces is indexed from 0 but the names count from 1, so the head's place goes to item1
    // and the foot's to item7.
    for (int part = 0; part < 7; ++part) {
        const std::string name = "item" + std::to_string(part + 1);
        list.push_back({"Item", name, name, kPartPlaces[static_cast<std::size_t>(part)][0],
                        kPartPlaces[static_cast<std::size_t>(part)][1], kSampleEquipSlotSize, kSampleEquipSlotSize,
                        slotMore});
    }
    for (int line = 0; line < 14; ++line) {
        const std::string name = "detail" + std::to_string(line);
        // Two columns of seven lines, above the magic list.
        list.push_back({"Label", name, name, line < 7 ? 14 : 144, 110 + (line % 7) * 20, 130, 20,
                        "Font=14\r\nColor=230,230,230\r\n"});
    }
    // The names are padded to two digits, magic01 to magic12. With n = 6 the column and row are
    // both 1, which gives left 64 and top 300.
    for (int n = 1; n <= kSampleEquipMagicColumns * kSampleEquipMagicRows; ++n) {
        const std::string name = std::string(n < 10 ? "magic0" : "magic") + std::to_string(n);
        const int column = (n - 1) % kSampleEquipMagicColumns;
        const int row = (n - 1) / kSampleEquipMagicColumns;
        list.push_back({"Item", name, name, 20 + column * 44, 256 + row * 44, 36, 36, slotMore});
    }
    // The bar runs from 256 to 380, exactly the height of the three magic rows (two steps of 44
    // plus a 36-pixel cell). SlideEnd is 124 less the 16-pixel slider, and LineSize is one row of
    // four.
    list.push_back({"Scrollbar", "magicScrollbar", "magicscrollbar", 204, 256, 14, 124,
                    "Style=1\r\nFlat=1\r\nBackgroundColor=90,96,110\r\nLineSize=4\r\n"
                    "SlideBegin=0\r\nSlideEnd=108\r\nSlideBtn=slider.ini\r\n"});
    return list;
}

}  // namespace

std::vector<SampleFile> sampleEquipMenuFiles()
{
    std::string menu = "[menu]\r\nname=EquipMenu\r\nwindow=ini\\ui\\equip\\window.ini\r\n";
    std::vector<SampleFile> files;
    int number = 0;
    // `number` is raised before use, so the sections start at component1. The file name is spelled
    // with "\" for the menu and with "/" for the stored path.
    for (const EquipComponent& component : equipComponents()) {
        const std::string file = "ini\\ui\\equip\\" + component.file + ".ini";
        menu += "[component" + std::to_string(++number) + "]\r\ntype=" + component.type +
                "\r\nname=" + component.name + "\r\nfile=" + file + "\r\n";
        files.push_back(sampleTextFile(
            "ini/ui/equip/" + component.file + ".ini",
            sampleInitSection(component.left, component.top, component.width, component.height, component.more)));
    }
    // The menu text is complete only after the loop, so it is stored here.
    files.push_back(sampleTextFile(kSampleEquipMenu, menu));
    files.push_back(
        sampleTextFile("ini/ui/equip/window.ini",
                       sampleInitSection(kSampleEquipLeft, kSampleEquipTop, kSampleEquipWidth, kSampleEquipHeight)));
    // Found through the scrollbar's SlideBtn, not through a menu section.
    files.push_back(sampleTextFile("ini/ui/equip/slider.ini",
                                   sampleInitSection(0, 0, 14, 16, "Image=mpc\\ui\\equip\\slider.mpc\r\n")));
    files.push_back({"asf/ui/equip/window.asf",
                     SpriteFixtures::encodeAsf(
                         kSampleEquipWidth, kSampleEquipHeight,
                         {sampleRimmedBox(kSampleEquipWidth, kSampleEquipHeight, kSampleEquipGround, 0x807060u)})
                         .bytes});
    files.push_back({kSampleEquipPanelPicture,
                     SpriteFixtures::encodeAsf(
                         kSampleEquipWidth, kSampleEquipHeight,
                         {sampleRimmedBox(kSampleEquipWidth, kSampleEquipHeight, kSampleEquipPanelGround, 0xA08060u)})
                         .bytes});
    // Two frames in the order the tabs' settings expect: Up=0 is the darker box, Down=1 the
    // lighter one.
    files.push_back({"asf/ui/equip/tab.asf", SpriteFixtures::encodeAsf(64, 24,
                                                                       {sampleRimmedBox(64, 24, 0x383430u, 0x706050u),
                                                                        sampleRimmedBox(64, 24, 0x605040u, 0xC0A070u)})
                                                 .bytes});
    // Frames: the character is absent, present, shown.
    files.push_back(
        {"asf/ui/equip/showname.asf", SpriteFixtures::encodeAsf(60, 24,
                                                                {sampleRimmedBox(60, 24, 0x202020u, 0x303030u),
                                                                 sampleRimmedBox(60, 24, 0x405060u, 0x708090u),
                                                                 sampleRimmedBox(60, 24, 0x6080A0u, 0xE0E0F0u)})
                                          .bytes});
    // Shared by the seven equipment slots and the twelve magic cells through `slotMore`.
    files.push_back(
        {"mpc/ui/equip/slot.mpc", SpriteFixtures::encodeMpc({sampleRimmedBox(kSampleEquipSlotSize, kSampleEquipSlotSize,
                                                                             kSampleEquipSlotGround, 0x707880u)})
                                      .bytes});
    files.push_back(
        {"mpc/ui/equip/slider.mpc", SpriteFixtures::encodeMpc({sampleRimmedBox(14, 16, 0xD0D4DCu, 0x505868u)}).bytes});
    return files;
}

}  // namespace SampleGen
