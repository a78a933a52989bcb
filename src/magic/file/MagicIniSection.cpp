#include "MagicIniSection.h"

#include "platform/ini/INIReader.h"
#include "platform/ini/IniSectionView.h"

#include <bit>
#include <cstring>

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

MagicIniSection::MagicIniSection(const INIReader& document, std::string_view name)
{
    const IniSectionView view = document.section(name);
    entries_ = view.begin();
    count_ = static_cast<std::size_t>(view.end() - view.begin());
    if (count_ == 0)
        return;
    std::size_t size = 8;
    while (size < 2 * count_)
        size *= 2;
    slots_.assign(size, 0);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(size));
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::string_view key = entries_[i].first.view();
        lengths_ |= std::uint64_t{1} << (key.size() & 63);
        std::size_t slot = static_cast<std::size_t>(foldedHash(key) >> shift_);
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

const IniText* MagicIniSection::findIndexed(std::string_view key) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(foldedHash(key) >> shift_);; slot = (slot + 1) & mask) {
        const std::uint32_t index = slots_[slot];
        if (index == 0)
            return nullptr;
        const IniEntry& entry = entries_[index - 1];
        if (matchesFolded(entry.first.view(), key))
            return &entry.second;
    }
}
