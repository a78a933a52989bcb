#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameElement;
class INIReader;
class NPC;
struct NPCActionResource;

// The small value readers and text helpers the character code uses on its
// attribute sections. Every reader takes a possibly missing document and
// answers its default without one; none of them logs.
namespace NPCIni {

// The integer, or `fallback` when absent, unparsable or not positive.
std::uint64_t readPositiveMilliseconds(const INIReader* ini, std::string_view section, std::string_view key,
                                       std::uint64_t fallback);
// Decimal (or "0x" hexadecimal) seconds as milliseconds, rounded half away
// from zero; 0 for no number, a non-finite or non-positive value; saturates
// at the largest u64. Locale-independent.
std::uint64_t readSecondsAsMilliseconds(const INIReader* ini, std::string_view section, std::string_view key);
// The text form of the same conversion, for tests and the fuzz harness.
std::uint64_t secondsTextToMilliseconds(std::string_view text);
// `firstKey` when its trimmed text is not empty, else `secondKey`.
bool readBooleanWithLegacyKey(const INIReader* ini, std::string_view section, std::string_view firstKey,
                              std::string_view secondKey, bool fallback);
bool hasIniKey(const INIReader* ini, std::string_view section, std::string_view key);
// An integer clamped into 32 bits.
std::int32_t readInt32(const INIReader& ini, std::string_view section, std::string_view key, std::int32_t fallback);

std::string trimWhitespace(std::string_view text);
bool equalsTrimmedIgnoreCase(std::string_view a, std::string_view b);

// Eight hex digits at `position` as four little-endian bytes.
bool parseHexInt32LE(std::string_view text, std::size_t position, std::int32_t& value);
// Stores the patrol text and its points on the character; one point alone
// is no patrol.
void parseFixedPos(NPC& npc, std::string_view text);

// "Name" of a named character, else the element name; "" for none.
std::string elementDisplayName(const std::shared_ptr<GameElement>& element);
// Sprite path candidates for a signal name, each added once.
void addSignalImageCandidates(std::vector<std::string>& list, std::string_view signalType);
// Reads the action record from the section through the character's loader
// only when the section names one of its keys, so a section that says
// nothing keeps the record as it is.
void loadActionResourceIfPresent(INIReader* ini, const std::string& section, NPC& npc, NPCActionResource& record);

}  // namespace NPCIni
