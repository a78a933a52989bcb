#include "IniSectionBuilder.h"
#include "IniKeyOrder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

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
        runNames_ += iniLowerAscii(c);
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
        sortIntoKeyOrder(order_, [this](std::size_t i) { return std::string_view(pending_[i].key); });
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
