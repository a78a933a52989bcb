#pragma once

#include <cstdint>
#include <string>

class INIReader;
class Player;
struct GameProfile;

// The names and limits of the player save file, shared by its reader, its
// writer and the tests.
namespace PlayerSaveFile {

// A player file is a few kilobytes; a bigger one is refused, not cut.
inline constexpr std::int32_t kReadLimit = 16 * 1024 * 1024;
// Where a new game takes the player files from.
inline constexpr const char* kTemplateFolder = "ini\\save\\";

// "player" + index + ".ini"; a negative index leaves the number out.
std::string fileName(std::int32_t characterIndex);

// The player's own keys of section "Init", read over what the character
// read; `characterIndex` decides the opening growth record.
void readPlayerKeys(Player& player, const INIReader& document);
void writePlayerKeys(Player& player, INIReader& document, std::int32_t characterIndex);

// The opening growth level is kept only while it says something: a level
// was decided, the profile names an opening growth file, and this is its
// character at its level.
bool keepsOpeningGrowthLevel(std::int32_t openingGrowthLevel, std::int32_t level, std::int32_t characterIndex,
                             const GameProfile& profile);

}  // namespace PlayerSaveFile
