#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// The sample pack's shop window: the menu "ini/ui/buysell/buysell.menu.ini"
// with its window file, the pictures "title" and "image", the Button
// "closeBtn", the Scrollbar "scrollbar" (rows of 3, with its slider) and
// the Items "item1" to "item9" (three rows of three cells, drawn on the
// goods window's cell picture).
std::vector<SampleFile> sampleBuySellMenuFiles();

inline constexpr const char* kSampleBuySellMenu = "ini/ui/buysell/buysell.menu.ini";

// Where the window stands on a 640 x 480 screen: left of the goods window.
inline constexpr int kSampleShopLeft = 10;
inline constexpr int kSampleShopTop = 60;
inline constexpr int kSampleShopWidth = 280;
inline constexpr int kSampleShopHeight = 200;
inline constexpr int kSampleShopColumns = 3;
inline constexpr int kSampleShopRows = 3;
inline constexpr int kSampleShopCellStep = 32;
// The first cell's top-left corner, relative to the window.
inline constexpr int kSampleShopCellsLeft = 130;
inline constexpr int kSampleShopCellsTop = 40;

}  // namespace SampleGen
