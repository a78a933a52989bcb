#include "IniSectionView.h"

#include "INIReaderValues.h"
#include "IniShortBytes.h"

#include <cstring>

namespace {

const IniSection& noKeys()
{
    static const IniSection empty;
    return empty;
}

using ini_short_bytes::loadEight;
using ini_short_bytes::lowerEightAscii;

// A key of fewer than eight bytes as one word padded with zeros.
std::uint64_t shortKeyWord(std::string_view key)
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < key.size(); ++i)
        word |= std::uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
    return word;
}

// Calls `take` with the key's bytes as 64-bit words and where each starts:
// a key of eight bytes or more in whole words from its start, the last one
// ending at its end (overlapping the one before), so no byte is read alone;
// a shorter key in one word padded with zeros. Two keys of one length give
// equal words exactly when their bytes are equal. Stops at the first false.
template <typename Take>
[[gnu::always_inline]] inline bool forEachKeyWord(std::string_view key, Take take)
{
    const char* data = key.data();
    const std::size_t size = key.size();
    if (size < 8)
        return take(shortKeyWord(key), std::size_t{0});
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        if (!take(loadEight(data + at), at))
            return false;
    }
    return take(loadEight(data + size - 8), size - 8);
}

// A hash of the key's bytes, ASCII lower-cased when `lowerCase`: the stored
// keys of a lower-casing document are lower-case already, so they and any
// asked-for spelling of them hash alike.
std::uint32_t keyHash(std::string_view key, bool lowerCase)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = key.size() * kMultiplier;
    forEachKeyWord(key, [&](std::uint64_t word, std::size_t) {
        hash = (hash ^ (lowerCase ? lowerEightAscii(word) : word)) * kMultiplier;
        hash ^= hash >> 29;
        return true;
    });
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// The stored key is the asked-for one brought to the stored case.
bool sameKey(std::string_view stored, std::string_view asked, bool lowerCase)
{
    return lowerCase ? ini_short_bytes::sameLowered(asked, stored) : ini_short_bytes::same(asked, stored);
}

}  // namespace

void IniSectionView::makeFlat()
{
    if (!keys_ || !flat_.empty() || keys_->empty())
        return;
    // At most half full, so that a probe mostly ends at its first slot.
    std::size_t slots = 16;
    while (slots < 2 * keys_->size())
        slots *= 2;
    flat_.assign(slots, FlatSlot{0, 0});
    const std::size_t mask = slots - 1;
    std::uint32_t number = 0;
    for (const IniEntry& entry : *keys_) {
        ++number;
        const std::uint32_t hash = keyHash(entry.first, false);
        std::size_t at = hash & mask;
        while (flat_[at].entry != 0)
            at = (at + 1) & mask;
        flat_[at] = {hash, number};
    }
}

const IniText* IniSectionView::findFlat(std::string_view key) const
{
    const bool lowerCase = !keepKeyCase_;
    const std::uint32_t hash = keyHash(key, lowerCase);
    const std::size_t mask = flat_.size() - 1;
    const IniEntry* entries = keys_->begin();
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const FlatSlot slot = flat_[at];
        if (slot.entry == 0)
            return nullptr;
        if (slot.hash == hash) {
            const IniEntry& entry = entries[slot.entry - 1];
            if (sameKey(entry.first, key, lowerCase))
                return &entry.second;
        }
    }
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
    if (!flat_.empty())
        return findFlat(key);
    if (keepKeyCase_)
        return keys_->find(key);
    const IniLowerName lowerKey(key);
    return keys_->find(lowerKey.view());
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
