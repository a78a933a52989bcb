#include "IniSectionView.h"

#include "INIReaderValues.h"
#include "IniShortBytes.h"

#include <algorithm>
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

// A tag of the key, ASCII lower-cased when `lowerCase`, from its length and
// its first, middle and last eight bytes: keys of the same length that
// differ only elsewhere share a tag, which costs a search, never an answer.
std::uint32_t placeTag(std::string_view key, bool lowerCase)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const std::size_t size = key.size();
    std::uint64_t head = 0;
    std::uint64_t middle = 0;
    std::uint64_t tail = 0;
    if (size >= 8) {
        head = loadEight(key.data());
        tail = loadEight(key.data() + size - 8);
        if (size >= 16)
            middle = loadEight(key.data() + size / 2 - 4);
    } else {
        head = shortKeyWord(key);
    }
    if (lowerCase) {
        head = lowerEightAscii(head);
        middle = lowerEightAscii(middle);
        tail = lowerEightAscii(tail);
    }
    std::uint64_t hash = (head ^ (size * kMultiplier)) * kMultiplier;
    hash = (hash ^ (hash >> 29) ^ middle) * kMultiplier;
    hash = (hash ^ (hash >> 29) ^ tail) * kMultiplier;
    return static_cast<std::uint32_t>(hash >> 32);
}

// The order of the asked key brought to the stored case against a stored
// key, in the byte order sections keep their keys in: below 0, 0 or above.
int compareAsked(std::string_view asked, std::string_view stored, bool lowerCase)
{
    const std::size_t common = asked.size() < stored.size() ? asked.size() : stored.size();
    std::size_t i = 0;
    // Whole words while they agree; the first word that differs is
    // compared byte by byte below.
    for (; i + 8 <= common; i += 8) {
        const std::uint64_t word = loadEight(asked.data() + i);
        if ((lowerCase ? lowerEightAscii(word) : word) != loadEight(stored.data() + i))
            break;
    }
    for (; i < common; ++i) {
        const auto a = static_cast<unsigned char>(lowerCase ? iniLowerAscii(asked[i]) : asked[i]);
        const auto b = static_cast<unsigned char>(stored[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return asked.size() < stored.size() ? -1 : asked.size() > stored.size() ? 1 : 0;
}

// Asks the memory for the line at `address` without waiting. Always
// inlined: a helper of prefetches alone would be taken for a function
// without effects, and its calls dropped.
[[gnu::always_inline]] inline void prefetchLine(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Keeps a value the compiler would otherwise find unused.
[[gnu::always_inline]] inline void keepRead(std::size_t value)
{
#if defined(__GNUC__) || defined(__clang__)
    asm volatile("" : : "r"(value));
#else
    static volatile std::size_t sink;
    sink = value;
#endif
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

void IniSectionView::followPlaces(IniKeyPlaces& places)
{
    // Places are numbers below kAbsent, and kEmpty names none of them.
    if (!keys_ || keys_->size() >= IniKeyPlaces::kAbsent - 1)
        return;
    if (places.slots_.empty())
        places.slots_.assign(IniKeyPlaces::kSlots, IniKeyPlaces::Slot{});
    places_ = &places;
}

void IniSectionView::prefetch() const
{
    if (!keys_)
        return;
    // The entries are read through in order, which the core's own
    // prefetching and address translation follow ahead, while the keys'
    // texts are only asked for: a reader of a record asks for its keys out
    // of their order, and the section was parsed long before, so each would
    // otherwise wait for memory in turn.
    std::size_t sizes = 0;
    for (const IniEntry& entry : *keys_) {
        sizes += entry.first.size();
        prefetchLine(entry.first.data());
    }
    keepRead(sizes);
}

bool IniSectionView::placeHolds(std::uint32_t place, std::string_view key) const
{
    const bool lowerCase = !keepKeyCase_;
    const IniEntry* entries = keys_->begin();
    const std::size_t count = keys_->size();
    if ((place & IniKeyPlaces::kAbsent) == 0)
        return place < count && sameKey(entries[place].first, key, lowerCase);
    // The keys are sorted and each is stored once: a key between two
    // neighbours is not stored.
    const std::size_t at = place & ~IniKeyPlaces::kAbsent;
    return at <= count && (at == 0 || compareAsked(key, entries[at - 1].first, lowerCase) > 0) &&
           (at == count || compareAsked(key, entries[at].first, lowerCase) < 0);
}

std::uint32_t IniSectionView::searchPlace(std::string_view key) const
{
    const IniLowerName lowerKey(keepKeyCase_ ? std::string_view() : key);
    const std::string_view stored = keepKeyCase_ ? key : lowerKey.view();
    const IniEntry* const first = keys_->begin();
    const IniEntry* const last = keys_->end();
    const IniEntry* at = std::lower_bound(first, last, stored, [](const IniEntry& entry, std::string_view wanted) {
        return IniNameLess()(entry.first, wanted);
    });
    const auto place = static_cast<std::uint32_t>(at - first);
    return at != last && at->first == stored ? place : place | IniKeyPlaces::kAbsent;
}

std::uint32_t IniSectionView::placeOfKey(std::string_view key) const
{
    const std::uint32_t tag = placeTag(key, !keepKeyCase_);
    std::vector<IniKeyPlaces::Slot>& slots = places_->slots_;
    const std::size_t mask = slots.size() - 1;
    std::size_t at = tag & mask;
    for (; slots[at].place != IniKeyPlaces::kEmpty; at = (at + 1) & mask) {
        if (slots[at].tag == tag) {
            if (!placeHolds(slots[at].place, key))
                slots[at].place = searchPlace(key);
            return slots[at].place;
        }
    }
    const std::uint32_t place = searchPlace(key);
    if (places_->remembered_ < IniKeyPlaces::kMaxRemembered) {
        slots[at] = {tag, place};
        ++places_->remembered_;
    }
    return place;
}

const IniText* IniSectionView::findByPlace(std::string_view key) const
{
    const std::size_t question = questions_++;
    std::vector<std::uint32_t>& byQuestion = places_->byQuestion_;
    std::uint32_t place = question < byQuestion.size() ? byQuestion[question] : IniKeyPlaces::kEmpty;
    if (!placeHolds(place, key)) {
        place = placeOfKey(key);
        if (question < IniKeyPlaces::kMaxQuestions) {
            if (question >= byQuestion.size())
                byQuestion.resize(question + 1, IniKeyPlaces::kEmpty);
            byQuestion[question] = place;
        }
    }
    return (place & IniKeyPlaces::kAbsent) != 0 ? nullptr : &keys_->begin()[place].second;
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
    if (places_)
        return findByPlace(key);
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
