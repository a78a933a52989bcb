#include "MagicIniSection.h"

#include "platform/ini/INIReader.h"

#include <algorithm>

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Byte order of the lower-cased `key` against a stored (lower-case) key,
// without making a lower-case copy.
int compareFolded(std::string_view stored, std::string_view key)
{
    const std::size_t common = std::min(stored.size(), key.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto a = static_cast<unsigned char>(stored[i]);
        const auto b = static_cast<unsigned char>(lowerAscii(key[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return stored.size() == key.size() ? 0 : (stored.size() < key.size() ? -1 : 1);
}

}  // namespace

MagicIniSection::MagicIniSection(const INIReader& document, std::string_view name)
{
    std::vector<std::string> keys = document.getKeys(name);
    entries_.reserve(keys.size());
    for (std::string& key : keys) {
        std::string value = document.getString(name, key, "");
        entries_.emplace_back(std::move(key), std::move(value));
    }
    // The document lists keys in byte order already; the search relies on it.
    std::sort(entries_.begin(), entries_.end());
}

const std::string* MagicIniSection::find(std::string_view key) const
{
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), key, [](const auto& entry, std::string_view k) {
        return compareFolded(entry.first, k) < 0;
    });
    return at != entries_.end() && compareFolded(at->first, key) == 0 ? &at->second : nullptr;
}
