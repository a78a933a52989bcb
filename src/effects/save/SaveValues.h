#pragma once

#include <cstdint>
#include <string_view>

class INIReader;
class IniSectionView;

// Typed reads of a saved effect's keys that hold up against a damaged or
// hostile save: a value that does not fit its field, a negative count or
// time, or a float that is not a finite number reads as the default, so no
// later arithmetic on it is undefined and no loop or container trusts it.
namespace SaveValues {

// The key holds a non-empty value.
bool isPresent(const INIReader& ini, std::string_view section, std::string_view key);
// A signed 32-bit field; a value beyond 32 bits reads as the default.
std::int32_t readInt32(const INIReader& ini, std::string_view section, std::string_view key,
                       std::int32_t defaultValue);
// An unsigned 64-bit field written in decimal; a negative value reads as 0.
std::uint64_t readUnsigned(const INIReader& ini, std::string_view section, std::string_view key,
                           std::uint64_t defaultValue);
// A float field; "nan", "inf" and values beyond the float range read as the default.
float readFiniteFloat(const INIReader& ini, std::string_view section, std::string_view key, float defaultValue);
// A count of saved entries, clamped to 0..limit (default 0).
std::int64_t readCount(const INIReader& ini, std::string_view section, std::string_view key, std::int64_t limit);

// The same reads from a section found once: a record reads a hundred keys.
bool isPresent(const IniSectionView& keys, std::string_view key);
std::int32_t readInt32(const IniSectionView& keys, std::string_view key, std::int32_t defaultValue);
std::uint64_t readUnsigned(const IniSectionView& keys, std::string_view key, std::uint64_t defaultValue);
float readFiniteFloat(const IniSectionView& keys, std::string_view key, float defaultValue);
std::int64_t readCount(const IniSectionView& keys, std::string_view key, std::int64_t limit);

}  // namespace SaveValues
