#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's map window, in both looks: the thumbnail layout
// "ini/ui/mapthumbnail/mapthumbnail.menu.ini" (the pack's own profile) and
// the little map layout "ini/ui/littlemap/littlemap.menu.ini", each a
// window centred on the screen with the picture container
// "thumbnailContainer", the name label "mapNameLabel" and the close button
// "closeButton" in its top-right corner; and the five marker sprites
// "asf/ui/littlemap/marker-<kind>.asf" (player, friendly, hostile,
// neutral, other), each one frame of its own colour.
std::vector<SampleFile> sampleMapWindowFiles();

inline constexpr const char* kSampleMapThumbnailMenu = "ini/ui/mapthumbnail/mapthumbnail.menu.ini";
inline constexpr const char* kSampleLittleMapMenu = "ini/ui/littlemap/littlemap.menu.ini";
inline constexpr int kSampleMapWindowWidth = 360;
inline constexpr int kSampleMapWindowHeight = 280;
// The container inside the window.
inline constexpr int kSampleMapContainerLeft = 20;
inline constexpr int kSampleMapContainerTop = 20;
inline constexpr int kSampleMapContainerWidth = 320;
inline constexpr int kSampleMapContainerHeight = 240;
inline constexpr int kSampleMapCloseSize = 16;
// The markers' colours (opaque RGB), by kind, for the drawing tests.
inline constexpr std::uint32_t kSampleMarkerColours[5] = {0x20E020u, 0x20C0F0u, 0xF02020u, 0xF0F020u, 0xB0B0B0u};
inline constexpr int kSampleMarkerSize = 8;

}  // namespace SampleGen
