#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's character state page: the menu "ini/ui/state/state.menu.ini"
// with its window file, the ImageContainer "image" (the generic panel
// picture, with room for a portrait), the TextButton "characterSelector"
// and the ten value Labels "labLevel" to "labRage", their component files
// and pictures; the portrait layout "ini/ui/state/partnerportraits.ini"
// with its paper picture; the panel picture "asf/ui/common/panel5.asf" of a
// layout without a picture of its own; and the sample partner's portrait
// "asf/ui/littlehead/Sample scout.asf".
std::vector<SampleFile> sampleStateMenuFiles();

inline constexpr const char* kSampleStateMenu = "ini/ui/state/state.menu.ini";
inline constexpr const char* kSampleStatePortraitLayout = "ini/ui/state/partnerportraits.ini";
inline constexpr const char* kSampleStateGenericPanel = "asf/ui/common/panel5.asf";
inline constexpr const char* kSampleStatePartnerPortrait = "asf/ui/littlehead/Sample scout.asf";

// Where the page stands on a 640 x 480 screen.
inline constexpr int kSampleStateLeft = 10;
inline constexpr int kSampleStateTop = 40;
inline constexpr int kSampleStateWidth = 280;
inline constexpr int kSampleStateHeight = 320;

// The "image" component, relative to the page, and the portrait area in
// its picture's pixels (the picture is as large as the component).
inline constexpr int kSampleStateImageLeft = 10;
inline constexpr int kSampleStateImageTop = 10;
inline constexpr int kSampleStateImageWidth = 120;
inline constexpr int kSampleStateImageHeight = 160;
inline constexpr int kSampleStatePortraitLeft = 20;
inline constexpr int kSampleStatePortraitTop = 20;
inline constexpr int kSampleStatePortraitWidth = 80;
inline constexpr int kSampleStatePortraitHeight = 100;
// The paper picture: a sheet inside a transparent margin.
inline constexpr int kSampleStatePaperSize = 64;
inline constexpr int kSampleStatePaperMargin = 8;
// The partner's portrait, smaller than the area.
inline constexpr int kSampleStatePortraitPictureWidth = 48;
inline constexpr int kSampleStatePortraitPictureHeight = 64;

// The value labels' column and the first label's top, relative to the page.
inline constexpr int kSampleStateLabelLeft = 140;
inline constexpr int kSampleStateLabelTop = 60;
inline constexpr int kSampleStateLabelStep = 24;

// Colours (opaque 0xRRGGBB): the page's ground, the generic picture's
// ground, the first panel picture's ground, the paper and the portrait.
inline constexpr std::uint32_t kSampleStateGround = 0x2A2622u;
inline constexpr std::uint32_t kSampleStatePanelGround = 0x3C4650u;
inline constexpr std::uint32_t kSampleStatePanel5Ground = 0x503C46u;
inline constexpr std::uint32_t kSampleStatePaperColour = 0xF0E8D0u;
inline constexpr std::uint32_t kSampleStatePortraitColour = 0x8050A0u;

}  // namespace SampleGen
