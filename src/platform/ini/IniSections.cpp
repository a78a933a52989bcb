/*
 * Holds the sorted key arrays of INI sections and finds values in them by binary search. A section
 * reads through a pointer and a count, which lead either into a byte store or into its own vector;
 * set and erase switch it to the vector before changing anything. The section map shares ownership
 * of the byte stores, so entries taken where they lie stay readable while it keeps their store.
 * Beside the map, a hash table of pointers to its nodes finds sections by name.
 */
#include "IniSections.h"

#include "IniValueParsing.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

bool keyLess(const IniEntry& a, const IniEntry& b)
{
    return IniNameLess()(a.first, b.first);
}

// The first entry whose key is not before `key` in byte order.
template <class Iterator>
Iterator firstKeyNotBefore(Iterator begin, Iterator end, std::string_view key)
{
    return std::lower_bound(begin, end, key,
                            [](const IniEntry& entry, std::string_view wanted) { return IniNameLess()(entry.first, wanted); });
}

}  // namespace

IniLowerName::IniLowerName(std::string_view name)
{
    char* out = inline_;
    // A name of 64 bytes still fits the inline buffer; one of 65 goes to the heap.
    if (name.size() > kInlineSize) {
        long_.resize(name.size());
        out = long_.data();
    }
    for (std::size_t i = 0; i < name.size(); ++i)
        out[i] = iniLowerAscii(name[i]);
    view_ = std::string_view(out, name.size());
}

IniSection::IniSection(const IniSection& other)
{
    // The pointer cannot simply be copied here: it would lead into the other section's vector,
    // which may change or go away first.
    if (other.inOwnArray()) {
        own_ = other.own_;
        pointAtOwnArray();
    } else {
        first_ = other.first_;
        count_ = other.count_;
    }
}

// Moving the vector hands over its buffer, so the copied pointer stays right whether it led into
// that buffer or into a byte store.
IniSection::IniSection(IniSection&& other) noexcept
    : first_(other.first_), count_(other.count_), own_(std::move(other.own_))
{
    other.own_.clear();
    other.first_ = nullptr;
    other.count_ = 0;
}

IniSection& IniSection::operator=(const IniSection& other)
{
    // The copy is complete before this section is touched, so a failed allocation leaves it as it
    // was.
    if (this != &other)
        *this = IniSection(other);
    return *this;
}

IniSection& IniSection::operator=(IniSection&& other) noexcept
{
    if (this != &other) {
        own_ = std::move(other.own_);
        first_ = other.first_;
        count_ = other.count_;
        other.own_.clear();
        other.first_ = nullptr;
        other.count_ = 0;
    }
    return *this;
}

void IniSection::makeOwnArray()
{
    if (inOwnArray())
        return;
    own_.assign(first_, first_ + count_);
    pointAtOwnArray();
}

const IniText* IniSection::find(std::string_view storedKey) const
{
    const IniEntry* const end = first_ + count_;
    const IniEntry* at = firstKeyNotBefore(first_, end, storedKey);
    // The search may stop at the next larger key, so only an equal one counts as found.
    return at == end || at->first != storedKey ? nullptr : &at->second;
}

const IniText& IniSection::at(std::string_view storedKey) const
{
    const IniText* value = find(storedKey);
    if (!value)
        throw std::out_of_range("no such INI key");
    return *value;
}

void IniSection::set(std::string_view storedKey, std::string_view value)
{
    // Both texts are copied before the array changes: either may point
    // into it.
    IniText newValue = IniText::copied(value);
    makeOwnArray();
    const auto at = firstKeyNotBefore(own_.begin(), own_.end(), storedKey);
    if (at != own_.end() && at->first == storedKey)
        at->second = std::move(newValue);
    else
        own_.insert(at, IniEntry{IniText::copied(storedKey), std::move(newValue)});
    // The insertion may have moved the buffer and changed the count, so both are read again.
    pointAtOwnArray();
}

