#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's practice window: the menu "ini/ui/xiulian/xiulian.menu.ini"
// with its window file, the ImageContainers "image" (the window picture)
// and "title", the Labels "name", "intro", "level" and "exp", the Item
// "magic" (the practice slot), their component files and pictures; and a
// magic to practise, "sample-meditation.ini" (three levels, a cooldown, an
// intro with a colour tag), whose Image and Icon are squares of two
// different colours.
std::vector<SampleFile> samplePracticeMenuFiles();

inline constexpr const char* kSamplePracticeMenu = "ini/ui/xiulian/xiulian.menu.ini";
inline constexpr const char* kSamplePracticeMagic = "sample-meditation.ini";  // below "ini/magic/"
inline constexpr const char* kSamplePracticeMagicName = "静心诀";
inline constexpr std::int32_t kSamplePracticeColdMs = 3000;
inline constexpr std::int32_t kSamplePracticeLevel1Exp = 100;  // LevelupExp of level 1
inline constexpr std::int32_t kSamplePracticeLevel2Exp = 300;  // LevelupExp of level 2

// Where the window and its slot stand on a 640 x 480 screen.
inline constexpr int kSamplePracticeLeft = 20;
inline constexpr int kSamplePracticeTop = 60;
inline constexpr int kSamplePracticeWidth = 240;
inline constexpr int kSamplePracticeHeight = 300;
// The slot, relative to the window.
inline constexpr int kSamplePracticeSlotLeft = 96;
inline constexpr int kSamplePracticeSlotTop = 44;
inline constexpr int kSamplePracticeSlotSize = 48;

// Colours (opaque 0xRRGGBB): the window's ground, the slot's ground, and
// the practice magic's Image and Icon.
inline constexpr std::uint32_t kSamplePracticeGround = 0x1E2A26u;
inline constexpr std::uint32_t kSamplePracticeSlotGround = 0x384840u;
inline constexpr std::uint32_t kSamplePracticeImageColour = 0x2050E0u;
inline constexpr std::uint32_t kSamplePracticeIconColour = 0x30C040u;

}  // namespace SampleGen
