#pragma once

#include "engine/sprites/IMPImage.h"
#include "world/sprites/ImageCandidates.h"

#include <cstdint>

// The largest image file read for a candidate.
inline constexpr std::int32_t kImageCandidateReadLimit = 134217728;  // 128 MiB

// The first candidate, each expanded by buildSpritePathVariants, whose bytes
// decode as an image; a readable file that does not decode is passed over.
// Empty when nothing decodes. Loads no textures, so loading threads may call
// it.
IMPImagePtr loadFirstImageResourceCandidate(const ImagePathList& candidates);
