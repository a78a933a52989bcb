#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's message box: its menu "ini/ui/message/msgbox.menu.ini"
// (named "msgbox"), the window file (a 360 x 64 panel centred at the top,
// 120 pixels down, with its picture), the "label" Label inside it with a
// margin, centred text and no wrapping or shrinking keys of its own (the
// box switches both on), and the picture, a dark box with a rim.
std::vector<SampleFile> sampleMessageBoxFiles();

inline constexpr const char* kSampleMessageBoxMenu = "ini/ui/message/msgbox.menu.ini";
inline constexpr const char* kSampleMessageBoxWindow = "ini/ui/message/window.ini";
inline constexpr const char* kSampleMessageBoxLabel = "ini/ui/message/label.ini";
inline constexpr const char* kSampleMessageBoxPicture = "mpc/ui/message/msgbox.mpc";
inline constexpr int kSampleMessageBoxWidth = 360;
inline constexpr int kSampleMessageBoxHeight = 64;
inline constexpr int kSampleMessageBoxTop = 120;
inline constexpr int kSampleMessageBoxMargin = 8;  // the label's inset on every side
inline constexpr int kSampleMessageBoxFont = 18;
// The picture's colours and the text's (opaque RGB), for the drawing tests.
inline constexpr std::uint32_t kSampleMessageBoxFill = 0x202818u;
inline constexpr std::uint32_t kSampleMessageBoxRim = 0xA08850u;
inline constexpr std::uint32_t kSampleMessageBoxText = 0xF0F0F0u;

}  // namespace SampleGen