bool IniSection::erase(std::string_view storedKey)
{
    // Asked first, so that an absent key does not cost the section an array of its own.
    if (!find(storedKey))
        return false;
    makeOwnArray();
    own_.erase(firstKeyNotBefore(own_.begin(), own_.end(), storedKey));
    pointAtOwnArray();
    return true;
}

void IniSection::merge(const IniEntry* entries, std::size_t count)
{
    if (count == 0)
        return;
    if (count_ == 0) {
        own_.clear();
        first_ = entries;
        count_ = count;
        return;
    }
    std::vector<IniEntry> merged;
    merged.reserve(count_ + count);
    const IniEntry* old = first_;
    const IniEntry* const oldEnd = first_ + count_;
    // Entries in the section's own vector can be moved from, but those in a byte store may be
    // shared with copies and must stay intact.
    const bool moveOld = inOwnArray();
    auto takeOld = [&] {
        if (moveOld)
            merged.push_back(std::move(*const_cast<IniEntry*>(old)));
        else
            merged.push_back(*old);
        ++old;
    };
    // Merges two sorted runs: old keys a, c with new keys b, c give a, b and the new c, the old c
    // being skipped.
    for (const IniEntry* entry = entries; entry != entries + count; ++entry) {
        while (old != oldEnd && keyLess(*old, *entry))
            takeOld();
        if (old != oldEnd && old->first == entry->first)
            ++old;
        merged.push_back(*entry);
    }
    while (old != oldEnd)
        takeOld();
    own_ = std::move(merged);
    pointAtOwnArray();
}

void IniSectionMap::keep(const std::shared_ptr<const IniTextArena>& store)
{
    // Stores are compared by pointer, so each is held once however many merges bring it.
    if (std::find(stores_.begin(), stores_.end(), store) == stores_.end())
        stores_.push_back(store);
}

void IniSectionMap::keepStoresOf(const IniSectionMap& other)
{
    if (&other == this)
        return;
    for (const auto& store : other.stores_)
        keep(store);
}

IniSection* IniSectionIndex::find(std::string_view storedName) const
{
    if (slots_.empty())
        return nullptr;
    const std::size_t hash = std::hash<std::string_view>()(storedName);
    const std::size_t mask = slots_.size() - 1;
    // Ends because reserve keeps at least half the slots empty, and an empty slot means the name
    // is absent.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (!slot.entry)
            return nullptr;
        if (slot.hash == hash && slot.entry->first == storedName)
            return &slot.entry->second;
    }
}

// Does not look for an equal name, so a section must be added only once.
void IniSectionIndex::add(IniSectionMap::value_type& entry)
{
    reserve(used_ + 1);
    const std::size_t hash = std::hash<std::string_view>()(entry.first);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].entry)
        at = (at + 1) & mask;
    slots_[at] = Slot{hash, &entry};
    ++used_;
}

void IniSectionIndex::reserve(std::size_t count)
{
    // Eight sections fit 16 slots; a ninth needs 18, so the table grows to 32.
    if (count * 2 <= slots_.size())
        return;
    std::size_t size = 16;
    while (size < count * 2)
        size *= 2;
    std::vector<Slot> old(size);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.entry)
            continue;
        // The stored hash places the entry again without reading its name.
        std::size_t at = slot.hash & mask;
        while (slots_[at].entry)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void IniSectionIndex::rebuild(IniSectionMap& sections)
{
    clear();
    // Sized once here, so the additions below never grow the table.
    reserve(sections.size());
    for (auto& entry : sections)
        add(entry);
}

const IniText* findIniValue(const IniSectionMap& sections, std::string_view section, std::string_view storedKey)
{
    const IniLowerName name(section);
    const auto sectionIt = sections.find(name.view());
    if (sectionIt == sections.end())
        return nullptr;
    return sectionIt->second.find(storedKey);
}

std::int64_t iniIntegerOr(const IniText* text, std::int64_t defaultValue)
{
    std::int64_t value = defaultValue;
    if (text)
        parseIntegerPrefix(*text, value);
    return value;
}

bool iniBooleanOr(const IniText* text, bool defaultValue)
{
    bool value = defaultValue;
    if (text)
        parseBooleanWord(*text, value);
    return value;
}
