#include "effects/save/SaveValues.h"

#include "platform/ini/INIReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace SaveValues {

bool isPresent(const INIReader& ini, std::string_view section, std::string_view key)
{
    return !ini.getString(section, key, "").empty();
}

std::int32_t readInt32(const INIReader& ini, std::string_view section, std::string_view key,
                       std::int32_t defaultValue)
{
    const std::int64_t value = ini.getInteger(section, key, defaultValue);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return defaultValue;
    return static_cast<std::int32_t>(value);
}

std::uint64_t readUnsigned(const INIReader& ini, std::string_view section, std::string_view key,
                           std::uint64_t defaultValue)
{
    // A default beyond the signed range cannot pass through the signed
    // getter, so absence is tested on its own.
    if (!isPresent(ini, section, key))
        return defaultValue;
    constexpr std::int64_t kUnreadable = std::numeric_limits<std::int64_t>::min();
    const std::int64_t value = ini.getInteger64(section, key, kUnreadable);
    if (value == kUnreadable)
        return defaultValue;
    return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

float readFiniteFloat(const INIReader& ini, std::string_view section, std::string_view key, float defaultValue)
{
    const float value = ini.getFloat(section, key, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}

std::int64_t readCount(const INIReader& ini, std::string_view section, std::string_view key, std::int64_t limit)
{
    return std::clamp<std::int64_t>(ini.getInteger(section, key, 0), 0, limit);
}

}  // namespace SaveValues
