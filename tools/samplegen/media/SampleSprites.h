#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SampleGen {

struct SampleFile {
    std::string path;  // relative to the sample pack, with "/" separators
    std::vector<std::uint8_t> bytes;
};

// The sample pack's sprites: one file of each sprite format (ASF, MPC, its
// SHD shadow and an IMP holding QOI pictures), drawn from simple shapes.
std::vector<SampleFile> sampleSprites();

}  // namespace SampleGen
