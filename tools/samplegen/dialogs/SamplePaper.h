#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's picture paper: one page picture under
// "asf/chinesebook/", an ASF of one 40 x 30 frame in one opaque colour, as
// a script names it to the paper reader (relative to that folder).
std::vector<SampleFile> samplePaperFiles();

inline constexpr const char* kSamplePaperPicture = "sample-letter.asf";
inline constexpr int kSamplePaperPictureWidth = 40;
inline constexpr int kSamplePaperPictureHeight = 30;
inline constexpr std::uint32_t kSamplePaperPictureColour = 0x2E6B4Fu;

}  // namespace SampleGen
