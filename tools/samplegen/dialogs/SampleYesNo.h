#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's yes/no box: its menu "ini/ui/yesno/yesno.menu.ini" (a
// 320 x 140 window in the middle of the screen with its picture), the
// TextButtons "yes" and "no" ("是", "否") side by side under the Label
// "label" that shows the question; and the fallback layout the box builds
// when the menu lacks one of them: "window.ini", the Buttons "btnyes.ini"
// and "btnno.ini" and "label.ini", in the same places.
std::vector<SampleFile> sampleYesNoFiles();

inline constexpr const char* kSampleYesNoMenu = "ini/ui/yesno/yesno.menu.ini";
inline constexpr const char* kSampleYesNoWindow = "ini/ui/yesno/window.ini";
inline constexpr const char* kSampleYesNoFallbackYes = "ini/ui/yesno/btnyes.ini";
inline constexpr const char* kSampleYesNoFallbackNo = "ini/ui/yesno/btnno.ini";
inline constexpr const char* kSampleYesNoFallbackLabel = "ini/ui/yesno/label.ini";
inline constexpr int kSampleYesNoWidth = 320;
inline constexpr int kSampleYesNoHeight = 140;
// Places inside the window.
inline constexpr int kSampleYesNoLabelLeft = 16;
inline constexpr int kSampleYesNoLabelTop = 16;
inline constexpr int kSampleYesNoLabelWidth = 288;
inline constexpr int kSampleYesNoLabelHeight = 56;
inline constexpr int kSampleYesNoButtonTop = 92;
inline constexpr int kSampleYesNoYesLeft = 60;
inline constexpr int kSampleYesNoNoLeft = 180;
inline constexpr int kSampleYesNoButtonWidth = 80;
inline constexpr int kSampleYesNoButtonHeight = 32;
inline constexpr std::uint32_t kSampleYesNoFill = 0x202838u;
inline constexpr std::uint32_t kSampleYesNoText = 0xF0E8C0u;

}  // namespace SampleGen
