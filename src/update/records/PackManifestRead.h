#pragma once

// Reading a pack's "game_profile.ini" as the package checks and the
// assembly accept it: within a byte limit, no link followed, every line
// good, parsed from a default profile, and with an id.

#include "resources/profile/GameProfile.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace OnlineUpdate {

enum class ManifestRead { Parsed, Unreadable, Invalid };

// `profile` = the manifest parsed from text (a default profile otherwise).
// False for a bad line, a text that does not parse or a blank id.
bool parsePackManifest(std::string_view text, GameProfile& profile);

// The same from the file (readWholeFileLimited): Unreadable when it cannot
// be read, Invalid when it cannot be parsed.
ManifestRead readPackManifest(const std::filesystem::path& file, std::uint64_t limit, GameProfile& profile);

}  // namespace OnlineUpdate
