/*
 * Reads typed values from an ini section and puts a default or a bound in place of numbers that do
 * not fit. The overloads that take a section name look the section up on each call and hand it to
 * the IniSectionView overloads, where the checks are made. No state is kept between calls.
 */
#include "effects/save/SaveValues.h"

#include "platform/ini/INIReader.h"
#include "platform/ini/IniSectionView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace SaveValues {

bool isPresent(const INIReader& ini, std::string_view section, std::string_view key)
{
    return isPresent(ini.section(section), key);
}

std::int32_t readInt32(const INIReader& ini, std::string_view section, std::string_view key,
                       std::int32_t defaultValue)
{
    return readInt32(ini.section(section), key, defaultValue);
}

std::uint64_t readUnsigned(const INIReader& ini, std::string_view section, std::string_view key,
                           std::uint64_t defaultValue)
{
    return readUnsigned(ini.section(section), key, defaultValue);
}

float readFiniteFloat(const INIReader& ini, std::string_view section, std::string_view key, float defaultValue)
{
    return readFiniteFloat(ini.section(section), key, defaultValue);
}

std::int64_t readCount(const INIReader& ini, std::string_view section, std::string_view key, std::int64_t limit)
{
    return readCount(ini.section(section), key, limit);
}

bool isPresent(const IniSectionView& keys, std::string_view key)
{
    const IniText* value = keys.find(key);
    return value && !value->empty();
}

std::int32_t readInt32(const IniSectionView& keys, std::string_view key, std::int32_t defaultValue)
{
    const std::int64_t value = keys.getInteger(key, defaultValue);
    // The range is checked on the 64-bit value, before the cast could change it: 2147483648 gives
    // the default, not a negative number.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return defaultValue;
    return static_cast<std::int32_t>(value);
}

std::uint64_t readUnsigned(const IniSectionView& keys, std::string_view key, std::uint64_t defaultValue)
{
    // A default beyond the signed range cannot pass through the signed
    // reading, so absence is tested on its own.
    const IniText* text = keys.find(key);
    if (!text || text->empty())
        return defaultValue;
    // Marks text that gave no integer. A stored value equal to this smallest number therefore also
    // reads as the default, not as 0.
    constexpr std::int64_t kUnreadable = std::numeric_limits<std::int64_t>::min();
    const std::int64_t value = iniIntegerOr(text, kUnreadable);
    if (value == kUnreadable)
        return defaultValue;
    return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

float readFiniteFloat(const IniSectionView& keys, std::string_view key, float defaultValue)
{
    const float value = keys.getFloat(key, defaultValue);
    // The default itself is returned unchecked, so it should be finite.
    return std::isfinite(value) ? value : defaultValue;
}

std::int64_t readCount(const IniSectionView& keys, std::string_view key, std::int64_t limit)
{
    // std::clamp needs a limit of at least 0. With a limit of 4096, -3 gives 0 and 5000 gives
    // 4096.
    return std::clamp<std::int64_t>(keys.getInteger(key, 0), 0, limit);
}

}  // namespace SaveValues
