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

// The bytes of an effect that a frame reads or writes of every effect
// waiting for its start (the time pass, the manager's walks, the update):
// the count block's counts and the table pointer, the head of the clock
// (its table pointer, start and pause flag), the element's parent and
// clocks, its state word, time factor and place, and the effect's frame
// run up to what only an acting effect reads. Offsets from the effect.
struct HotBytes {
    std::ptrdiff_t begin;
    std::ptrdiff_t end;
};

#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
constexpr std::ptrdiff_t offsetAt(std::size_t offset)
{
    return static_cast<std::ptrdiff_t>(offset);
}

// In order of offset.
constexpr HotBytes kHotBytes[] = {
    {-8, 8},  // the counts, at the end of the count block, and the table pointer
    {offsetAt(offsetof(Effect, timer)), offsetAt(offsetof(Effect, timer)) + 24},
    {offsetAt(offsetof(Effect, parent)), offsetAt(offsetof(Effect, elementTime) + sizeof(std::uint64_t))},
    {offsetAt(offsetof(Effect, flags)), offsetAt(offsetof(Effect, flags) + sizeof(std::uint32_t))},
    {offsetAt(offsetof(Effect, timeFactor)), offsetAt(offsetof(Effect, timeFactor) + sizeof(float))},
    {offsetAt(offsetof(Effect, tileX)), offsetAt(offsetof(Effect, offsetY) + sizeof(float))},
    {offsetAt(offsetof(Effect, Doing)), offsetAt(offsetof(Effect, LifeTime))},
};
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The lines the hot bytes fall on when the effect begins `start` bytes past
// a line.
constexpr int hotLineCount(std::ptrdiff_t start)
{
    constexpr std::ptrdiff_t line = static_cast<std::ptrdiff_t>(kLineBytes);
    int count = 0;
    std::ptrdiff_t last = -2;  // no line counted yet
    // Each range's first and last line; +line keeps the division from
    // rounding toward zero for the counts before the effect.
    for (const HotBytes& bytes : kHotBytes) {
        const std::ptrdiff_t firstLine = (start + bytes.begin + line) / line - 1;
        const std::ptrdiff_t lastLine = (start + bytes.end - 1 + line) / line - 1;
        for (std::ptrdiff_t at = firstLine; at <= lastLine; ++at) {
            if (at > last) {
                ++count;
                last = at;
            }
        }
    }
    return count;
}

// Where in a line a slot of T (the count block, then the effect) begins:
// the place, among those its alignment allows, that puts the hot bytes on
// the fewest lines. Every slot then has them on the same lines, so that a
// frame reads as few lines of each effect as the layout of the element
// allows.
template <class T>
constexpr std::size_t slotLead()
{
    // The count block comes first, the effect last.
    constexpr std::size_t countBlock = sizeof(T) > sizeof(Effect) ? sizeof(T) - sizeof(Effect) : 0;
    constexpr std::size_t step = alignof(T) < kLineBytes ? alignof(T) : kLineBytes;
    std::size_t best = 0;
    int fewest = hotLineCount(static_cast<std::ptrdiff_t>(countBlock));
    for (std::size_t lead = step; lead < kLineBytes; lead += step) {
        const int lines = hotLineCount(static_cast<std::ptrdiff_t>(lead + countBlock));
        if (lines < fewest) {
            fewest = lines;
            best = lead;
        }
    }
    return best;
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
