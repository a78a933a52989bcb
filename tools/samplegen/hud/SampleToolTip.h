#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's tooltip in the universal layout: its menu
// "ini/ui/tooltip/tooltip.menu.ini" with a window file (a 240 x 220 panel
// without a picture, so the tooltip draws its own ground), the picture
// "image", the Labels "name", "cost", "intro1", "intro2", "magicIntro",
// "page" and "hint", the detail area "body" (a MemoText of five 20-pixel
// lines) and the FlatTextButtons "previous", "next" and "back"; and the
// herb's large picture "asf/goods/sample-herb.asf" that the tooltip shows.
std::vector<SampleFile> sampleToolTipFiles();

inline constexpr const char* kSampleToolTipMenu = "ini/ui/tooltip/tooltip.menu.ini";
inline constexpr int kSampleToolTipWidth = 240;
inline constexpr int kSampleToolTipHeight = 220;
// The picture's rectangle, relative to the tooltip.
inline constexpr int kSampleToolTipImageLeft = 10;
inline constexpr int kSampleToolTipImageTop = 10;
inline constexpr int kSampleToolTipImageSize = 48;
// The body's rectangle, relative to the tooltip, and its lines.
inline constexpr int kSampleToolTipBodyLeft = 10;
inline constexpr int kSampleToolTipBodyTop = 64;
inline constexpr int kSampleToolTipBodyWidth = 220;
inline constexpr int kSampleToolTipLineHeight = 20;
inline constexpr int kSampleToolTipBodyFont = 14;
// The three buttons' rectangles, relative to the tooltip: one row.
inline constexpr int kSampleToolTipButtonTop = 190;
inline constexpr int kSampleToolTipButtonHeight = 22;
inline constexpr int kSampleToolTipPreviousLeft = 70;
inline constexpr int kSampleToolTipNextLeft = 126;
inline constexpr int kSampleToolTipBackLeft = 182;
inline constexpr int kSampleToolTipButtonWidth = 50;
// Colours (opaque 0xRRGGBB): the body's text and the herb's large picture.
inline constexpr std::uint32_t kSampleToolTipBodyColour = 0xE6DCC8u;
inline constexpr std::uint32_t kSampleHerbPictureColour = 0x40E070u;

}  // namespace SampleGen
