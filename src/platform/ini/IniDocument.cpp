#include "IniDocument.h"

#include "IniLineParser.h"

#include <cstring>

IniDocument::IniDocument(const char* bytes, std::size_t length)
{
    // An embedded NUL would silently hide the rest of the text from the
    // parser, so such a buffer is refused as a whole.
    if (!bytes || length == 0 || std::memchr(bytes, '\0', length))
        return;
    IniSectionBuilder builder(sections, false);
    const std::string_view text = builder.keepSource(bytes, length);
    parseResult = iniParseBytes(text.data(), text.size(), &IniSectionBuilder::onSizedPair, &builder);
}

const IniText* IniDocument::find(std::string_view section, std::string_view key) const
{
    const IniLowerName storedKey(key);
    return findIniValue(sections, section, storedKey.view());
}

std::string IniDocument::get(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const IniText* value = find(section, key);
    return std::string(value ? value->view() : defaultValue);
}

bool IniDocument::hasValue(std::string_view section, std::string_view key) const
{
    return find(section, key) != nullptr;
}

std::int64_t IniDocument::getInteger(std::string_view section, std::string_view key,
                                     std::int64_t defaultValue) const
{
    return iniIntegerOr(find(section, key), defaultValue);
}

bool IniDocument::getBoolean(std::string_view section, std::string_view key, bool defaultValue) const
{
    return iniBooleanOr(find(section, key), defaultValue);
}
