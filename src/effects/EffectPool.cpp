#include "effects/EffectPool.h"

#include "effects/Effect.h"

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// A released slot stays poisoned for the address sanitizer until it is
// taken again, so that a use after release is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define VESKARA_EFFECT_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESKARA_EFFECT_POOL_ASAN 1
#endif
#endif
#if defined(VESKARA_EFFECT_POOL_ASAN)
#include <sanitizer/asan_interface.h>
#define VESKARA_EFFECT_POOL_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define VESKARA_EFFECT_POOL_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
#define VESKARA_EFFECT_POOL_POISON(at, bytes) ((void)(at), (void)(bytes))
#define VESKARA_EFFECT_POOL_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace {

// One huge page: the block the translation caches map with one entry.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::size_t kLineBytes = 64;

// Fixed-size slots carved from blocks that are never given back, so that
// an effect released at any time (even while statics are destroyed) finds
// its store. The last released slot is the next one taken.
class SlotStore {
public:
    // Each slot begins `lead` bytes past a line.
    SlotStore(std::size_t bytes, std::size_t alignment, std::size_t lead)
        : slotBytes_(strideFor(lead + bytes, alignment)), lead_(lead)
    {
    }

    void* take()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (freeList_) {
            FreeSlot* slot = freeList_;
            freeList_ = slot->next;
            VESKARA_EFFECT_POOL_UNPOISON(slot, slotBytes_ - lead_);
            return slot;
        }
        if (!nextFresh_ || nextFresh_ + slotBytes_ > blockEnd_)
            addBlock();
        void* slot = nextFresh_ + lead_;
        nextFresh_ += slotBytes_;
        return slot;
    }

    void give(void* slot)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto* freed = static_cast<FreeSlot*>(slot);
        freed->next = freeList_;
        freeList_ = freed;
        // All but the link to the next free slot.
        VESKARA_EFFECT_POOL_POISON(freed + 1, slotBytes_ - lead_ - sizeof(FreeSlot));
    }

private:
    struct FreeSlot {
        FreeSlot* next;
    };

    // Whole lines, and an odd number of them: effects a slot apart then
    // fall on different cache sets, where an even stride would pile the
    // same fields of thousands of effects onto a fraction of the sets.
    static std::size_t strideFor(std::size_t bytes, std::size_t alignment)
    {
        const std::size_t unit = alignment > kLineBytes ? alignment : kLineBytes;
        std::size_t stride = (bytes + unit - 1) / unit * unit;
        if (stride % (2 * kLineBytes) == 0)
            stride += unit;
        return stride;
    }

    void addBlock()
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

    const std::size_t slotBytes_;
    const std::size_t lead_;
    std::mutex mutex_;
    std::vector<void*> blocks_;  // kept for leak checkers: they are never freed
    FreeSlot* freeList_ = nullptr;
    char* nextFresh_ = nullptr;
    char* blockEnd_ = nullptr;
};

// Where in a line a slot of T (the count block, then the effect) begins:
// so that the effect's frame run, from Doing on, starts at the head of a
// line, and what the manager's walks read of an idle effect is one line.
template <class T>
constexpr std::size_t slotLead()
{
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
    constexpr std::size_t frameRun = offsetof(Effect, Doing);
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic pop
#endif
    // The count block comes first, the effect last.
    constexpr std::size_t countBlock = sizeof(T) > sizeof(Effect) ? sizeof(T) - sizeof(Effect) : 0;
    constexpr std::size_t gap = (kLineBytes - (countBlock + frameRun) % kLineBytes) % kLineBytes;
    return (gap + alignof(T) - 1) / alignof(T) * alignof(T) % kLineBytes;
}

template <class T>
SlotStore& storeFor()
{
    // Never destroyed: see SlotStore.
    static SlotStore* const store = new SlotStore(sizeof(T), alignof(T), slotLead<T>());
    return *store;
}

// The allocator std::allocate_shared rebinds to its block of count and
// effect; anything else it might ask for comes from the general heap.
template <class T>
struct SlotAllocator {
    using value_type = T;

    SlotAllocator() = default;
    template <class U>
    SlotAllocator(const SlotAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count != 1)
            return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t{alignof(T)}));
        return static_cast<T*>(storeFor<T>().take());
    }

    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if (count != 1) {
            ::operator delete(pointer, std::align_val_t{alignof(T)});
            return;
        }
        storeFor<T>().give(pointer);
    }

    template <class U>
    bool operator==(const SlotAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace

std::shared_ptr<Effect> EffectPool::make()
{
    return std::allocate_shared<Effect>(SlotAllocator<Effect>{});
}
