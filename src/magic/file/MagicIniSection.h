#pragma once

#include "platform/ini/IniSections.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class INIReader;

// The key names a reader asks sections for, each given a small number
// once, so that a section can be indexed by them in one pass over its own
// keys instead of a search per name asked. Names are compared ignoring
// ASCII case, as the document does; names equal that way share a number.
class MagicIniKeyNames {
public:
    static constexpr std::size_t kMaxNames = 256;
    static constexpr std::uint16_t kUnknown = 0xFFFF;

    // Throws std::length_error past kMaxNames distinct names.
    explicit MagicIniKeyNames(std::span<const std::string_view> names);

    // The number of `name`, or kUnknown.
    std::uint16_t id(std::string_view name) const;
    std::size_t size() const { return names_.size(); }

private:
    std::uint16_t add(std::string_view name);

    std::vector<std::string> names_;  // lower-cased
    // Open addressing over the names: number + 1, 0 for an empty slot.
    std::vector<std::uint16_t> slots_;
    unsigned shift_ = 64;
};

// The keys of one section of a parsed magic file, indexed once so that the
// key tables can ask for a hundred keys, most of them absent, at the cost
// of one array read each. Keys are compared ignoring ASCII case, as the
// document does. The section points into the document and the names: it is
// valid as long as neither is destroyed nor the document assigned to.
class MagicIniSection {
public:
    // Without names every key is found by a search through the section.
    MagicIniSection(const INIReader& document, std::string_view name, const MagicIniKeyNames* names = nullptr);

    // The section holds at least one key.
    bool exists() const { return count_ != 0; }
    // The stored value of the key numbered `id` by the names this section
    // was made with (possibly empty), null when absent.
    const IniText* find(std::uint16_t id) const
    {
        const std::uint32_t at = positions_[id];
        return at == 0 ? nullptr : &entries_[at - 1].second;
    }
    // The stored value of `key`, named or not (possibly empty), null when
    // absent.
    const IniText* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }

    // The numbers of the named keys the section holds, in the section's
    // order. A section naming more than kListedKeys lists none of them:
    // then listsNamedKeys() is false and every name must be asked.
    static constexpr std::size_t kListedKeys = 32;
    bool listsNamedKeys() const { return namedCount_ <= kListedKeys; }
    std::span<const std::uint16_t> namedKeys() const
    {
        return {named_.data(), listsNamedKeys() ? namedCount_ : 0};
    }

private:
    const IniEntry* entries_ = nullptr;
    std::size_t count_ = 0;
    const MagicIniKeyNames* names_ = nullptr;
    // For each name's number, the index + 1 of its entry, 0 when absent.
    std::array<std::uint32_t, MagicIniKeyNames::kMaxNames> positions_{};
    std::array<std::uint16_t, kListedKeys> named_{};
    std::size_t namedCount_ = 0;
};
