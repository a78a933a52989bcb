#pragma once

// An effect is some 3.5 kilobytes (half of it its own magic), and a
// frame reads a few lines of each of a thousand effects: the run at its
// head (its own frame state and its magic's frame values, laid out
// together) and one line each of its level's values and links (both
// shared by the effects of one magic). Asking for all of them at once,
// before the first is used, lets the memory fetch them together instead
// of one miss after another. Only a hint: it changes no value.

#include "effects/Effect.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace EffectPrefetch {

// Always inlined: a helper of prefetches alone would be taken for a function
// without effects, and its calls dropped.
#if defined(__GNUC__) || defined(__clang__)
#define VESKARA_PREFETCH_INLINE [[gnu::always_inline]] inline
#else
#define VESKARA_PREFETCH_INLINE inline
#endif

VESKARA_PREFETCH_INLINE void line(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Into the core's second-level cache only: for lines asked for far ahead,
// which the first level could not keep waiting in such numbers.
VESKARA_PREFETCH_INLINE void farLine(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, 0, 1);
#else
    (void)address;
#endif
}

// How far ahead a walk that reads one line of each effect and does little
// else asks for it: such a walk spends a nanosecond or two on an effect,
// and once a few thousand effects have left the core's caches a line takes
// a hundred nanoseconds to come. Far ahead into the second level, near
// ahead from there into the first.
constexpr std::size_t kLineWalkDistance = 64;
constexpr std::size_t kLineWalkNear = 8;

// The effect `distance` places after `i` in a walk over `list`; null past
// the end or for an empty place.
inline const Effect* ahead(const std::vector<std::shared_ptr<Effect>>& list, std::size_t i, std::size_t distance)
{
    return i + distance < list.size() ? list[i + distance].get() : nullptr;
}

// For a walk at place `i` of `list` that reads one line of each effect:
// `field` gives an address on that line.
template <class Field>
VESKARA_PREFETCH_INLINE void walkLine(const std::vector<std::shared_ptr<Effect>>& list, std::size_t i, Field field)
{
    if (const Effect* far = ahead(list, i, kLineWalkDistance))
        farLine(field(*far));
    if (const Effect* near = ahead(list, i, kLineWalkNear))
        line(field(*near));
}

// The same for a walk from the end of `list` toward its head.
template <class Field>
VESKARA_PREFETCH_INLINE void walkLineBackward(const std::vector<std::shared_ptr<Effect>>& list, std::size_t i,
                                              Field field)
{
    if (i >= kLineWalkDistance && list[i - kLineWalkDistance])
        farLine(field(*list[i - kLineWalkDistance]));
    if (i >= kLineWalkNear && list[i - kLineWalkNear])
        line(field(*list[i - kLineWalkNear]));
}

// The lines the update and the collision pass read of `effect` every
// frame, in two parts: the run at its head (the element's fields, the
// effect's frame fields and the frame values at the head of its magic)
// with the handles of its level records, far behind it in the magic; and
// the current level's records, whose address needs the level and that
// handle (both in the first part).
//
// The first part is what an update reads of an effect waiting for its
// start: the count block and table pointer, the element's parent and
// clock, its state word and place (on lines of their own: see EffectPool)
// and the effect's first frame fields. Such an update reads nothing of the
// magic, and asking for the rest would only crowd the cache.
VESKARA_PREFETCH_INLINE void waitingLines(const Effect& effect)
{
    line(&effect);
    line(&effect.parent);
    line(&effect.flags);
    line(&effect.timeFactor);
    const auto* at = reinterpret_cast<const char*>(&effect.Doing);
    const auto* end = reinterpret_cast<const char*>(&effect.LifeTime);
    for (; at < end; at += 64)
        line(at);
    line(end - 1);
}

VESKARA_PREFETCH_INLINE void actingLines(const Effect& effect)
{
    const auto* at = reinterpret_cast<const char*>(&effect.LifeTime);
    const auto* end = reinterpret_cast<const char*>(&effect.magic.sprites.superMode + 1);
    for (; at < end; at += 64)
        line(at);
    line(end - 1);
    line(&effect.magic.links);
    line(&effect.magic.levels);
}

VESKARA_PREFETCH_INLINE void stateLines(const Effect& effect)
{
    waitingLines(effect);
    actingLines(effect);
}

// The element's lines the element tree's time pass reads of each child:
// its clock (and whether it is paused), delta and parent, and the time
// factor.
VESKARA_PREFETCH_INLINE void elementLines(const Effect& effect)
{
    line(&effect);
    line(&effect.timer);
    line(&effect.childDelta);
    line(&effect.parent);
    line(&effect.elementTime);
    line(&effect.timeFactor);
}

// The frame values' line of the effect's level record.
VESKARA_PREFETCH_INLINE void levelRecordLine(const Effect& effect)
{
    line(&effect.magic.levels[static_cast<std::size_t>(std::clamp(effect.Level, 0, Magic::kLevelCount - 1))].MoveKind);
}

VESKARA_PREFETCH_INLINE void levelLines(const Effect& effect)
{
    const MagicLevelLinks& links = effect.magic.links[static_cast<std::size_t>(std::clamp(effect.Level, 1, 10))];
    levelRecordLine(effect);
    line(&links.magicWhenNewPos);
    line(&links.flyMagic);
}

VESKARA_PREFETCH_INLINE void frameState(const Effect& effect)
{
    stateLines(effect);
    levelLines(effect);
}

}  // namespace EffectPrefetch
