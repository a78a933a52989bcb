#pragma once

#include "engine/image/ImageHandle.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class INIReader;

// One sprite-sheet animation of the fishing screen: a sheet of cells,
// Columns to a row, played Frames long at Interval milliseconds a frame, in
// a rectangle of the 796 x 569 design.
struct FishMovie {
    Image image;
    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    std::int32_t columns = 0;
    std::int32_t frames = 0;
    std::int32_t interval = 0;  // milliseconds a frame
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    // Every number a sheet needs is positive (the position may be anything).
    bool hasValidNumbers() const;
};

// What the fishing profile ("ini\ui\fishgame\window.ini") names: ten
// pictures, nine movies and six optional sounds, as paths and numbers; the
// menu loads them.
struct FishDisplayProfile {
    static constexpr std::int32_t kDesignWidth = 796;
    static constexpr std::int32_t kDesignHeight = 569;
    static constexpr const char* kPath = "ini\\ui\\fishgame\\window.ini";

    // [Window] keys of the pictures, by index.
    static constexpr std::array<std::string_view, 10> kPictureKeys = {
        "Frame", "Background", "Foreground", "ProgressBack", "ProgressFill",
        "Cast",  "Pull",       "Struggle",   "LifeOn",       "LifeDown",
    };
    // The movies' sections, by index.
    static constexpr std::array<std::string_view, 9> kMovieSections = {
        "MovieGetFish", "MovieSb01", "MoviePb", "MovieQt", "MovieSb02", "MovieSy", "MovieSh", "MovieYq", "MovieFish",
    };
    // [Sounds] keys, by index: the cast, the float landing, the bite, a
    // pull, the lift and a pull in a struggle.
    static constexpr std::array<std::string_view, 6> kSoundKeys = {
        "Cast", "Wait", "Bite", "Pull", "Reel", "Struggle",
    };

    // Reads the paths and numbers from the profile document (whose [Window]
    // size was checked); images stay empty.
    static FishDisplayProfile read(const INIReader& profile);

    std::array<std::string, kPictureKeys.size()> pictures;
    std::array<std::string, kMovieSections.size()> movieImages;
    std::array<FishMovie, kMovieSections.size()> movies;
    std::array<std::string, kSoundKeys.size()> sounds;  // empty: no sound
};
