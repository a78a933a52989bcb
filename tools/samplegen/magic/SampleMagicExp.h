#pragma once

#include <string>

namespace SampleGen {

// The sample pack's magic experience rules, "ini/level/MagicExp.ini": a
// hit factor and the two shares of defeat experience.
inline constexpr const char* kSampleMagicExpPath = "ini/level/MagicExp.ini";
std::string sampleMagicExpText();

}  // namespace SampleGen
