#pragma once

#include "platform/ini/IniSections.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class INIReader;

// The keys of one section of a parsed magic file, indexed once so that the
// key tables can ask for a hundred keys, most of them absent, without a
// search through the section each. Keys are compared ignoring ASCII case,
// as the document does. The section points into the document: it is valid
// as long as the document is neither destroyed nor assigned to.
class MagicIniSection {
public:
    MagicIniSection(const INIReader& document, std::string_view name);

    // The section holds at least one key.
    bool exists() const { return count_ != 0; }
    // The stored value of `key` (possibly empty), null when absent.
    const IniText* find(std::string_view key) const
    {
        return (lengths_ >> (key.size() & 63) & 1) == 0 ? nullptr : findIndexed(key);
    }
    bool has(std::string_view key) const { return find(key) != nullptr; }

private:
    const IniText* findIndexed(std::string_view key) const;

    const IniEntry* entries_ = nullptr;
    std::size_t count_ = 0;
    // Bit n set when some key is n bytes long (modulo 64): most keys asked
    // for are absent, and most of those are turned away by their length.
    std::uint64_t lengths_ = 0;
    // Open addressing over the entries: index + 1, 0 for an empty slot.
    std::vector<std::uint32_t> slots_;
    unsigned shift_ = 64;
};
