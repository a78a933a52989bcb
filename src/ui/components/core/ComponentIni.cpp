/*
 * Turns pack files into INI documents and their numbers into bounded 32-bit values. The integer
 * readers go through clampToInt32, and font sizes are then capped as well, so a component does not
 * have to check for overflow itself.
 */
#include "ui/components/core/ComponentIni.h"

#include "platform/files/reading/WholeFileRead.h"
#include "ui/element/Element.h"

#include <algorithm>
#include <limits>

namespace ComponentIni {

std::optional<INIReader> readIniFile(std::string_view resourcePath)
{
    // A lone separator is left as it is, and just one is removed: "//a" becomes "/a".
    if (resourcePath.size() > 1 && (resourcePath.front() == '/' || resourcePath.front() == '\\'))
        resourcePath.remove_prefix(1);
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(resourcePath, buffer, size, kMaxIniFileBytes) || !buffer || size <= 0)
        return std::nullopt;
    // The file layer ends the buffer with a 0 byte, so it parses in place.
    return INIReader::fromText(buffer.get());
}

std::int32_t clampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t getInt32(const INIReader& ini, std::string_view section, std::string_view key, std::int32_t current)
{
    return clampToInt32(ini.getInteger(section, key, current));
}

std::int32_t capFontSize(std::int32_t size)
{
    return std::min(size, kMaxFontSize);
}

std::int32_t getInitFontSize(const INIReader& ini, std::string_view key, std::int32_t current)
{
    // Clamping comes before the cap: 3000000000 becomes 2147483647 and then 512, while -5 stays
    // -5.
    return capFontSize(getInitInt32(ini, key, current));
}

void readInitBounds(const INIReader& ini, Element& element)
{
    // Just the 32-bit range is enforced, so a negative "Width" or "Height" reaches the element as
    // written.
    element.x = getInitInt32(ini, "Left", element.x);
    element.y = getInitInt32(ini, "Top", element.y);
    element.w = getInitInt32(ini, "Width", element.w);
    element.h = getInitInt32(ini, "Height", element.h);
}

}  // namespace ComponentIni
