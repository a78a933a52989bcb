#pragma once

// The installed-artifact records an update keeps in installed files: in a
// pack's "game_profile.ini"
//
//   [Release]
//   InstalledArtifactCrc32=0123abcd             the full archive the pack is built on
//   InstalledIncrementalArtifactCrc32=89abcdef  the incremental archive applied on top; absent for none
//   InstalledIncrementalChainCrc32s=aaaa0001,aaaa0002   the incremental chain applied; absent for none
//
// and in the common resources' "version.ini" ([Common] InstalledArtifactCrc32).
// Each edit is made on the text read last and followed by a fresh read
// within the same limit, so every edit sees what the one before it wrote.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace OnlineUpdate {

inline constexpr std::string_view kReleaseSection = "Release";
inline constexpr std::string_view kCommonSection = "Common";
inline constexpr std::string_view kInstalledArtifactKey = "InstalledArtifactCrc32";
inline constexpr std::string_view kInstalledIncrementalKey = "InstalledIncrementalArtifactCrc32";
inline constexpr std::string_view kInstalledChainKey = "InstalledIncrementalChainCrc32s";

class InstalledRecordFile {
public:
    InstalledRecordFile(std::filesystem::path path, std::uint64_t limit) : path_(std::move(path)), limit_(limit) {}

    // Reads the file (readWholeFileLimited); false when it cannot be read.
    bool read();
    // Sets the key, or removes it for an empty value, then reads again.
    bool setOrRemove(std::string_view section, std::string_view key, std::string_view value);

    const std::string& text() const { return text_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::uint64_t limit_;
    std::string text_;
};

}  // namespace OnlineUpdate
