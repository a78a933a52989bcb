#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's talk dialog: the menu "ini/ui/dialog/dialog.menu.ini"
// (a 600 x 160 window at the bottom centre with its picture, the TalkLabel
// "label", the portraits "head1" and "head2" cropped to their content and
// not stretched, and the Label "hint"), the portrait table
// "ini/ui/dialog/headfile.ini" (indices 1 and 2) and the two portrait
// sprites under "asf/portrait/": ASF frames of 64 x 80 whose visible
// content is a 40 x 60 block with transparent margins around it.
std::vector<SampleFile> sampleTalkDialogFiles();

inline constexpr const char* kSampleDialogMenu = "ini/ui/dialog/dialog.menu.ini";
inline constexpr const char* kSampleDialogWindow = "ini/ui/dialog/window.ini";
inline constexpr const char* kSampleDialogLabel = "ini/ui/dialog/label.ini";
inline constexpr const char* kSampleDialogHead1 = "ini/ui/dialog/head1.ini";
inline constexpr const char* kSampleDialogHead2 = "ini/ui/dialog/head2.ini";
inline constexpr const char* kSampleDialogHint = "ini/ui/dialog/hint.ini";
inline constexpr const char* kSamplePortraitTable = "ini/ui/dialog/headfile.ini";
inline constexpr const char* kSampleDialogPicture = "mpc/ui/dialog/window.mpc";
// The portrait files as the table names them, relative to "asf/portrait/".
inline constexpr const char* kSamplePortrait1 = "sample-elder.asf";
inline constexpr const char* kSamplePortrait2 = "sample-girl.asf";

// The window's size, its picture's fill and the label's font.
inline constexpr int kSampleDialogWidth = 600;
inline constexpr int kSampleDialogHeight = 160;
inline constexpr std::uint32_t kSampleDialogFill = 0x182030u;
inline constexpr int kSampleDialogMargin = 16;  // the label's top in the window
inline constexpr int kSampleDialogFont = 20;
// The colour of the talk text (opaque 0xRRGGBB).
inline constexpr std::uint32_t kSampleDialogTextColour = 0xF0ECDCu;

// The portrait frames and their content (opaque, one colour each), for
// tests that read the drawn portrait back.
inline constexpr int kSamplePortraitFrameWidth = 64;
inline constexpr int kSamplePortraitFrameHeight = 80;
inline constexpr int kSamplePortraitContentLeft = 12;
inline constexpr int kSamplePortraitContentTop = 12;
inline constexpr int kSamplePortraitContentWidth = 40;
inline constexpr int kSamplePortraitContentHeight = 60;
inline constexpr std::uint32_t kSamplePortrait1Colour = 0xC8643Cu;
inline constexpr std::uint32_t kSamplePortrait2Colour = 0x3C8CC8u;

}  // namespace SampleGen
