#pragma once

// The seed corpora of the fuzz harnesses, made by the tools' own writers
// (the sprite writers, the sample collection's texts, the test picture
// encoders, the LZO compressor) and by hand for the small text formats. No
// file comes from a game.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace FuzzSeeds {

using Bytes = std::vector<std::uint8_t>;

// Harness name -> file name -> bytes.
class Corpora {
public:
    void add(const std::string& harness, const std::string& name, Bytes bytes);
    void addText(const std::string& harness, const std::string& name, std::string_view text);
    const std::map<std::string, std::map<std::string, Bytes>>& all() const { return corpora_; }

private:
    std::map<std::string, std::map<std::string, Bytes>> corpora_;
};

// asf, mpc, shd and imp.
void addSpriteSeeds(Corpora& corpora);
// image_probe, and single pictures for imp.
void addPictureSeeds(Corpora& corpora);
// ini, profile, catalog.
void addIniSeeds(Corpora& corpora);
// resource_path, semantic_version, lzo.
void addPathAndDataSeeds(Corpora& corpora);
// region (from the region tests' file writer).
void addRegionSeeds(Corpora& corpora);
// save_package_read and zip_central_directory (packages the export writes).
void addSavePackageSeeds(Corpora& corpora);
// game_ini_sections (the timer and parallel-script sections' writers).
void addGameIniSeeds(Corpora& corpora);
// dice_display_profile and fish_display_profile (the sample pack's profiles).
void addGambleProfileSeeds(Corpora& corpora);
// install_record (records as the install transaction writes them).
void addInstallRecordSeeds(Corpora& corpora);
// update_package (packages of the test-side zip writer).
void addUpdatePackageSeeds(Corpora& corpora);

}  // namespace FuzzSeeds
