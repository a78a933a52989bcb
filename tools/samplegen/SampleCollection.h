#pragma once

#include <filesystem>
#include <string>

namespace SampleGen {

// Identity of the one sample pack the generator writes.
inline constexpr const char* kSamplePackFolder = "sample";
inline constexpr const char* kSamplePackId = "veskara-sample";
inline constexpr const char* kSamplePackName = "维斯卡拉示例";
// The second playable pack of the two-pack collection: the sample's content
// under a manifest of its own.
inline constexpr const char* kDuelPackFolder = "duel";
inline constexpr const char* kDuelPackId = "veskara-duel";
inline constexpr const char* kDuelPackName = "Veskara Duel";
// Both packs' cover picture and description text, inside the pack.
inline constexpr const char* kSampleCoverPath = "cover.png";
inline constexpr const char* kSampleDescriptionPath = "description.txt";

struct Result {
    bool ok = false;
    std::string error;  // set when ok is false
};

// Writes a complete sample assets collection below `root` (created when
// missing): "resources.ini", "common/version.ini", "engine/font/font.ttf"
// (copied from `fontFile`), the selection scene's pictures under
// "engine/image/ui/resource_select/" and the sample pack with its "game_profile.ini"
// and the files that the other Sample*.h writers add (sprites, talk texts,
// skill tree, ...).
// Existing files of the collection are replaced.
Result writeSampleCollection(const std::filesystem::path& root,
                             const std::filesystem::path& fontFile = VESKARA_SAMPLE_FONT);

// The sample collection with the duel pack beside the sample pack, as the
// run command shows it: the player chooses between them.
Result writeTwoPackSampleCollection(const std::filesystem::path& root,
                                    const std::filesystem::path& fontFile = VESKARA_SAMPLE_FONT);

// Text of the individual files, for tests that build their own layouts.
std::string resourcesIniText();
std::string commonVersionIniText();
std::string sampleGameProfileText();
std::string duelGameProfileText();

}  // namespace SampleGen
