#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's settings page: its menu "ini/ui/option/option.menu.ini"
// (a 480 x 320 window in the middle of the screen with its picture), the
// horizontal scroll bars "music", "sound" and "speed" (0 to 100, line size
// 5, each with its slide button) with their labels and the boxes "musicCB",
// "soundCB" and "speedCB" beside them, the boxes "playerAlpha", "shadow"
// and "dyLoad" over their background pictures "playerBg", "shadowBg" and
// "dyLoadBg", each with its label ("playerAlphaLabel", "shadowLabel",
// "dyLoadLabel") on the background beside the box, and the return button
// "rtnBtn" ("返回") on the right under them. The option buttons are left to
// the panel, which makes them and places their two rows 8 pixels under the
// return button: the window leaves room for both rows inside its frame.
std::vector<SampleFile> sampleOptionFiles();

inline constexpr const char* kSampleOptionMenu = "ini/ui/option/option.menu.ini";
inline constexpr int kSampleOptionWidth = 480;
inline constexpr int kSampleOptionHeight = 320;
// The number of component sections of the menu.
inline constexpr int kSampleOptionComponents = 19;
// Places inside the window.
inline constexpr int kSampleOptionBarLeft = 110;
inline constexpr int kSampleOptionBarWidth = 260;
inline constexpr int kSampleOptionBarHeight = 20;
inline constexpr int kSampleOptionMusicTop = 30;
inline constexpr int kSampleOptionSoundTop = 70;
inline constexpr int kSampleOptionSpeedTop = 110;
inline constexpr int kSampleOptionSliderWidth = 20;
inline constexpr int kSampleOptionBoxLeft = 390;
inline constexpr int kSampleOptionBoxSize = 20;
inline constexpr int kSampleOptionToggleTop = 160;
inline constexpr int kSampleOptionPlayerAlphaLeft = 20;
inline constexpr int kSampleOptionShadowLeft = 170;
inline constexpr int kSampleOptionDyLoadLeft = 320;
inline constexpr int kSampleOptionToggleBgWidth = 140;
inline constexpr int kSampleOptionReturnLeft = 380;
inline constexpr int kSampleOptionReturnTop = 198;
inline constexpr int kSampleOptionReturnWidth = 80;
inline constexpr int kSampleOptionReturnHeight = 30;
inline constexpr int kSampleOptionMin = 0;
inline constexpr int kSampleOptionMax = 100;
inline constexpr int kSampleOptionLineSize = 5;
inline constexpr std::uint32_t kSampleOptionFill = 0x1C2430u;

}  // namespace SampleGen
