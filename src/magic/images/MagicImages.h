#pragma once

#include "engine/sprites/IMPImage.h"

#include <cstdint>
#include <string>
#include <string_view>

// Where the pictures a magic definition names are looked up: each category
// has its own pair of sprite folders.
enum class MagicImageCategory {
    Character,  // the caster's casting and use actions
    Effect,     // what flies, vanishes and marks hits on the map
    Magic,      // the menus' picture and icon
};

// The largest picture file read; a larger one is skipped unread.
inline constexpr std::int64_t kMagicImageReadLimit = 134217728;  // 128 MiB

// The first candidate of `name` in the category's folders (with the folder
// and extension variants) that reads and decodes; empty for an empty or
// invalid name or when none does. Loads no textures.
IMPImagePtr loadMagicPicture(const std::string& name, MagicImageCategory category);

// The casting sprite file of a player character: `actionFile` with the
// digits that end the stem of `npcIni` ("1" when it has none) inserted
// before its extension, or appended when it has none.
std::string numberedActionFile(std::string_view actionFile, std::string_view npcIni);
