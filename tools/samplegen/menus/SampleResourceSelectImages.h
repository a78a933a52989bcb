#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The selection scene's engine pictures, written below the collection root
// (not inside a pack): the background, stretched over the scene, and the
// pack card's two backgrounds, stretched over each card. Small PNGs of
// opaque colours: a background fading from kSampleSelectBackgroundTop at the
// top to kSampleSelectBackgroundBottom at the bottom, and cards of
// kSampleSelectCard and kSampleSelectCardSelected with a lighter border.
std::vector<SampleFile> sampleResourceSelectImageFiles();

inline constexpr const char* kSampleSelectBackgroundPath = "engine/image/ui/resource_select/background.png";
inline constexpr const char* kSampleSelectCardPath = "engine/image/ui/resource_select/item.png";
inline constexpr const char* kSampleSelectCardSelectedPath = "engine/image/ui/resource_select/item_selected.png";
// Opaque RGB.
inline constexpr std::uint32_t kSampleSelectBackgroundTop = 0x2A1E16u;
inline constexpr std::uint32_t kSampleSelectBackgroundBottom = 0x120E0Cu;
inline constexpr std::uint32_t kSampleSelectCard = 0x30241Cu;
inline constexpr std::uint32_t kSampleSelectCardSelected = 0x5A3228u;

}  // namespace SampleGen
