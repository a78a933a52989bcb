#include "effects/EffectPool.h"

#include "effects/Effect.h"
#include "engine/memory/SlotAllocator.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kLineBytes = 64;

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
struct EffectHotLinesLead {
    template <class T>
    static constexpr std::size_t bytes()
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
};

}  // namespace

std::shared_ptr<Effect> EffectPool::make()
{
    return std::allocate_shared<Effect>(SlotAllocator<Effect, EffectHotLinesLead>{});
}
