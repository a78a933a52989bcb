#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's controller help page: its layout file
// "ini/ui/controller_help/window.ini" (the picture's path and the page's
// colours) and the picture "image/ui/controller_help/controller-help.png",
// a small PNG of a pad in outline: a body of kSampleControllerHelpBody on a
// ground of kSampleControllerHelpGround, a cross on the left and four face
// buttons on the right.
std::vector<SampleFile> sampleControllerHelpFiles();

inline constexpr const char* kSampleControllerHelpLayout = "ini/ui/controller_help/window.ini";
inline constexpr const char* kSampleControllerHelpPicture = "image/ui/controller_help/controller-help.png";
inline constexpr int kSampleControllerHelpWidth = 160;
inline constexpr int kSampleControllerHelpHeight = 90;
// Opaque RGB.
inline constexpr std::uint32_t kSampleControllerHelpGround = 0x191F2Bu;
inline constexpr std::uint32_t kSampleControllerHelpBody = 0x3A4458u;

// A PNG of ARGB words (rows from the top), 8-bit RGBA, unfiltered.
std::vector<std::uint8_t> encodeSamplePng(int width, int height, const std::vector<std::uint32_t>& pixels);

}  // namespace SampleGen
