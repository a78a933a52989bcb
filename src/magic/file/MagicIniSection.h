#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class INIReader;

// The keys of one section of a parsed magic file, taken out once so that the
// key tables can ask for a hundred keys without a document lookup each. Keys
// are compared ignoring ASCII case, as the document does.
class MagicIniSection {
public:
    MagicIniSection(const INIReader& document, std::string_view name);

    // The section holds at least one key.
    bool exists() const { return !entries_.empty(); }
    // The stored value of `key` (possibly empty), null when absent.
    const std::string* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }

private:
    // Lower-case key and value, sorted by key.
    std::vector<std::pair<std::string, std::string>> entries_;
};
