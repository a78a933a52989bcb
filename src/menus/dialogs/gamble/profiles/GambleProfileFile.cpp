/*
 * Loads a display profile in steps, each of which can refuse it: read within the size limit,
 * parse, then compare the window size with the design frame.
 */
#include "menus/dialogs/gamble/profiles/GambleProfileFile.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/text/StrictIntegers.h"

#include <limits>
#include <string>

std::optional<INIReader> readGambleProfile(std::string_view resourcePath, std::int32_t designWidth,
                                           std::int32_t designHeight)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(resourcePath, buffer, size, kGambleProfileReadLimit) || !buffer || size <= 0)
        return std::nullopt;
    // The buffer ends in a NUL after the file's bytes.
    INIReader profile = INIReader::fromText(buffer.get());
    if (profile.parseError() != 0)
        return std::nullopt;
    // The default of 0 makes a missing or malformed size fail like a wrong one, since design sizes
    // are positive.
    if (gambleProfileInt(profile, "Window", "Width", 0) != designWidth ||
        gambleProfileInt(profile, "Window", "Height", 0) != designHeight)
        return std::nullopt;
    return profile;
}

std::int32_t gambleProfileInt(const INIReader& profile, std::string_view section, std::string_view key,
                              std::int32_t defaultValue)
{
    const std::string text = profile.getString(section, key, "");
    // Held in 64 bits so that a number such as 2147483648 is recognised as too large and gives the
    // default instead of wrapping to a negative one.
    std::int64_t value = 0;
    if (!parseSignedStrict(text, value) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return defaultValue;
    return static_cast<std::int32_t>(value);
}
