#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

// Fixed-size slots carved from blocks of whole huge pages, for objects of
// which thousands live at once and every frame walks all: from the general
// heap they spread over more pages than the address translation caches
// hold. The pools never destroy their stores, so that an object released
// at any time (even while statics are destroyed) finds its blocks. The last
// released slot is the next one taken.
class SlotStore {
public:
    // Each slot begins `lead` bytes past a cache line.
    SlotStore(std::size_t bytes, std::size_t alignment, std::size_t lead);
    // Frees the blocks: only for a store that outlives every slot it gave.
    ~SlotStore();
    SlotStore(const SlotStore&) = delete;
    SlotStore& operator=(const SlotStore&) = delete;

    void* take();
    void give(void* slot);

private:
    struct FreeSlot {
        FreeSlot* next;
    };

    void addBlock();

    const std::size_t slotBytes_;
    const std::size_t lead_;
    std::mutex mutex_;
    std::vector<void*> blocks_;
    FreeSlot* freeList_ = nullptr;
    char* nextFresh_ = nullptr;
    char* blockEnd_ = nullptr;
};
