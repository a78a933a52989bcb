#include "effects/EffectPool.h"

#include "effects/Effect.h"
#include "engine/memory/SlotAllocator.h"

#include <cstddef>

namespace {

constexpr std::size_t kLineBytes = 64;

// Where in a line a slot of T (the count block, then the effect) begins:
// so that the effect's frame run, from Doing on, starts at the head of a
// line, and what the manager's walks read of an idle effect is one line.
struct EffectFrameRunLead {
    template <class T>
    static constexpr std::size_t bytes()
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
};

}  // namespace

std::shared_ptr<Effect> EffectPool::make()
{
    return std::allocate_shared<Effect>(SlotAllocator<Effect, EffectFrameRunLead>{});
}
