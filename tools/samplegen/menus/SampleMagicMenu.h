#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's magic window: the menu "ini/ui/magic/magic.menu.ini"
// in the list layout with its window file, the ImageContainers "image"
// (the window picture) and "title", the Scrollbar "scrollbar" (rows of 3,
// with its slider), the Items "item1" to "item9" (three rows of three),
// the CheckBoxes "magicTab" and "talentTab", the Label "hint", their
// component files and pictures, and the sample fire ball's icon
// "asf/magic/sample-fireball-icon.asf".
std::vector<SampleFile> sampleMagicMenuFiles();

inline constexpr const char* kSampleMagicMenu = "ini/ui/magic/magic.menu.ini";

// Where the window and its parts stand on a 640 x 480 screen.
inline constexpr int kSampleMagicLeft = 300;
inline constexpr int kSampleMagicTop = 60;
inline constexpr int kSampleMagicWidth = 330;
inline constexpr int kSampleMagicHeight = 260;
inline constexpr int kSampleMagicColumns = 3;
inline constexpr int kSampleMagicRows = 3;
inline constexpr int kSampleMagicCellSize = 40;
inline constexpr int kSampleMagicCellStep = 48;
// The first cell's top-left corner, relative to the window.
inline constexpr int kSampleMagicCellsLeft = 20;
inline constexpr int kSampleMagicCellsTop = 60;

// Colours (opaque 0xRRGGBB): the window's ground, a cell's ground and the
// centre of the fire ball's icon.
inline constexpr std::uint32_t kSampleMagicGround = 0x242028u;
inline constexpr std::uint32_t kSampleMagicCellGround = 0x403848u;
inline constexpr std::uint32_t kSampleFireballIconColour = 0xE06020u;

}  // namespace SampleGen
