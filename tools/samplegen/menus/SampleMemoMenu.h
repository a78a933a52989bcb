#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's memo window: the menu "ini/ui/memo/memo.menu.ini" with
// its window file, the ImageContainers "title" and "image", the MemoText
// "memoText" (five rows) and the Scrollbar "scrollbar" with its slider.
std::vector<SampleFile> sampleMemoMenuFiles();

inline constexpr const char* kSampleMemoMenu = "ini/ui/memo/memo.menu.ini";

// Where the window and its parts stand on a 640 x 480 screen.
inline constexpr int kSampleMemoLeft = 20;
inline constexpr int kSampleMemoTop = 60;
inline constexpr int kSampleMemoWidth = 240;
inline constexpr int kSampleMemoHeight = 220;
// The text rows, relative to the window: five rows of kSampleMemoRowHeight.
inline constexpr int kSampleMemoTextLeft = 16;
inline constexpr int kSampleMemoTextTop = 40;
inline constexpr int kSampleMemoTextWidth = 180;
inline constexpr int kSampleMemoRowHeight = 30;
// The scroll bar's rectangle, relative to the window.
inline constexpr int kSampleMemoBarLeft = 208;
inline constexpr int kSampleMemoBarTop = 40;
inline constexpr int kSampleMemoBarWidth = 14;
inline constexpr int kSampleMemoBarHeight = 150;

inline constexpr std::uint32_t kSampleMemoGround = 0x2A2620u;

}  // namespace SampleGen
