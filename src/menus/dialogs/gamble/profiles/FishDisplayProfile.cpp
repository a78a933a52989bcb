/*
 * Copies the fishing profile's picture paths, movie numbers and sound paths into plain arrays,
 * each slot matching the key or section of the same index. Nothing is rejected here: a missing or
 * malformed number becomes 0, and hasValidNumbers tells afterwards whether a movie can be used.
 */
#include "menus/dialogs/gamble/profiles/FishDisplayProfile.h"

#include "menus/dialogs/gamble/profiles/GambleProfileFile.h"
#include "platform/ini/INIReader.h"

// Because read turns a bad number into 0, this one test catches missing, malformed, zero and
// negative values alike.
bool FishMovie::hasValidNumbers() const
{
    return cellWidth > 0 && cellHeight > 0 && columns > 0 && frames > 0 && interval > 0 && width > 0 && height > 0;
}

FishDisplayProfile FishDisplayProfile::read(const INIReader& profile)
{
    FishDisplayProfile read;
    for (std::size_t i = 0; i < kPictureKeys.size(); ++i)
        read.pictures[i] = profile.getString("Window", kPictureKeys[i], "");
    for (std::size_t i = 0; i < kMovieSections.size(); ++i) {
        const std::string_view section = kMovieSections[i];
        read.movieImages[i] = profile.getString(section, "Image", "");
        FishMovie& movie = read.movies[i];
        movie.cellWidth = gambleProfileInt(profile, section, "CellWidth", 0);
        movie.cellHeight = gambleProfileInt(profile, section, "CellHeight", 0);
        movie.columns = gambleProfileInt(profile, section, "Columns", 0);
        movie.frames = gambleProfileInt(profile, section, "Frames", 0);
        movie.interval = gambleProfileInt(profile, section, "Interval", 0);
        // For the position 0 is an ordinary value, so a missing Left or Top puts the movie at the
        // design's edge and does not make it invalid.
        movie.left = gambleProfileInt(profile, section, "Left", 0);
        movie.top = gambleProfileInt(profile, section, "Top", 0);
        movie.width = gambleProfileInt(profile, section, "Width", 0);
        movie.height = gambleProfileInt(profile, section, "Height", 0);
    }
    for (std::size_t i = 0; i < kSoundKeys.size(); ++i)
        read.sounds[i] = profile.getString("Sounds", kSoundKeys[i], "");
    return read;
}
