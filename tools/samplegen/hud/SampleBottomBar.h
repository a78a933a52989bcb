#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's bottom bar and status columns.
//
// "ini/ui/bottom/bottom.menu.ini": a 640 x 60 strip at the bottom centre
// of the screen (at 0, 420 on a 640 x 480 one) with its picture, the quick
// goods slots "goodsItem1" to "goodsItem3" and the quick magic slots
// "magicItem1" to "magicItem5" (30 pixel Items on the goods window's cell
// picture), and the seven captioned CheckBoxes "stateBtn", "equipBtn",
// "xiulianBtn", "goodsBtn", "magicBtn", "notesBtn" and "optionBtn" in one
// row at the right.
//
// "ini/ui/column/column.menu.ini": a 140 x 52 panel over the bar's left end
// (aligned to the bottom centre as well) with its picture "image" (a
// frame, in front of the gauges, through which they show) and four flat
// gauges (ColumnImages drawn as bars) "columnLife", "columnThew",
// "columnMana" and "columnRage", one above the other, each in a colour of
// its own.
std::vector<SampleFile> sampleBottomBarFiles();

inline constexpr const char* kSampleBottomMenu = "ini/ui/bottom/bottom.menu.ini";
inline constexpr const char* kSampleColumnMenu = "ini/ui/column/column.menu.ini";
inline constexpr int kSampleBottomTop = 420;
inline constexpr int kSampleBottomWidth = 640;
inline constexpr int kSampleBottomHeight = 60;
// The slots, relative to the bar: one row, goods first.
inline constexpr int kSampleBottomSlotTop = 15;
inline constexpr int kSampleBottomSlotSize = 30;
inline constexpr int kSampleBottomGoodsLeft = 156;
inline constexpr int kSampleBottomMagicLeft = 270;
inline constexpr int kSampleBottomSlotStep = 34;
// The buttons, relative to the bar, in the order above.
inline constexpr int kSampleBottomButtonLeft = 430;
inline constexpr int kSampleBottomButtonTop = 10;
inline constexpr int kSampleBottomButtonWidth = 28;
inline constexpr int kSampleBottomButtonHeight = 40;
inline constexpr int kSampleBottomButtonStep = 30;
// The columns panel (screen position) and its gauges, relative to it.
inline constexpr int kSampleColumnLeft = 4;
inline constexpr int kSampleColumnTop = 424;
inline constexpr int kSampleColumnWidth = 140;
inline constexpr int kSampleColumnHeight = 52;
inline constexpr int kSampleGaugeLeft = 10;
inline constexpr int kSampleGaugeTop = 4;
inline constexpr int kSampleGaugeWidth = 120;
inline constexpr int kSampleGaugeHeight = 10;
inline constexpr int kSampleGaugeStep = 12;
// Colours (opaque 0xRRGGBB) for the drawing tests.
inline constexpr std::uint32_t kSampleBottomGround = 0x202838u;
inline constexpr std::uint32_t kSampleColumnRim = 0x505A6Cu;
inline constexpr std::uint32_t kSampleLifeColour = 0xD03030u;
inline constexpr std::uint32_t kSampleThewColour = 0xD0B030u;
inline constexpr std::uint32_t kSampleManaColour = 0x3050D0u;
inline constexpr std::uint32_t kSampleRageColour = 0xE07020u;

}  // namespace SampleGen
