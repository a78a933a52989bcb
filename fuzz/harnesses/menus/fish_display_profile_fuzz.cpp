// fuzz-links: veskara_game
// The fishing display profile "ini/ui/fishgame/window.ini" of a temporary
// pack, read as the gamble menu reads it when fishing starts. Input: the
// file's bytes (none: no file).
//
// Whatever the file says: it is taken only when it parses and names the
// 796 x 569 frame; then the paths are the document's values and every
// number is the whole int32 the document writes, or 0.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "menus/dialogs/gamble/profiles/FishDisplayProfile.h"
#include "menus/dialogs/gamble/profiles/GambleProfileFile.h"
#include "platform/ini/INIReader.h"
#include "platform/text/StrictIntegers.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& profileFile()
{
    static const fs::path path = [] {
        const fs::path folder = FuzzPack::root("fish-profile-fuzz") / "assets/pack/ini/ui/fishgame";
        fs::create_directories(folder);
        return folder / "window.ini";
    }();
    return path;
}

// The number the document writes for the key when it is a whole int32, else 0.
std::int32_t expectedNumber(const INIReader& document, std::string_view section, std::string_view key)
{
    std::int64_t value = 0;
    if (!parseSignedStrict(document.getString(section, key, ""), value) ||
        value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(Fuzz::asText(data, size));
    std::error_code ignored;
    fs::remove(profileFile(), ignored);
    if (!text.empty())
        FuzzPack::writeFile(profileFile(), text);

    const std::optional<INIReader> read =
        readGambleProfile(FishDisplayProfile::kPath, FishDisplayProfile::kDesignWidth, FishDisplayProfile::kDesignHeight);
    const INIReader document = INIReader::fromText(text.c_str());
    const bool usable = !text.empty() && text.front() != '\0' && document.parseError() == 0 &&
                        expectedNumber(document, "Window", "Width") == FishDisplayProfile::kDesignWidth &&
                        expectedNumber(document, "Window", "Height") == FishDisplayProfile::kDesignHeight;
    FUZZ_REQUIRE(read.has_value() == usable);
    if (!read)
        return 0;

    const FishDisplayProfile profile = FishDisplayProfile::read(*read);
    for (std::size_t i = 0; i < profile.pictures.size(); ++i)
        FUZZ_REQUIRE(profile.pictures[i] == document.getString("Window", FishDisplayProfile::kPictureKeys[i], ""));
    for (std::size_t i = 0; i < profile.movies.size(); ++i) {
        const std::string_view section = FishDisplayProfile::kMovieSections[i];
        const FishMovie& movie = profile.movies[i];
        FUZZ_REQUIRE(movie.image == nullptr);
        FUZZ_REQUIRE(profile.movieImages[i] == document.getString(section, "Image", ""));
        FUZZ_REQUIRE(movie.cellWidth == expectedNumber(document, section, "CellWidth"));
        FUZZ_REQUIRE(movie.columns == expectedNumber(document, section, "Columns"));
        FUZZ_REQUIRE(movie.frames == expectedNumber(document, section, "Frames"));
        FUZZ_REQUIRE(movie.interval == expectedNumber(document, section, "Interval"));
        FUZZ_REQUIRE(movie.left == expectedNumber(document, section, "Left"));
        FUZZ_REQUIRE(movie.height == expectedNumber(document, section, "Height"));
        FUZZ_REQUIRE(movie.hasValidNumbers() ==
                     (movie.cellWidth > 0 && movie.cellHeight > 0 && movie.columns > 0 && movie.frames > 0 &&
                      movie.interval > 0 && movie.width > 0 && movie.height > 0));
    }
    for (std::size_t i = 0; i < profile.sounds.size(); ++i)
        FUZZ_REQUIRE(profile.sounds[i] == document.getString("Sounds", FishDisplayProfile::kSoundKeys[i], ""));
    return 0;
}
