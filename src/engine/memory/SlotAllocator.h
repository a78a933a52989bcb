#pragma once

#include "engine/memory/SlotStore.h"

#include <cstddef>
#include <new>

// The allocator std::allocate_shared rebinds to its block of counts and
// object: single blocks come from a SlotStore of their own type, anything
// else from the general heap. `Lead` places the slots within a cache line:
// `Lead::template bytes<T>()` for a block of type T.
template <class T, class Lead>
struct SlotAllocator {
    using value_type = T;

    SlotAllocator() = default;
    template <class U>
    SlotAllocator(const SlotAllocator<U, Lead>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count != 1)
            return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t{alignof(T)}));
        return static_cast<T*>(store().take());
    }

    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if (count != 1) {
            ::operator delete(pointer, std::align_val_t{alignof(T)});
            return;
        }
        store().give(pointer);
    }

    template <class U>
    bool operator==(const SlotAllocator<U, Lead>&) const noexcept
    {
        return true;
    }

private:
    static SlotStore& store()
    {
        // Never destroyed: see SlotStore.
        static SlotStore* const slots = new SlotStore(sizeof(T), alignof(T), Lead::template bytes<T>());
        return *slots;
    }
};

// Slots that begin at the head of a line.
struct LineStartLead {
    template <class T>
    static constexpr std::size_t bytes()
    {
        return 0;
    }
};
