#include "IniSections.h"

#include "IniValueParsing.h"
#include "platform/text/StringUtils.h"

namespace {

void lowerInPlace(std::string& text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    }
}

}  // namespace

const std::string* findIniValue(const IniSectionMap& sections, std::string_view section,
                                const std::string& storedKey)
{
    const auto sectionIt = sections.find(toLowerCopy(section));
    if (sectionIt == sections.end())
        return nullptr;
    const auto keyIt = sectionIt->second.find(storedKey);
    return keyIt == sectionIt->second.end() ? nullptr : &keyIt->second;
}

std::int64_t iniIntegerOr(const std::string* text, std::int64_t defaultValue)
{
    std::int64_t value = defaultValue;
    if (text)
        parseIntegerPrefix(*text, value);
    return value;
}

bool iniBooleanOr(const std::string* text, bool defaultValue)
{
    bool value = defaultValue;
    if (text)
        parseBooleanWord(*text, value);
    return value;
}

int IniSectionBuilder::onPair(void* user, const char* section, const char* key, const char* value)
{
    static_cast<IniSectionBuilder*>(user)->store(section, key, value);
    return 1;
}

void IniSectionBuilder::store(const char* section, const char* key, const char* value)
{
    if (!current_ || rawSection_ != section) {
        rawSection_ = section;
        current_ = &sections_[toLowerCopy(rawSection_)];
    }
    keyBuffer_.assign(key);
    if (!keepKeyCase_)
        lowerInPlace(keyBuffer_);
    (*current_)[keyBuffer_].assign(value);
}
