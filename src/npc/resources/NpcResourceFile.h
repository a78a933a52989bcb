#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

class INIReader;

// The character resource ("npcres") files: one per character look, naming
// the sprite, shadow and sound of each action in a section per action. They
// live under "ini\npcres\"; packs that keep them beside the character files
// under "ini\npc\" are read there too, as long as the file is recognisably
// one of them.

// Larger files are taken as missing, never cut: real ones are a few hundred
// bytes.
inline constexpr std::int32_t kNpcResourceFileLimit = 1 << 20;

// One section of the file and the record of the character's set it fills.
struct NpcResourceSection {
    std::string_view name;
    std::size_t index;
};

// The sixteen plain sections, in reading order ("stand" ... "sit" fill 0 to
// 11, "astand" ... "ajump" 14 to 17).
std::span<const NpcResourceSection> npcResourceSections();
// "FightStand" ... "FightJump": read after the plain ones into 14 to 17 again,
// each only when it holds one of the three keys.
std::span<const NpcResourceSection> npcResourceFightSections();

// The section holds a key "Image", "Shade" or "Sound" (any letter case).
bool hasActionResourceKey(const INIReader& document, std::string_view section);

// Whether a document found under "ini\npc\" is an npcres file: not a
// character or save file ([Head], [Init]), not a character list ("npc" and
// digits), and at least one action section with a usable key.
bool isNpcResourceIni(const INIReader& document);

// The parsed npcres file of `name`: "ini\npcres\" + name when it has a byte
// (whatever it parses to), else for a name without a folder "ini\npc\" +
// name when isNpcResourceIni accepts it. None for an empty name, a name the
// file layer would not take as a plain pack path, or no usable file. Never
// logs a miss.
std::optional<INIReader> readNpcResourceDocument(std::string_view name);
