#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's equipment window: the menu "ini/ui/equip/equip.menu.ini"
// with its window file, the ImageContainer "image" (the window picture),
// the CheckBoxes "equipmentTab" and "attributesTab", the Items "item1" to
// "item7" (head, neck, body, back, hand, wrist, foot), the Label
// "playerName", the TextButton "characterSelector", the ImageContainers
// "showname00" to "showname03" (three frames: absent, present, shown), the
// Labels "detail0" to "detail13", the Items "magic01" to "magic12" (three
// rows of four) with the Scrollbar "magicScrollbar", their component files
// and pictures, and the first character panel picture
// "asf/ui/common/panel7.asf".
std::vector<SampleFile> sampleEquipMenuFiles();

inline constexpr const char* kSampleEquipMenu = "ini/ui/equip/equip.menu.ini";
inline constexpr const char* kSampleEquipPanelPicture = "asf/ui/common/panel7.asf";

// Where the window stands on a 640 x 480 screen.
inline constexpr int kSampleEquipLeft = 10;
inline constexpr int kSampleEquipTop = 40;
inline constexpr int kSampleEquipWidth = 280;
inline constexpr int kSampleEquipHeight = 400;
inline constexpr int kSampleEquipSlotSize = 40;
inline constexpr int kSampleEquipMagicColumns = 4;
inline constexpr int kSampleEquipMagicRows = 3;

// Colours (opaque 0xRRGGBB): the window picture's ground, the first panel
// picture's ground and a slot's ground.
inline constexpr std::uint32_t kSampleEquipGround = 0x2C2824u;
inline constexpr std::uint32_t kSampleEquipPanelGround = 0x483828u;
inline constexpr std::uint32_t kSampleEquipSlotGround = 0x404850u;

}  // namespace SampleGen
