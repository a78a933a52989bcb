#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's countdown timer window: its menu
// "ini/ui/timer/timer.menu.ini" (named "timer"), the window file (a
// 160 x 40 panel centred at the top, 60 pixels down, with its picture) and
// the "timeLabel" Label filling the panel with centred text, and the
// picture, a dark box with a rim.
std::vector<SampleFile> sampleTimerFiles();

inline constexpr const char* kSampleTimerMenu = "ini/ui/timer/timer.menu.ini";
inline constexpr const char* kSampleTimerWindow = "ini/ui/timer/window.ini";
inline constexpr const char* kSampleTimerLabel = "ini/ui/timer/time.ini";
inline constexpr const char* kSampleTimerPicture = "mpc/ui/timer/timer.mpc";
inline constexpr int kSampleTimerWidth = 160;
inline constexpr int kSampleTimerHeight = 40;
inline constexpr int kSampleTimerTop = 60;
// The picture's colours and the text's (opaque RGB), for the drawing tests.
inline constexpr std::uint32_t kSampleTimerFill = 0x182030u;
inline constexpr std::uint32_t kSampleTimerRim = 0x9070C0u;
inline constexpr std::uint32_t kSampleTimerText = 0xFFE020u;

}  // namespace SampleGen
