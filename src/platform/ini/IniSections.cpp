#include "IniSections.h"

#include "IniValueParsing.h"

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

void lowerInPlace(std::string& text)
{
    for (char& c : text)
        c = lowerAscii(c);
}

}  // namespace

IniLowerName::IniLowerName(std::string_view name)
{
    char* out = inline_;
    if (name.size() > kInlineSize) {
        long_.resize(name.size());
        out = long_.data();
    }
    for (std::size_t i = 0; i < name.size(); ++i)
        out[i] = lowerAscii(name[i]);
    view_ = std::string_view(out, name.size());
}

IniSection* IniSectionIndex::find(std::string_view storedName) const
{
    const auto at = byName_.find(storedName);
    return at == byName_.end() ? nullptr : at->second;
}

void IniSectionIndex::rebuild(IniSectionMap& sections)
{
    byName_.clear();
    byName_.reserve(sections.size());
    for (auto& entry : sections)
        add(entry);
}

const std::string* findIniValue(const IniSectionMap& sections, std::string_view section, std::string_view storedKey)
{
    const IniLowerName name(section);
    const auto sectionIt = sections.find(name.view());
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
        const IniLowerName name(rawSection_);
        auto at = sections_.lower_bound(name.view());
        if (at == sections_.end() || at->first != name.view()) {
            at = sections_.emplace_hint(at, std::string(name.view()), IniSection{});
            if (index_)
                index_->add(*at);
        }
        current_ = &at->second;
    }
    keyBuffer_.assign(key);
    if (!keepKeyCase_)
        lowerInPlace(keyBuffer_);
    (*current_)[keyBuffer_].assign(value);
}
