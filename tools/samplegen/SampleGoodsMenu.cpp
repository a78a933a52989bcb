/*
 * Produces the files of a goods menu in memory: a menu list, ini files with the rectangles of its
 * parts, and plain generated pictures. sampleGoodsMenuFiles returns them with paths relative to
 * the pack and writes nothing itself. Layout texts and pictures take their sizes from the same
 * constants where they share one, and the ini files name each other and the pictures by path, so a
 * renamed file must be changed in both places.
 */
#include "SampleGoodsMenu.h"

#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

SampleFile goodsTextFile(const std::string& path, const std::string& text)
{
    return {path, std::vector<std::uint8_t>(text.begin(), text.end())};
}

// `more` is appended inside the same [Init] section, so it must bring its own line ends and no
// section heading.
std::string goodsInit(int left, int top, int width, int height, const std::string& more = {})
{
    return "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n" + more;
}

// A box of `fill` with a rim of `rim` two pixels wide.
SpriteFixtures::SpriteFrame goodsBox(std::int32_t width, std::int32_t height, std::uint32_t fill, std::uint32_t rim)
{
    SpriteFixtures::SpriteFrame frame{width, height, {}};
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            // Two pixels on each side belong to the rim: a box 16 high keeps 12 rows of fill, and
            // one with a side of 4 or less is all rim.
            const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            frame.pixels.push_back(0xFF000000u | (edge ? rim : fill));
        }
    return frame;
}

// An icon: a filled square of the colour on a transparent ground.
SpriteFixtures::SpriteFrame goodsIcon(std::int32_t size, std::uint32_t colour)
{
    SpriteFixtures::SpriteFrame frame{size, size, {}};
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x) {
            // Leaves three pixels free on each side, so size 24 gives an 18 by 18 square; size 6
            // or less gives an empty picture.
            const bool inside = x >= 3 && y >= 3 && x < size - 3 && y < size - 3;
            // The top byte is the alpha: 0xFF makes the colour opaque, while a whole zero is
            // transparent.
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
    // The scrollbar and the money label take numbers 1 and 2, so item1 becomes component3. The
    // file names must match those written in the last loop.
    for (int n = 1; n <= cells; ++n)
        menu += "[component" + std::to_string(n + 2) + "]\r\ntype=Item\r\nname=item" + std::to_string(n) +
                "\r\nfile=ini\\ui\\goods\\item" + std::to_string(n) + ".ini\r\n";
    // The slider's height of 16 appears both in slider.ini and in its picture, and the two have to
    // agree. All cells share one cell.mpc. The two icons are written here too, but none of the ini
    // files here names them.
    std::vector<SampleFile> files{
        goodsTextFile(kSampleGoodsMenu, menu),
        goodsTextFile("ini/ui/goods/window.ini",
                      goodsInit(kSampleGoodsLeft, kSampleGoodsTop, kSampleGoodsWidth, kSampleGoodsHeight,
                                "Image=mpc\\ui\\goods\\window.mpc\r\n")),
        goodsTextFile("ini/ui/goods/scrollbar.ini",
                      goodsInit(kSampleGoodsBarLeft, kSampleGoodsBarTop, kSampleGoodsBarWidth, kSampleGoodsBarHeight,
                                "Style=1\r\nFlat=1\r\nBackgroundColor=90,96,110\r\nLineSize=9\r\n"
                                "SlideBegin=0\r\nSlideEnd=110\r\nSlideBtn=slider.ini\r\n")),
        goodsTextFile("ini/ui/goods/slider.ini",
                      goodsInit(0, 0, kSampleGoodsBarWidth, 16, "Image=mpc\\ui\\goods\\slider.mpc\r\n")),
        goodsTextFile("ini/ui/goods/money.ini",
                      goodsInit(10, 165, 200, 24, "Font=16\r\nColor=240,220,120\r\n")),
        {"mpc/ui/goods/window.mpc",
         SpriteFixtures::encodeMpc({goodsBox(kSampleGoodsWidth, kSampleGoodsHeight, kSampleGoodsGround, 0x8090A8u)})
             .bytes},
        {"mpc/ui/goods/slider.mpc",
         SpriteFixtures::encodeMpc({goodsBox(kSampleGoodsBarWidth, 16, 0xD0D4DCu, 0x505868u)}).bytes},
        {"mpc/ui/goods/cell.mpc",
         SpriteFixtures::encodeMpc({goodsBox(kSampleGoodsCellSize, kSampleGoodsCellSize, kSampleGoodsCellGround,
                                             0x687080u)})
             .bytes},
        {"asf/goods/sample-herb-icon.asf",
         SpriteFixtures::encodeAsf(24, 24, {goodsIcon(24, kSampleHerbIconColour)}).bytes},
        {"asf/goods/sample-blade-icon.asf",
         SpriteFixtures::encodeAsf(24, 24, {goodsIcon(24, kSampleBladeIconColour)}).bytes},
    };
    for (int n = 1; n <= cells; ++n) {
        // Items count from 1 and fill the grid row by row, hence n - 1. With three columns, for
        // example, item 5 lands in column 1 of row 1, both counted from 0, and its corner lies one
        // cell step right of and below the first cell's.
        const int column = (n - 1) % kSampleGoodsColumns;
        const int row = (n - 1) / kSampleGoodsColumns;
        files.push_back(goodsTextFile(
            "ini/ui/goods/item" + std::to_string(n) + ".ini",
            goodsInit(kSampleGoodsCellsLeft + column * kSampleGoodsCellStep,
                      kSampleGoodsCellsTop + row * kSampleGoodsCellStep, kSampleGoodsCellSize, kSampleGoodsCellSize,
                      "Font=12\r\nBackImage1=mpc\\ui\\goods\\cell.mpc\r\n")));
    }
    return files;
}

}  // namespace SampleGen
