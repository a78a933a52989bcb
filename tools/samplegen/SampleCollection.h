#pragma once

#include <filesystem>
#include <string>

namespace SampleGen {

// Identity of the one sample pack the generator writes.
inline constexpr const char* kSamplePackFolder = "sample";
inline constexpr const char* kSamplePackId = "veskara-sample";
inline constexpr const char* kSamplePackName = "维斯卡拉示例";

struct Result {
    bool ok = false;
    std::string error;  // set when ok is false
};

// Writes a complete sample assets collection below `root` (created when
// missing): "resources.ini", "common/version.ini", "engine/font/font.ttf"
// (copied from `fontFile`) and the sample pack with its "game_profile.ini"
// and the files that the other Sample*.h writers add (sprites, talk texts,
// skill tree, ...).
// Existing files of the collection are replaced.
Result writeSampleCollection(const std::filesystem::path& root,
                             const std::filesystem::path& fontFile = VESKARA_SAMPLE_FONT);

// Text of the individual files, for tests that build their own layouts.
std::string resourcesIniText();
std::string commonVersionIniText();
std::string sampleGameProfileText();

}  // namespace SampleGen
