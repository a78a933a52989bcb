#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's in-game system menu: its menu
// "ini/ui/system/system.menu.ini" (a 240 x 300 window in the middle of the
// screen with its picture), the ImageContainer "title" at the top with its
// banner picture, and under it one column of TextButtons "returnBtn",
// "saveloadBtn", "optionBtn" and "quitBtn" ("返回游戏", "存档读档",
// "游戏设置", "返回标题") with their picture (frame 0 up, frame 1 pressed).
std::vector<SampleFile> sampleSystemMenuFiles();

inline constexpr const char* kSampleSystemMenu = "ini/ui/system/system.menu.ini";
inline constexpr int kSampleSystemMenuWidth = 240;
inline constexpr int kSampleSystemMenuHeight = 300;
// Places inside the window: the banner, then the buttons top to bottom.
inline constexpr int kSampleSystemTitleLeft = 20;
inline constexpr int kSampleSystemTitleTop = 14;
inline constexpr int kSampleSystemTitleWidth = 200;
inline constexpr int kSampleSystemTitleHeight = 40;
inline constexpr int kSampleSystemButtonLeft = 40;
inline constexpr int kSampleSystemButtonTop = 76;
inline constexpr int kSampleSystemButtonStep = 54;
inline constexpr int kSampleSystemButtonWidth = 160;
inline constexpr int kSampleSystemButtonHeight = 40;
inline constexpr std::uint32_t kSampleSystemMenuFill = 0x242C3Cu;

}  // namespace SampleGen
