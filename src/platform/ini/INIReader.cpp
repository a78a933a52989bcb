#include "INIReader.h"

#include "INIReaderValues.h"
#include "IniLineParser.h"
#include "platform/text/StringUtils.h"

#include <charconv>

namespace {

std::string decimalText(std::int64_t value)
{
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, written.ptr);
}

std::string decimalText(std::uint64_t value)
{
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, written.ptr);
}

}  // namespace

INIReader::INIReader(std::int32_t caseMode) : caseMode_(caseMode) {}

INIReader::~INIReader() = default;

INIReader INIReader::fromText(const char* text, std::int32_t caseMode)
{
    INIReader document(caseMode);
    if (!text) {
        document.parseResult_ = -1;
        return document;
    }
    document.parse(text);
    return document;
}

void INIReader::parse(const char* text)
{
    IniSectionBuilder builder(sections_, caseMode_ == keepKeyCase);
    parseResult_ = iniParseString(text, &IniSectionBuilder::onPair, &builder);
}

std::string INIReader::normalisedKey(std::string_view key) const
{
    return caseMode_ == keepKeyCase ? std::string(key) : toLowerCopy(key);
}

const std::string* INIReader::find(std::string_view section, std::string_view key) const
{
    return findIniValue(sections_, section, normalisedKey(key));
}

bool INIReader::hasSection(std::string_view section) const
{
    return sections_.count(toLowerCopy(section)) != 0;
}

bool INIReader::hasValue(std::string_view section, std::string_view key) const
{
    return find(section, key) != nullptr;
}

std::string INIReader::getString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const
{
    const std::string* value = find(section, key);
    return value ? *value : std::string(defaultValue);
}

std::int64_t INIReader::getInteger(std::string_view section, std::string_view key,
                                   std::int64_t defaultValue) const
{
    return iniIntegerOr(find(section, key), defaultValue);
}

std::int64_t INIReader::getInteger64(std::string_view section, std::string_view key,
                                     std::int64_t defaultValue) const
{
    return getInteger(section, key, defaultValue);
}

float INIReader::getFloat(std::string_view section, std::string_view key, float defaultValue) const
{
    const std::string* text = find(section, key);
    float value = defaultValue;
    if (text)
        parseFloatPrefix(*text, value);
    return value;
}

bool INIReader::getBoolean(std::string_view section, std::string_view key, bool defaultValue) const
{
    return iniBooleanOr(find(section, key), defaultValue);
}

std::uint32_t INIReader::getColor(std::string_view section, std::string_view key, std::uint32_t defaultColor) const
{
    const std::string* text = find(section, key);
    return text ? parseColorValue(*text, defaultColor) : defaultColor;
}

std::vector<std::string> INIReader::getSections() const
{
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const auto& entry : sections_)
        names.push_back(entry.first);
    return names;
}

std::vector<std::string> INIReader::getKeys(std::string_view section) const
{
    std::vector<std::string> keys;
    const auto sectionIt = sections_.find(toLowerCopy(section));
    if (sectionIt == sections_.end())
        return keys;
    keys.reserve(sectionIt->second.size());
    for (const auto& entry : sectionIt->second)
        keys.push_back(entry.first);
    return keys;
}

void INIReader::setString(std::string_view section, std::string_view key, std::string_view value)
{
    sections_[toLowerCopy(section)][normalisedKey(key)] = value;
}

void INIReader::setInteger(std::string_view section, std::string_view key, std::int64_t value)
{
    setString(section, key, decimalText(value));
}

void INIReader::setUnsigned(std::string_view section, std::string_view key, std::uint64_t value)
{
    setString(section, key, decimalText(value));
}

void INIReader::setFloat(std::string_view section, std::string_view key, float value)
{
    setString(section, key, formatFloatFixed(value));
}

void INIReader::setBoolean(std::string_view section, std::string_view key, bool value)
{
    setString(section, key, value ? "1" : "0");
}

void INIReader::setColor(std::string_view section, std::string_view key, std::uint32_t color)
{
    setString(section, key, formatColorValue(color));
}

void INIReader::deleteKey(std::string_view section, std::string_view key)
{
    const auto sectionIt = sections_.find(toLowerCopy(section));
    if (sectionIt != sections_.end())
        sectionIt->second.erase(normalisedKey(key));
}

std::string INIReader::toText() const
{
    std::size_t length = 0;
    for (const auto& [name, keys] : sections_) {
        length += name.size() + 6;
        for (const auto& [key, value] : keys)
            length += key.size() + value.size() + 3;
    }
    std::string text;
    text.reserve(length);
    for (const auto& [name, keys] : sections_) {
        text += '[';
        text += name;
        text += "]\r\n";
        for (const auto& [key, value] : keys) {
            text += key;
            text += '=';
            text += value;
            text += "\r\n";
        }
        text += "\r\n";
    }
    return text;
}
