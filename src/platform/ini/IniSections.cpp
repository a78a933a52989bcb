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

char* IniSectionBuilder::keepSourceRoom(std::size_t length)
{
    if (length == 0)
        return nullptr;
    source_ = store_->allocate(length);
    sourceEnd_ = source_ + length;
    return source_;
}

void IniSectionBuilder::startRun(std::string_view section)
{
    closeRun();
    rawSection_ = section;
    runNameAt_ = runNames_.size();
    for (const char c : section)
        runNames_ += lowerAscii(c);
    runHead_ = iniNameHead(std::string_view(runNames_).substr(runNameAt_));
    inRun_ = true;
}

void IniSectionBuilder::closeRun()
{
    if (pending_.empty())
        return;
    // The array goes into the byte store beside its texts, where the
    // document's copies share it; in key order, of each key its last pair.
    void* room = store_->allocateAligned(pending_.size() * sizeof(IniEntry), alignof(IniEntry));
    IniEntry* const placed = static_cast<IniEntry*>(room);
    std::size_t count = 0;
    const auto place = [&](const PendingPair& pair) {
        new (placed + count++) IniEntry{IniText::borrowed(pair.key), IniText::borrowed(pair.value)};
    };
    const auto keyLess = [](const PendingPair& a, const PendingPair& b) {
        return a.head != b.head ? a.head < b.head : IniNameLess()(a.key, b.key);
    };
    // Pairs of a file written by this program come in order already.
    std::size_t ordered = 1;
    while (ordered < pending_.size() && keyLess(pending_[ordered - 1], pending_[ordered]))
        ++ordered;
    if (ordered == pending_.size()) {
        for (const PendingPair& pair : pending_)
            place(pair);
    } else {
        // Small records to move while sorting; pairs of one key stay in
        // file order through their position.
        order_.clear();
        for (std::size_t i = 0; i < pending_.size(); ++i)
            order_.push_back({pending_[i].head, i});
        std::sort(order_.begin(), order_.end(), [this](const SortKey& a, const SortKey& b) {
            if (a.head != b.head)
                return a.head < b.head;
            const std::string_view x = pending_[a.position].key;
            const std::string_view y = pending_[b.position].key;
            if (x != y)
                return IniNameLess()(x, y);
            return a.position < b.position;
        });
        for (std::size_t i = 0; i < order_.size(); ++i) {
            const PendingPair& pair = pending_[order_[i].position];
            if (i + 1 < order_.size() && order_[i + 1].head == order_[i].head &&
                pending_[order_[i + 1].position].key == pair.key)
                continue;
            place(pair);
        }
    }
    runs_.push_back({runHead_, runNameAt_, runNames_.size() - runNameAt_, placed, count});
    pending_.clear();
}

void IniSectionBuilder::commitRuns()
{
    const auto less = [this](const Run& a, const Run& b) {
        return a.head != b.head ? a.head < b.head : IniNameLess()(nameOf(a), nameOf(b));
    };
    // Sections of a file written by this program come in order, each once.
    // Otherwise the runs of one section stay in file order, so that the
    // later pairs win.
    if (std::adjacent_find(runs_.begin(), runs_.end(), [&](const Run& a, const Run& b) { return !less(a, b); }) !=
        runs_.end())
        std::stable_sort(runs_.begin(), runs_.end(), less);
    auto at = sections_.end();
    for (const Run& run : runs_) {
        const std::string_view name = nameOf(run);
        if (at == sections_.end() || at->first != name) {
            // In name order, a section not yet in the map mostly goes last.
            at = sections_.end();
            if (!sections_.empty() && !IniNameLess()(std::prev(at)->first, name))
                at = sections_.lower_bound(name);
            if (at == sections_.end() || at->first != name) {
                at = sections_.emplace_hint(at, std::string(name), IniSection{});
                if (index_)
                    index_->add(*at);
            }
        }
        at->second.merge(run.first, run.count);
    }
    runs_.clear();
    runNames_.clear();
}

void IniSectionBuilder::finish()
{
    closeRun();
    commitRuns();
}
