// Batch writing of an INIReader: the calls of a run on one section are
// kept in call order and stored at the run's end in one pass, as the parser
// stores the lines of a section: the pairs in key order in one byte store,
// each key's last call winning.
#include "INIReader.h"

#include "IniBatchRun.h"
#include "IniKeyOrder.h"
#include "IniShortBytes.h"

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
    const std::size_t size = bytes.size();
    if (!lowerCase || size < 8) {
        ini_short_bytes::copy(out, bytes.data(), size);
        if (lowerCase)
            for (std::size_t i = 0; i < size; ++i)
                out[i] = iniLowerAscii(out[i]);
        return std::string_view(out, size);
    }
    // Eight bytes at a time, the last eight overlapping the ones before.
    for (std::size_t i = 0;; i += 8) {
        const std::size_t at = i + 8 <= size ? i : size - 8;
        const std::uint64_t lowered = ini_short_bytes::lowerEightAscii(ini_short_bytes::loadEight(bytes.data() + at));
        std::memcpy(out + at, &lowered, 8);
        if (at + 8 == size)
            break;
    }
    return std::string_view(out, size);
}

// Whether `key` as given is `storedKey` once stored.
bool storesAs(std::string_view key, std::string_view storedKey, bool lowerCase)
{
    return lowerCase ? ini_short_bytes::sameLowered(key, storedKey) : ini_short_bytes::same(key, storedKey);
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

std::string_view INIReader::batchKey(std::string_view key, bool erases)
{
    BatchRun& run = *batch_;
    const bool lowerCase = caseMode_ != keepKeyCase;
    const std::size_t at = run.calls.size();
    if (run.followsPlan && at < run.plan.calls.size()) {
        const BatchRun::PlannedCall& planned = run.plan.calls[at];
        if (planned.erases == erases && storesAs(key, planned.key, lowerCase))
            return planned.key;
    }
    run.followsPlan = false;
    return keptIn(*run.store, key, lowerCase);
}

void INIReader::batchSet(std::string_view section, std::string_view key, std::string_view value)
{
    BatchRun& run = *batch_;
    if (run.calls.empty() || !ini_short_bytes::same(run.rawSection, section)) {
        closeBatchRun();
        if (!run.store) {
            run.store = std::make_shared<IniTextArena>();
            sections_.keep(run.store);
        }
        run.rawSection.assign(section);
    }
    const std::string_view storedKey = batchKey(key, false);
    const std::string_view storedValue = keptIn(*run.store, value, false);
    // Filled where it lies: a call built aside and copied in would be read
    // back in wider pieces than it was written in.
    BatchRun::Call& call = run.calls.emplace_back();
    call.key = storedKey;
    call.value = storedValue;
    call.erases = false;
    run.anySet = true;
}

void INIReader::batchDelete(std::string_view section, std::string_view key)
{
    BatchRun& run = *batch_;
    if (run.calls.empty() || !ini_short_bytes::same(run.rawSection, section)) {
        // Nothing of this section waits: deleted at once.
        closeBatchRun();
        deleteKeyNow(section, key);
        return;
    }
    const std::string_view storedKey = batchKey(key, true);
    BatchRun::Call& call = run.calls.emplace_back();
    call.key = storedKey;
    call.erases = true;
}

void INIReader::planBatchRun()
{
    BatchRun& run = *batch_;
    const std::vector<BatchRun::Call>& calls = run.calls;
    // In key order; calls on one key stay in call order through their
    // position, so the last of them is the one that counts.
    run.order.clear();
    for (std::size_t i = 0; i < calls.size(); ++i)
        run.order.push_back({iniNameHead(calls[i].key), i});
    sortIntoKeyOrder(run.order, [&calls](std::size_t i) { return calls[i].key; });

    BatchRun::Plan& plan = run.plan;
    plan.calls.clear();
    plan.stored.clear();
    plan.erased.clear();
    for (const BatchRun::Call& call : calls)
        plan.calls.push_back({call.key, call.erases});
    for (std::size_t i = 0; i < run.order.size(); ++i) {
        const std::size_t position = run.order[i].position;
        if (i + 1 < run.order.size() && calls[run.order[i + 1].position].key == calls[position].key)
            continue;
        (calls[position].erases ? plan.erased : plan.stored).push_back(position);
    }
}

void INIReader::closeBatchRun()
{
    if (!batch_ || batch_->calls.empty())
        return;
    BatchRun& run = *batch_;
    if (!run.followsPlan || run.calls.size() != run.plan.calls.size())
        planBatchRun();
    const std::vector<BatchRun::Call>& calls = run.calls;
    const BatchRun::Plan& plan = run.plan;

    const std::size_t count = plan.stored.size();
    void* room = run.store->allocateAligned(count * sizeof(IniEntry), alignof(IniEntry));
    IniEntry* const placed = static_cast<IniEntry*>(room);
    for (std::size_t i = 0; i < count; ++i) {
        const BatchRun::Call& call = calls[plan.stored[i]];
        new (placed + i) IniEntry{IniText::borrowed(call.key), IniText::borrowed(call.value)};
    }

    // A section exists once it received a pair, even one deleted again.
    Section* target = run.anySet ? &sectionForWrite(run.rawSection) : index_.find(IniLowerName(run.rawSection).view());
    if (target) {
        for (const std::size_t position : plan.erased)
            target->erase(calls[position].key);
        target->merge(placed, count);
    }
    run.calls.clear();
    run.anySet = false;
    run.followsPlan = true;
}
