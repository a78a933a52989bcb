#include "IniSections.h"

#include "IniValueParsing.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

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
    if (name.size() > kInlineSize) {
        long_.resize(name.size());
        out = long_.data();
    }
    for (std::size_t i = 0; i < name.size(); ++i)
        out[i] = lowerAscii(name[i]);
    view_ = std::string_view(out, name.size());
}

IniSection::IniSection(const IniSection& other)
{
    if (other.inOwnArray()) {
        own_ = other.own_;
        pointAtOwnArray();
    } else {
        first_ = other.first_;
        count_ = other.count_;
    }
}

IniSection::IniSection(IniSection&& other) noexcept
    : first_(other.first_), count_(other.count_), own_(std::move(other.own_))
{
    other.own_.clear();
    other.first_ = nullptr;
    other.count_ = 0;
}

IniSection& IniSection::operator=(const IniSection& other)
{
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
    pointAtOwnArray();
}

bool IniSection::erase(std::string_view storedKey)
{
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
    const bool moveOld = inOwnArray();
    auto takeOld = [&] {
        if (moveOld)
            merged.push_back(std::move(*const_cast<IniEntry*>(old)));
        else
            merged.push_back(*old);
        ++old;
    };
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
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (!slot.entry)
            return nullptr;
        if (slot.hash == hash && slot.entry->first == storedName)
            return &slot.entry->second;
    }
}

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
        std::size_t at = slot.hash & mask;
        while (slots_[at].entry)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void IniSectionIndex::rebuild(IniSectionMap& sections)
{
    clear();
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

std::int64_t iniIntegerOr(const std::string* text, std::int64_t defaultValue)
{
    std::int64_t value = defaultValue;
    if (text)
        parseIntegerPrefix(*text, value);
    return value;
}

bool iniBooleanOr(const std::string* text, bool defaultValue)
{
    bool value = defaultValue;
    if (text)
        parseBooleanWord(*text, value);
    return value;
}

IniSectionBuilder::IniSectionBuilder(IniSectionMap& sections, bool keepKeyCase, IniSectionIndex* index)
    : sections_(sections), index_(index), keepKeyCase_(keepKeyCase), store_(std::make_shared<IniTextArena>())
{
    sections_.keep(store_);
}

int IniSectionBuilder::onPair(void* user, const char* section, const char* key, const char* value)
{
    static_cast<IniSectionBuilder*>(user)->store(section, key, value);
    return 1;
}

int IniSectionBuilder::onSizedPair(void* user, std::string_view section, std::string_view key, std::string_view value)
{
    static_cast<IniSectionBuilder*>(user)->store(section, key, value);
    return 1;
}

const char* IniSectionBuilder::keepSourceWithoutNul(const char* bytes, std::size_t length)
{
    if (!bytes || length == 0)
        return nullptr;
    char* copy = store_->allocate(length);
    // Checked a block at a time just before the block is copied, so the
    // bytes come from memory once for both.
    constexpr std::size_t block = 16 * 1024;
    for (std::size_t at = 0; at < length; at += block) {
        const std::size_t size = std::min(block, length - at);
        if (std::memchr(bytes + at, '\0', size))
            return nullptr;
        std::memcpy(copy + at, bytes + at, size);
    }
    source_ = copy;
    sourceEnd_ = copy + length;
    return copy;
}

void IniSectionBuilder::startRun(std::string_view section)
{
    closeRun();
    rawSection_ = section;
    char* name = store_->allocate(section.size());
    for (std::size_t i = 0; i < section.size(); ++i)
        name[i] = lowerAscii(section[i]);
    runName_ = section.empty() ? std::string_view("", 0) : std::string_view(name, section.size());
    runHead_ = iniNameHead(runName_);
    inRun_ = true;
}

// Brings the pairs of the run into key order, keeping of each key only its
// last pair.
void IniSectionBuilder::sortByKeyLastWins()
{
    const auto less = [](const PendingPair& a, const PendingPair& b) {
        return a.head != b.head ? a.head < b.head : IniNameLess()(a.key, b.key);
    };
    const auto begin = pending_.begin();
    const auto end = pending_.end();
    // Pairs of a file written by this program come in order already.
    if (std::adjacent_find(begin, end, [&](const PendingPair& a, const PendingPair& b) { return !less(a, b); }) == end)
        return;
    // Both sorts are stable: the pairs of one key stay in file order.
    constexpr std::size_t fewPairs = 32;
    if (pending_.size() <= fewPairs) {
        for (std::size_t i = 1; i < pending_.size(); ++i) {
            const PendingPair pair = pending_[i];
            std::size_t at = i;
            for (; at > 0 && less(pair, pending_[at - 1]); --at)
                pending_[at] = pending_[at - 1];
            pending_[at] = pair;
        }
    } else {
        std::stable_sort(begin, end, less);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (i + 1 < pending_.size() && pending_[i + 1].head == pending_[i].head &&
            pending_[i + 1].key == pending_[i].key)
            continue;
        pending_[kept++] = pending_[i];
    }
    pending_.resize(kept);
}

void IniSectionBuilder::closeRun()
{
    if (pending_.empty())
        return;
    sortByKeyLastWins();
    // The array goes into the byte store beside its texts, where the
    // document's copies share it.
    void* room = store_->allocateAligned(pending_.size() * sizeof(IniEntry), alignof(IniEntry));
    IniEntry* placed = static_cast<IniEntry*>(room);
    for (std::size_t i = 0; i < pending_.size(); ++i)
        new (placed + i) IniEntry{IniText::borrowed(pending_[i].key), IniText::borrowed(pending_[i].value)};
    runs_.push_back({runHead_, runName_, placed, pending_.size()});
    pending_.clear();
}

void IniSectionBuilder::commitRuns()
{
    const auto less = [](const Run& a, const Run& b) {
        return a.head != b.head ? a.head < b.head : IniNameLess()(a.name, b.name);
    };
    // Sections of a file written by this program come in order, each once.
    // Otherwise the runs of one section stay in file order, so that the
    // later pairs win.
    if (std::adjacent_find(runs_.begin(), runs_.end(), [&](const Run& a, const Run& b) { return !less(a, b); }) !=
        runs_.end())
        std::stable_sort(runs_.begin(), runs_.end(), less);
    auto at = sections_.end();
    for (const Run& run : runs_) {
        if (at == sections_.end() || at->first != run.name) {
            // In name order, a section not yet in the map mostly goes last.
            at = sections_.end();
            if (!sections_.empty() && !IniNameLess()(std::prev(at)->first, run.name))
                at = sections_.lower_bound(run.name);
            if (at == sections_.end() || at->first != run.name) {
                at = sections_.emplace_hint(at, std::string(run.name), IniSection{});
                if (index_)
                    index_->add(*at);
            }
        }
        at->second.merge(run.first, run.count);
    }
    runs_.clear();
}

void IniSectionBuilder::finish()
{
    closeRun();
    commitRuns();
}
