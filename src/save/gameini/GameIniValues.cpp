/*
 * Reads numbers from an INI document through the strict parsers and turns a failure into 0, so a
 * caller cannot tell a stored 0 from a missing or broken value.
 */
#include "save/gameini/GameIniValues.h"

#include "platform/ini/INIReader.h"
#include "platform/text/StrictIntegers.h"

#include <limits>

std::uint64_t readUnsignedValue(const INIReader& document, std::string_view section, std::string_view key)
{
    std::uint64_t value = 0;
    if (!parseUnsignedStrict(document.getString(section, key, ""), value))
        return 0;
    return value;
}

std::int32_t readNonNegativeInt(const INIReader& document, std::string_view section, std::string_view key)
{
    std::int64_t value = 0;
    // Parsed as 64 bits first, so that 2147483648 is seen as too large and gives 0 instead of
    // wrapping in the cast.
    if (!parseSignedStrict(document.getString(section, key, ""), value) || value < 0 ||
        value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

std::string indexedKey(std::string_view prefix, std::size_t index)
{
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}

void removeSectionKeys(INIReader& document, std::string_view section)
{
    for (const std::string& key : document.getKeys(section))
        document.deleteKey(section, key);
}
