#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's goods window: the menu "ini/ui/goods/goods.menu.ini"
// with its window file, the Scrollbar "scrollbar" (rows of 9, with its
// slider), the Label "money" and the Items "item1" to "item36" (four rows
// of nine cells, each with the cell picture), and the icons of the sample
// herb and blade under "asf/goods/".
std::vector<SampleFile> sampleGoodsMenuFiles();

inline constexpr const char* kSampleGoodsMenu = "ini/ui/goods/goods.menu.ini";

// Where the window and its parts stand on a 640 x 480 screen.
inline constexpr int kSampleGoodsLeft = 300;
inline constexpr int kSampleGoodsTop = 60;
inline constexpr int kSampleGoodsWidth = 330;
inline constexpr int kSampleGoodsHeight = 200;
inline constexpr int kSampleGoodsColumns = 9;
inline constexpr int kSampleGoodsRows = 4;
inline constexpr int kSampleGoodsCellSize = 30;
inline constexpr int kSampleGoodsCellStep = 32;
// The first cell's top-left corner, relative to the window.
inline constexpr int kSampleGoodsCellsLeft = 10;
inline constexpr int kSampleGoodsCellsTop = 30;
// The scroll bar's rectangle, relative to the window.
inline constexpr int kSampleGoodsBarLeft = 305;
inline constexpr int kSampleGoodsBarTop = 30;
inline constexpr int kSampleGoodsBarWidth = 14;
inline constexpr int kSampleGoodsBarHeight = 126;

// Colours (opaque 0xRRGGBB): the window's ground, a cell's ground, and
// the centres of the herb's and the blade's icons.
inline constexpr std::uint32_t kSampleGoodsGround = 0x20242Cu;
inline constexpr std::uint32_t kSampleGoodsCellGround = 0x38404Cu;
inline constexpr std::uint32_t kSampleHerbIconColour = 0x30C040u;
inline constexpr std::uint32_t kSampleBladeIconColour = 0xB0B8D0u;

}  // namespace SampleGen
