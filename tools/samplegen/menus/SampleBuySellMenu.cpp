/*
 * Builds a complete shop window in memory: the menu text, the component files it refers to and the
 * pictures those name. The menu numbers its components and gives each a type, a name and a file,
 * while position and look sit in the component's own file. The item cells are generated twice from
 * the same count, once as menu sections and once as files, so the two loops must agree on
 * numbering and file names. The cells' background belongs to the goods window and is only referred
 * to here.
 */
#include "SampleBuySellMenu.h"

#include "SampleGoodsMenu.h"
#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <cstdint>
#include <string>

namespace SampleGen {

namespace {

SampleFile shopPicture(const std::string& path, std::int32_t width, std::int32_t height, std::uint32_t fill,
                       std::uint32_t rim)
{
    return {path, SpriteFixtures::encodeMpc({sampleRimmedBox(width, height, fill, rim)}).bytes};
}

}  // namespace

std::vector<SampleFile> sampleBuySellMenuFiles()
{
    const int cells = kSampleShopColumns * kSampleShopRows;
    std::string menu = "[menu]\r\nname=BuySellMenu\r\nwindow=ini\\ui\\buysell\\window.ini\r\n"
                       "[component1]\r\ntype=ImageContainer\r\nname=title\r\nfile=ini\\ui\\buysell\\title.ini\r\n"
                       "[component2]\r\ntype=ImageContainer\r\nname=image\r\nfile=ini\\ui\\buysell\\image.ini\r\n"
                       "[component3]\r\ntype=Button\r\nname=closeBtn\r\nfile=ini\\ui\\buysell\\close.ini\r\n"
                       "[component4]\r\ntype=Scrollbar\r\nname=scrollbar\r\nfile=ini\\ui\\buysell\\scrollbar.ini\r\n";
    // Items follow the four fixed components, so item1 is component5 and item9 is component13.
    // Another fixed component above means raising this offset, or two sections would share a
    // number.
    for (int n = 1; n <= cells; ++n)
        menu += "[component" + std::to_string(n + 4) + "]\r\ntype=Item\r\nname=item" + std::to_string(n) +
                "\r\nfile=ini\\ui\\buysell\\item" + std::to_string(n) + ".ini\r\n";
    // Six pixels past the last cell step: 130 + 3 * 32 + 6 = 232, relative to the window.
    const int barLeft = kSampleShopCellsLeft + kSampleShopColumns * kSampleShopCellStep + 6;
    // 3 * 32 - 2 = 94. The literal SlideEnd below is this height less the 16-pixel slider, 78, and
    // LineSize equals the column count; neither follows the constants by itself.
    const int barHeight = kSampleShopRows * kSampleShopCellStep - 2;
    // File paths use "/" while the paths inside the texts use "\". The slider's file has no menu
    // section: the scrollbar names it through SlideBtn.
    std::vector<SampleFile> files{
        sampleTextFile(kSampleBuySellMenu, menu),
        sampleTextFile("ini/ui/buysell/window.ini",
                       sampleInitSection(kSampleShopLeft, kSampleShopTop, kSampleShopWidth, kSampleShopHeight,
                                         "Image=mpc\\ui\\buysell\\window.mpc\r\n")),
        sampleTextFile("ini/ui/buysell/title.ini",
                       sampleInitSection(10, 8, 120, 20, "Image=mpc\\ui\\buysell\\title.mpc\r\n")),
        sampleTextFile("ini/ui/buysell/image.ini",
                       sampleInitSection(10, 40, 100, 120, "Image=mpc\\ui\\buysell\\image.mpc\r\n")),
        sampleTextFile("ini/ui/buysell/close.ini",
                       sampleInitSection(kSampleShopWidth - 28, 8, 20, 20, "Image=mpc\\ui\\buysell\\close.mpc\r\n")),
        sampleTextFile("ini/ui/buysell/scrollbar.ini",
                       sampleInitSection(barLeft, kSampleShopCellsTop, 14, barHeight,
                                         "Style=1\r\nFlat=1\r\nBackgroundColor=90,96,110\r\nLineSize=3\r\n"
                                         "SlideBegin=0\r\nSlideEnd=78\r\nSlideBtn=slider.ini\r\n")),
        sampleTextFile("ini/ui/buysell/slider.ini",
                       sampleInitSection(0, 0, 14, 16, "Image=mpc\\ui\\buysell\\slider.mpc\r\n")),
        shopPicture("mpc/ui/buysell/window.mpc", kSampleShopWidth, kSampleShopHeight, 0x2C2420u, 0xA89080u),
        shopPicture("mpc/ui/buysell/title.mpc", 120, 20, 0x604830u, 0xC0A070u),
        shopPicture("mpc/ui/buysell/image.mpc", 100, 120, 0x403830u, 0x807060u),
        shopPicture("mpc/ui/buysell/close.mpc", 20, 20, 0xA03030u, 0xE0C0C0u),
        shopPicture("mpc/ui/buysell/slider.mpc", 14, 16, 0xD0D4DCu, 0x505868u),
    };
    for (int n = 1; n <= cells; ++n) {
        // Cells fill row by row from a count starting at 1: item5 gets column 1 and row 1, hence
        // left 130 + 32 = 162 and top 40 + 32 = 72.
        const int column = (n - 1) % kSampleShopColumns;
        const int row = (n - 1) / kSampleShopColumns;
        files.push_back(sampleTextFile("ini/ui/buysell/item" + std::to_string(n) + ".ini",
                                       sampleInitSection(kSampleShopCellsLeft + column * kSampleShopCellStep,
                                                         kSampleShopCellsTop + row * kSampleShopCellStep,
                                                         kSampleGoodsCellSize, kSampleGoodsCellSize,
                                                         "Font=12\r\nBackImage1=mpc\\ui\\goods\\cell.mpc\r\n")));
    }
    return files;
}

}  // namespace SampleGen
