// Batch writing of an INIReader: the calls of a run on one section are
// kept in call order and stored at the run's end in one pass, as the parser
// stores the lines of a section: the pairs in key order in one byte store,
// each key's last call winning.
#include "INIReader.h"

#include "IniBatchRun.h"
#include "IniKeyOrder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A copy of `bytes` in `store`, ASCII lower-cased when asked.
std::string_view keptIn(IniTextArena& store, std::string_view bytes, bool lowerCase)
{
    if (bytes.empty())
        return std::string_view("", 0);
    char* out = store.allocate(bytes.size());
    if (lowerCase) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            out[i] = iniLowerAscii(bytes[i]);
    } else {
        std::memcpy(out, bytes.data(), bytes.size());
    }
    return std::string_view(out, bytes.size());
}

}  // namespace

void INIReader::beginBatch()
{
    if (batch_)
        return;
    batch_ = std::make_unique<BatchRun>();
}

void INIReader::endBatch()
{
    closeBatchRun();
    batch_.reset();
}

void INIReader::batchSet(std::string_view section, std::string_view key, std::string_view value)
{
    BatchRun& run = *batch_;
    if (!run.calls.empty() && run.rawSection != section)
        closeBatchRun();
    if (!run.store) {
        run.store = std::make_shared<IniTextArena>();
        sections_.keep(run.store);
    }
    if (run.calls.empty())
        run.rawSection.assign(section);
    const std::string_view storedKey = keptIn(*run.store, key, caseMode_ != keepKeyCase);
    run.calls.push_back({iniNameHead(storedKey), storedKey, keptIn(*run.store, value, false), false});
    run.anySet = true;
}

void INIReader::batchDelete(std::string_view section, std::string_view key)
{
    BatchRun& run = *batch_;
    if (run.calls.empty() || run.rawSection != section) {
        // Nothing of this section waits: deleted at once.
        closeBatchRun();
        deleteKeyNow(section, key);
        return;
    }
    const std::string_view storedKey = keptIn(*run.store, key, caseMode_ != keepKeyCase);
    run.calls.push_back({iniNameHead(storedKey), storedKey, std::string_view(), true});
}

void INIReader::closeBatchRun()
{
    if (!batch_ || batch_->calls.empty())
        return;
    BatchRun& run = *batch_;
    const std::vector<BatchRun::Call>& calls = run.calls;
    // In key order; calls on one key stay in call order through their
    // position, so the last of them is the one that counts.
    run.order.clear();
    for (std::size_t i = 0; i < calls.size(); ++i)
        run.order.push_back({calls[i].head, i});
    sortIntoKeyOrder(run.order, [&calls](std::size_t i) { return calls[i].key; });

    void* room = run.store->allocateAligned(calls.size() * sizeof(IniEntry), alignof(IniEntry));
    IniEntry* const placed = static_cast<IniEntry*>(room);
    std::size_t count = 0;
    run.erased.clear();
    for (std::size_t i = 0; i < run.order.size(); ++i) {
        const BatchRun::Call& call = calls[run.order[i].position];
        if (i + 1 < run.order.size() && calls[run.order[i + 1].position].key == call.key)
            continue;
        if (call.erases)
            run.erased.push_back(call.key);
        else
            new (placed + count++) IniEntry{IniText::borrowed(call.key), IniText::borrowed(call.value)};
    }

    // A section exists once it received a pair, even one deleted again.
    Section* target = run.anySet ? &sectionForWrite(run.rawSection) : index_.find(IniLowerName(run.rawSection).view());
    if (target) {
        for (const std::string_view key : run.erased)
            target->erase(key);
        target->merge(placed, count);
    }
    run.calls.clear();
    run.anySet = false;
}
