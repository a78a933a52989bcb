/*
 * Parses INI text held in memory into a map of sections, each a map from key to value, and answers
 * lookups that ignore letter case. Section and key names are lowered while the parser reports its
 * pairs, and lowered again for each query, so both sides meet in one spelling. The typed getters
 * go through the same lookup and return the caller's default when the key is absent or its text
 * cannot be converted.
 */
#include "platform/IniDocument.h"

#include "platform/IniLineParser.h"
#include "platform/IniValueParsing.h"
#include "platform/StringUtils.h"

#include <cstring>

namespace {

void lowerInPlace(std::string& text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    }
}

// Fills a document from parser callbacks. Consecutive lines almost always
// share a section, so the section last used is remembered by its raw name.
class DocumentBuilder {
public:
    explicit DocumentBuilder(std::map<std::string, IniDocument::Section>& sections) : sections_(sections) {}

    // The parser hands back the `user` pointer it was given, which leads to the builder. The
    // result is 1 because a handler's 0 makes the parser mark the line as bad.
    static int onPair(void* user, const char* section, const char* key, const char* value)
    {
        static_cast<DocumentBuilder*>(user)->store(section, key, value);
        return 1;
    }

private:
    void store(const char* section, const char* key, const char* value)
    {
        // The raw name is compared, so "[Game]" followed by "[GAME]" looks up the map again but
        // lands in the same section "game". The kept pointer stays valid because std::map never
        // moves its elements on insertion.
        if (!current_ || rawSection_ != section) {
            rawSection_ = section;
            std::string name = rawSection_;
            lowerInPlace(name);
            current_ = &sections_[std::move(name)];
        }
        // A key repeated within a section overwrites the earlier value, so the last one wins.
        keyBuffer_.assign(key);
        lowerInPlace(keyBuffer_);
        (*current_)[keyBuffer_].assign(value);
    }

    std::map<std::string, IniDocument::Section>& sections_;
    IniDocument::Section* current_ = nullptr;
    std::string rawSection_;
    std::string keyBuffer_;
};

}  // namespace

IniDocument::IniDocument(const char* bytes, std::size_t length)
{
    // An embedded NUL would silently hide the rest of the text from the
    // parser, so such a buffer is refused as a whole.
    if (!bytes || length == 0 || std::memchr(bytes, '\0', length))
        return;
    DocumentBuilder builder(sections);
    parseResult = iniParseBytes(bytes, length, &DocumentBuilder::onPair, &builder);
}

// Null means the key is absent; a key with an empty value yields a pointer to an empty string. The
// pointer leads into the document's own map.
const std::string* IniDocument::find(std::string_view section, std::string_view key) const
{
    const auto sectionIt = sections.find(toLowerCopy(section));
    if (sectionIt == sections.end())
        return nullptr;
    const auto keyIt = sectionIt->second.find(toLowerCopy(key));
    if (keyIt == sectionIt->second.end())
        return nullptr;
    return &keyIt->second;
}

std::string IniDocument::get(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const std::string* value = find(section, key);
    return value ? *value : std::string(defaultValue);
}

bool IniDocument::hasValue(std::string_view section, std::string_view key) const
{
    return find(section, key) != nullptr;
}

std::int64_t IniDocument::getInteger(std::string_view section, std::string_view key,
                                     std::int64_t defaultValue) const
{
    const std::string* text = find(section, key);
    // A failed conversion leaves `value` untouched, so the default set here survives: "12px" gives
    // 12, "abc" gives the default.
    std::int64_t value = defaultValue;
    if (text)
        parseIntegerPrefix(*text, value);
    return value;
}

bool IniDocument::getBoolean(std::string_view section, std::string_view key, bool defaultValue) const
{
    const std::string* text = find(section, key);
    bool value = defaultValue;
    if (text)
        parseBooleanWord(*text, value);
    return value;
}
