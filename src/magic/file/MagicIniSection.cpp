#include "MagicIniSection.h"

#include "platform/ini/INIReader.h"
#include "platform/ini/IniSectionView.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether a stored (lower-case) key is `key` with its ASCII letters lowered.
bool matchesFolded(std::string_view stored, std::string_view key)
{
    if (stored.size() != key.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (stored[i] != lowerAscii(key[i]))
            return false;
    return true;
}

// Whether a key asked for is the lower-case `stored` name: most often it
// is written in lower case already (a document's own keys).
bool sameName(std::string_view stored, std::string_view key)
{
    return stored.size() == key.size() &&
           (std::memcmp(stored.data(), key.data(), key.size()) == 0 || matchesFolded(stored, key));
}

std::string lowered(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = lowerAscii(c);
    return out;
}

// Eight bytes of the key from `at` (fewer at the end, padded with zeros),
// with bit 5 of every byte set: a letter reads the same in either case, and
// a stored key and the key asked for that match read alike.
std::uint64_t foldedWord(std::string_view key, std::size_t at)
{
    std::uint64_t word = 0;
    const std::size_t count = key.size() - at < 8 ? key.size() - at : 8;
    std::memcpy(&word, key.data() + at, count);
    const std::uint64_t caseBits = count == 8 ? 0x2020202020202020u : (std::uint64_t{1} << (8 * count)) / 255 * 0x20;
    return word | caseBits;
}

// A hash of the key with ASCII letters in either case hashing alike.
std::uint64_t foldedHash(std::string_view key)
{
    // The head and the tail cover the whole of most keys; the length
    // tells apart the rest often enough.
    const std::uint64_t head = foldedWord(key, 0);
    const std::uint64_t tail = key.size() > 8 ? foldedWord(key, key.size() - 8) : 0;
    std::uint64_t hash = head ^ std::rotl(tail, 29) ^ (std::uint64_t{key.size()} * 0xC2B2AE3D27D4EB4Fu);
    hash *= 0x9E3779B97F4A7C15u;
    return hash ^ (hash >> 31);
}

}  // namespace

MagicIniKeyNames::MagicIniKeyNames(std::span<const std::string_view> names)
{
    std::size_t size = 8;
    while (size < 2 * names.size())
        size *= 2;
    slots_.assign(size, 0);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(size));
    for (const std::string_view name : names)
        add(name);
}

std::uint16_t MagicIniKeyNames::add(std::string_view name)
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = static_cast<std::size_t>(foldedHash(name) >> shift_);
    for (; slots_[slot] != 0; slot = (slot + 1) & mask)
        if (sameName(names_[slots_[slot] - 1u], name))
            return static_cast<std::uint16_t>(slots_[slot] - 1u);
    if (names_.size() >= kMaxNames)
        throw std::length_error("too many magic key names");
    names_.push_back(lowered(name));
    slots_[slot] = static_cast<std::uint16_t>(names_.size());
    return static_cast<std::uint16_t>(names_.size() - 1);
}

std::uint16_t MagicIniKeyNames::id(std::string_view name) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(foldedHash(name) >> shift_); slots_[slot] != 0;
         slot = (slot + 1) & mask)
        if (sameName(names_[slots_[slot] - 1u], name))
            return static_cast<std::uint16_t>(slots_[slot] - 1u);
    return kUnknown;
}

MagicIniSection::MagicIniSection(const INIReader& document, std::string_view name, const MagicIniKeyNames* names)
    : names_(names)
{
    const IniSectionView view = document.section(name);
    entries_ = view.begin();
    count_ = static_cast<std::size_t>(view.end() - view.begin());
    if (!names_)
        return;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::uint16_t id = names_->id(entries_[i].first.view());
        // The document stores keys lower-cased, so each name matches one key
        // at most; should two match, the first counts.
        if (id == MagicIniKeyNames::kUnknown || positions_[id] != 0)
            continue;
        positions_[id] = static_cast<std::uint32_t>(i + 1);
        if (namedCount_ < kListedKeys)
            named_[namedCount_] = id;
        ++namedCount_;
    }
}

const IniText* MagicIniSection::find(std::string_view key) const
{
    if (names_) {
        const std::uint16_t id = names_->id(key);
        if (id != MagicIniKeyNames::kUnknown)
            return find(id);
    }
    for (std::size_t i = 0; i < count_; ++i)
        if (matchesFolded(entries_[i].first.view(), key))
            return &entries_[i].second;
    return nullptr;
}
