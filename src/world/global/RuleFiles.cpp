#include "RuleFiles.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/routing/ResourceExistence.h"

#include <limits>

namespace {

INIReader parsedOrMissing(bool read, const FileBuffer& buffer)
{
    if (!read || !buffer)
        return INIReader::fromText(nullptr);
    return INIReader::fromText(buffer.get());
}

}  // namespace

INIReader readRuleFile(std::string_view path, std::int32_t limit)
{
    // A pack without the file simply keeps the defaults; that is no miss
    // worth a log line.
    if (!File::exists(path))
        return INIReader::fromText(nullptr);
    FileBuffer buffer;
    std::int32_t size = 0;
    const bool read = File::readFileWithLimit(path, buffer, size, limit);
    return parsedOrMissing(read, buffer);
}

INIReader readActivePackRuleFile(std::string_view path, std::int32_t limit)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    const bool read = File::readActivePackFileWithLimit(path, buffer, size, limit);
    return parsedOrMissing(read, buffer);
}

bool readInt32(const INIReader& document, std::string_view section, std::string_view key, std::int32_t& value)
{
    // A default outside the 32-bit range marks a missing or unreadable value;
    // it then fails the range test like a stored value beyond it.
    constexpr std::int64_t outside = std::numeric_limits<std::int64_t>::min();
    const std::int64_t read = document.getInteger(section, key, outside);
    if (read == outside || read < std::numeric_limits<std::int32_t>::min() ||
        read > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(read);
    return true;
}

std::int32_t getInt32(const INIReader& document, std::string_view section, std::string_view key,
                      std::int32_t defaultValue)
{
    std::int32_t value = defaultValue;
    readInt32(document, section, key, value);
    return value;
}
