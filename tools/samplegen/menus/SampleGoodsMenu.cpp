/*
 * Builds the goods window's files in memory and returns them as one list of path and content. The
 * menu text comes first: a fixed head, then one entry for each cell. The layouts and pictures that
 * exist once follow in a single initializer list, and a last loop appends a layout for each cell.
 * Both loops run to the same cell count, so each item entry in the menu has its layout file. The
 * icons are drawn pixel by pixel here, while the window, slider and cell pictures are rimmed
 * boxes.
 */
#include "SampleGoodsMenu.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

// An icon: a filled square of the colour on a transparent ground.
SpriteFixtures::SpriteFrame goodsIcon(std::int32_t size, std::uint32_t colour)
{
    // The pixel list starts empty and grows by size * size entries, row by row from the top, so it
    // ends up matching the frame's width and height.
    SpriteFixtures::SpriteFrame frame{size, size, {}};
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x) {
            // A margin of 3 pixels stays clear on each side: at size 24 the filled part runs from
            // 3 to 20, a square of 18. A size of 6 or less would leave no filled pixel.
            const bool inside = x >= 3 && y >= 3 && x < size - 3 && y < size - 3;
            // The colour constants carry no alpha, so the top byte is set here to make the pixel
            // opaque; 0 is fully transparent.
            frame.pixels.push_back(inside ? 0xFF000000u | colour : 0u);
        }
    return frame;
}

}  // namespace

std::vector<SampleFile> sampleGoodsMenuFiles()
{
    const int cells = kSampleGoodsColumns * kSampleGoodsRows;
    std::string menu = "[menu]\r\nname=GoodsMenu\r\nwindow=ini\\ui\\goods\\window.ini\r\n"
                       "[component1]\r\ntype=Scrollbar\r\nname=scrollbar\r\nfile=ini\\ui\\goods\\scrollbar.ini\r\n"
                       "[component2]\r\ntype=Label\r\nname=money\r\nfile=ini\\ui\\goods\\money.ini\r\n";
    // Components 1 and 2 are the scroll bar and the money label, so item n gets number n + 2:
    // item1 is component3 and item36 is component38. Another fixed component above needs a larger
    // offset here.
    for (int n = 1; n <= cells; ++n)
        menu += "[component" + std::to_string(n + 2) + "]\r\ntype=Item\r\nname=item" + std::to_string(n) +
                "\r\nfile=ini\\ui\\goods\\item" + std::to_string(n) + ".ini\r\n";
    // SlideEnd=110 is the bar's height less the slider's, 126 - 16. It stands as plain text, so a
    // change to either height must be carried over by hand.
    std::vector<SampleFile> files{
        sampleTextFile(kSampleGoodsMenu, menu),
        sampleTextFile("ini/ui/goods/window.ini",
                       sampleInitSection(kSampleGoodsLeft, kSampleGoodsTop, kSampleGoodsWidth, kSampleGoodsHeight,
                                         "Image=mpc\\ui\\goods\\window.mpc\r\n")),
        sampleTextFile("ini/ui/goods/scrollbar.ini",
                       sampleInitSection(kSampleGoodsBarLeft, kSampleGoodsBarTop, kSampleGoodsBarWidth,
                                         kSampleGoodsBarHeight,
                                         "Style=1\r\nFlat=1\r\nBackgroundColor=90,96,110\r\nLineSize=9\r\n"
                                         "SlideBegin=0\r\nSlideEnd=110\r\nSlideBtn=slider.ini\r\n")),
        sampleTextFile("ini/ui/goods/slider.ini",
                       sampleInitSection(0, 0, kSampleGoodsBarWidth, 16, "Image=mpc\\ui\\goods\\slider.mpc\r\n")),
        sampleTextFile("ini/ui/goods/money.ini",
                       sampleInitSection(10, 165, 200, 24, "Font=16\r\nColor=240,220,120\r\n")),
        {"mpc/ui/goods/window.mpc", SpriteFixtures::encodeMpc({sampleRimmedBox(kSampleGoodsWidth, kSampleGoodsHeight,
                                                                               kSampleGoodsGround, 0x8090A8u)})
                                        .bytes},
        {"mpc/ui/goods/slider.mpc",
         SpriteFixtures::encodeMpc({sampleRimmedBox(kSampleGoodsBarWidth, 16, 0xD0D4DCu, 0x505868u)}).bytes},
        {"mpc/ui/goods/cell.mpc", SpriteFixtures::encodeMpc({sampleRimmedBox(kSampleGoodsCellSize, kSampleGoodsCellSize,
                                                                             kSampleGoodsCellGround, 0x687080u)})
                                      .bytes},
        {"asf/goods/sample-herb-icon.asf",
         SpriteFixtures::encodeAsf(24, 24, {goodsIcon(24, kSampleHerbIconColour)}).bytes},
        {"asf/goods/sample-blade-icon.asf",
         SpriteFixtures::encodeAsf(24, 24, {goodsIcon(24, kSampleBladeIconColour)}).bytes},
    };
    for (int n = 1; n <= cells; ++n) {
        // Item numbers start at 1 and run along a row before going down, hence n - 1: item10 gives
        // column 0 and row 1, which puts it at 10, 62 in the window.
        const int column = (n - 1) % kSampleGoodsColumns;
        const int row = (n - 1) / kSampleGoodsColumns;
        files.push_back(sampleTextFile("ini/ui/goods/item" + std::to_string(n) + ".ini",
                                       sampleInitSection(kSampleGoodsCellsLeft + column * kSampleGoodsCellStep,
                                                         kSampleGoodsCellsTop + row * kSampleGoodsCellStep,
                                                         kSampleGoodsCellSize, kSampleGoodsCellSize,
                                                         "Font=12\r\nBackImage1=mpc\\ui\\goods\\cell.mpc\r\n")));
    }
    return files;
}

}  // namespace SampleGen
