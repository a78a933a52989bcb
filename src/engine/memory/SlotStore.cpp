#include "engine/memory/SlotStore.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// A released slot stays poisoned for the address sanitizer until it is
// taken again, so that a use after release is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define VESKARA_SLOT_STORE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESKARA_SLOT_STORE_ASAN 1
#endif
#endif
#if defined(VESKARA_SLOT_STORE_ASAN)
#include <sanitizer/asan_interface.h>
#define VESKARA_SLOT_STORE_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define VESKARA_SLOT_STORE_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
#define VESKARA_SLOT_STORE_POISON(at, bytes) ((void)(at), (void)(bytes))
#define VESKARA_SLOT_STORE_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace {

// One huge page: the block the translation caches map with one entry.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::size_t kLineBytes = 64;

// Whole lines, and an odd number of them: objects a slot apart then fall
// on different cache sets, where an even stride would pile the same fields
// of thousands of objects onto a fraction of the sets.
std::size_t strideFor(std::size_t bytes, std::size_t alignment)
{
    const std::size_t unit = alignment > kLineBytes ? alignment : kLineBytes;
    std::size_t stride = (bytes + unit - 1) / unit * unit;
    if (stride % (2 * kLineBytes) == 0)
        stride += unit;
    return stride;
}

}  // namespace

SlotStore::SlotStore(std::size_t bytes, std::size_t alignment, std::size_t lead)
    : slotBytes_(strideFor(lead + bytes, alignment)), lead_(lead)
{
}

SlotStore::~SlotStore()
{
    for (void* block : blocks_)
        std::free(block);
}

void* SlotStore::take()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (freeList_) {
        FreeSlot* slot = freeList_;
        freeList_ = slot->next;
        VESKARA_SLOT_STORE_UNPOISON(slot, slotBytes_ - lead_);
        return slot;
    }
    if (!nextFresh_ || nextFresh_ + slotBytes_ > blockEnd_)
        addBlock();
    void* slot = nextFresh_ + lead_;
    nextFresh_ += slotBytes_;
    return slot;
}

void SlotStore::give(void* slot)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    auto* freed = static_cast<FreeSlot*>(slot);
    freed->next = freeList_;
    freeList_ = freed;
    // All but the link to the next free slot.
    VESKARA_SLOT_STORE_POISON(freed + 1, slotBytes_ - lead_ - sizeof(FreeSlot));
}

void SlotStore::addBlock()
{
    const std::size_t bytes = slotBytes_ > kHugePageBytes ? (slotBytes_ + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes
                                                       : kHugePageBytes;
    void* block = std::aligned_alloc(kHugePageBytes, bytes);
    if (!block)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: without huge pages the block works as ever.
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
    blocks_.push_back(block);
    nextFresh_ = static_cast<char*>(block);
    blockEnd_ = nextFresh_ + bytes;
}
