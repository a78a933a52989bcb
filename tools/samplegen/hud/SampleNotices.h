#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's two notice overlays, each a profile menu naming a
// window file and a "text" Label file:
// - the system notice: a 560 x 64 band centred at the top, 24 pixels down,
//   in opaque colours, text of 18 pixels with 16 pixels of padding;
// - the script messages: a 480 x 252 column at x 16 whose bottom stands
//   110 pixels above the screen's, lines of 18 pixels and a gap of 3.
std::vector<SampleFile> sampleNoticeFiles();

inline constexpr const char* kSampleNoticeProfile = "ini/ui/systemnotice/systemnotice.menu.ini";
inline constexpr const char* kSampleNoticeWindow = "ini/ui/systemnotice/window.ini";
inline constexpr const char* kSampleNoticeText = "ini/ui/systemnotice/text.ini";
inline constexpr const char* kSampleMessagesProfile = "ini/ui/scriptmessages/scriptmessages.menu.ini";
inline constexpr const char* kSampleMessagesWindow = "ini/ui/scriptmessages/window.ini";
inline constexpr const char* kSampleMessagesText = "ini/ui/scriptmessages/text.ini";

inline constexpr int kSampleNoticeWidth = 560;
inline constexpr int kSampleNoticeHeight = 64;
inline constexpr int kSampleNoticeTop = 24;
inline constexpr int kSampleNoticeFont = 18;
inline constexpr int kSampleNoticePadding = 16;
inline constexpr int kSampleMessagesLeft = 16;
inline constexpr int kSampleMessagesWidth = 480;
inline constexpr int kSampleMessagesHeight = 252;
inline constexpr int kSampleMessagesBottomMargin = 110;
inline constexpr int kSampleMessagesFont = 18;
inline constexpr int kSampleMessagesGap = 3;
// Opaque RGB colours, for the drawing tests.
inline constexpr std::uint32_t kSampleNoticeBand = 0x1E283Cu;
inline constexpr std::uint32_t kSampleNoticeTopBorder = 0xC8B45Au;
inline constexpr std::uint32_t kSampleNoticeBottomBorder = 0x5A4628u;
inline constexpr std::uint32_t kSampleNoticeTextColour = 0xFAF0C8u;
inline constexpr std::uint32_t kSampleMessagesTextColour = 0xFFFFFFu;

}  // namespace SampleGen
