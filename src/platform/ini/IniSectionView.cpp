#include "IniSectionView.h"

#include "INIReaderValues.h"

#include <algorithm>

namespace {

const IniSection& noKeys()
{
    static const IniSection empty;
    return empty;
}

}  // namespace

void IniSectionView::makeFlat()
{
    if (!keys_ || !flat_.empty())
        return;
    flat_.reserve(keys_->size());
    for (const auto& entry : *keys_)
        flat_.push_back({iniNameHead(entry.first), &entry});
}

const IniText* IniSectionView::findFlat(std::string_view storedKey) const
{
    // Ordering by the head and then by the whole key is the byte order of
    // the keys, so the array in key order is sorted for this search too.
    const std::uint64_t head = iniNameHead(storedKey);
    const IniNameLess less;
    const auto at =
        std::lower_bound(flat_.begin(), flat_.end(), storedKey, [&](const FlatKey& key, std::string_view wanted) {
            if (key.head != head)
                return key.head < head;
            return less(key.entry->first, wanted);
        });
    if (at == flat_.end() || at->entry->first != storedKey)
        return nullptr;
    return &at->entry->second;
}

IniSection::const_iterator IniSectionView::begin() const
{
    return keys_ ? keys_->begin() : noKeys().begin();
}

IniSection::const_iterator IniSectionView::end() const
{
    return keys_ ? keys_->end() : noKeys().end();
}

const IniText* IniSectionView::find(std::string_view key) const
{
    if (!keys_)
        return nullptr;
    if (keepKeyCase_)
        return flat_.empty() ? keys_->find(key) : findFlat(key);
    const IniLowerName lowerKey(key);
    return flat_.empty() ? keys_->find(lowerKey.view()) : findFlat(lowerKey.view());
}

std::string IniSectionView::getString(std::string_view key, std::string_view defaultValue) const
{
    const IniText* value = find(key);
    return std::string(value ? value->view() : defaultValue);
}

std::int64_t IniSectionView::getInteger(std::string_view key, std::int64_t defaultValue) const
{
    return iniIntegerOr(find(key), defaultValue);
}

float IniSectionView::getFloat(std::string_view key, float defaultValue) const
{
    const IniText* text = find(key);
    float value = defaultValue;
    if (text)
        parseFloatPrefix(*text, value);
    return value;
}

bool IniSectionView::getBoolean(std::string_view key, bool defaultValue) const
{
    return iniBooleanOr(find(key), defaultValue);
}

std::uint32_t IniSectionView::getColor(std::string_view key, std::uint32_t defaultColor) const
{
    const IniText* text = find(key);
    return text ? parseColorValue(*text, defaultColor) : defaultColor;
}
