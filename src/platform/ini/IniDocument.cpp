/*
 * Parses a byte buffer once, in the constructor, into `sections`; the getters then go through
 * `find`, which yields null for a missing section or key, and turn that into the caller's default.
 */
#include "IniDocument.h"

#include "IniLineParser.h"
#include "IniSectionBuilder.h"

IniDocument::IniDocument(const char* bytes, std::size_t length)
{
    if (!bytes || length == 0)
        return;
    bool holdsNul = false;
    int result = 0;
    {
        // Scoped so that the builder, which works on `sections`, is destroyed before `sections`
        // may be cleared below.
        IniSectionBuilder builder(sections, false);
        char* copy = builder.keepSourceRoom(length);
        result = iniParseCopy(bytes, length, copy, builder, holdsNul);
    }
    if (holdsNul) {
        // An embedded NUL would silently hide the rest of the text from the
        // parser, so such a buffer is refused as a whole.
        sections.clear();
        // Leaves `parseResult` at -1, whatever `result` the parser gave.
        return;
    }
    parseResult = result;
}

const IniText* IniDocument::find(std::string_view section, std::string_view key) const
{
    // Only the key is lowered here; the section is passed on as given.
    const IniLowerName storedKey(key);
    return findIniValue(sections, section, storedKey.view());
}

std::string IniDocument::get(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const IniText* value = find(section, key);
    // Tests the pointer, not the text, so a stored empty value wins over the default.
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
