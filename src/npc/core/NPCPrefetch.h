#pragma once

// A character is some nine kilobytes, and a frame reads a few dozen lines of
// each: the run at its head (the element's clock, the state flags, timers,
// action plan and knock-back), a handful of members further on, the stand
// records of its sprites and its action controller. With thousands of
// characters none of them stays in the cache from one frame to the next;
// asking for the lines of the next characters while one updates lets the
// memory fetch them together instead of one miss after another. Only a
// hint: it changes no value.

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace NPCPrefetch {

#if defined(__GNUC__) || defined(__clang__)
#define VESKARA_NPC_PREFETCH_INLINE [[gnu::always_inline]] inline
#else
#define VESKARA_NPC_PREFETCH_INLINE inline
#endif

VESKARA_NPC_PREFETCH_INLINE void line(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Every line from `from` up to `end` (exclusive).
VESKARA_NPC_PREFETCH_INLINE void span(std::uintptr_t from, std::uintptr_t end)
{
    for (std::uintptr_t at = from; at < end; at += 64)
        line(reinterpret_cast<const void*>(at));
    line(reinterpret_cast<const void*>(end - 1));
}

// The lines the element tree's time pass reads of a child before its
// type is known: the element's head up to its clock.
VESKARA_NPC_PREFETCH_INLINE void elementLines(const Element& element)
{
    span(reinterpret_cast<std::uintptr_t>(&element), reinterpret_cast<std::uintptr_t>(&element.elementTime + 1));
}

// The lines a standing or fighting character's update reads every frame.
// The sixteen bytes before the character hold the counts of a character
// made by make_shared, which its update copies.
VESKARA_NPC_PREFETCH_INLINE void updateLines(const NPC& npc)
{
    const auto head = reinterpret_cast<std::uintptr_t>(&npc);
    span(head - 16, reinterpret_cast<std::uintptr_t>(&npc.knockBack + 1));
    line(&npc.carrierEffect);
    line(&npc.isHovered);
    line(&npc.lastSeenTarget);
    line(&npc.wanderTargets);
    line(&npc.lifeLowMagic);
    line(&npc.actionResources[ActionResourceIndex::Stand].image);
    line(&npc.actionResources[ActionResourceIndex::Stand1].image);
    line(&npc.actionResources[ActionResourceIndex::FightStand].image);
}

// The action controller's line and, of a walking or running character,
// the records of its two move sprites, which its sprite choice reads every
// frame. The controller's pointer and the action kind lie in the head asked
// for by updateLines steps before.
VESKARA_NPC_PREFETCH_INLINE void controllerLines(const NPC& npc)
{
    line(npc.actionController.get());
    const std::int32_t kind = npc.actionKind;
    if (NPCActionKind::isWalkKind(kind)) {
        line(&npc.actionResources[ActionResourceIndex::Walk].image);
        line(&npc.actionResources[ActionResourceIndex::FightWalk].image);
    } else if (NPCActionKind::isRunKind(kind)) {
        line(&npc.actionResources[ActionResourceIndex::Run].image);
        line(&npc.actionResources[ActionResourceIndex::FightRun].image);
    }
}

// For a walk over a list of characters at `i`: the character `distance`
// places ahead, or null.
inline const NPC* ahead(const std::vector<std::shared_ptr<NPC>>& list, std::size_t i, std::size_t distance)
{
    return i + distance < list.size() ? list[i + distance].get() : nullptr;
}

// The line the manager's death pass reads of most characters: the flags.
VESKARA_NPC_PREFETCH_INLINE void flagLines(const NPC& npc)
{
    line(&npc.flags);
}

// The lines the idle pass reads of every character: what tells whether it
// may idle at all, and the name it follows.
VESKARA_NPC_PREFETCH_INLINE void idleRoleLines(const NPC& npc)
{
    line(&npc.Kind);
    line(&npc.Action);
    line(&npc.AI_TYPE);
    line(&npc.followTargetName);
}

// The lines the idle pass reads of a character that may idle: its clock and
// the run from its state flags to the end of its action plan.
VESKARA_NPC_PREFETCH_INLINE void idleLines(const NPC& npc)
{
    line(&npc.elementTime);
    span(reinterpret_cast<std::uintptr_t>(&npc.isPresent), reinterpret_cast<std::uintptr_t>(&npc.actionPlan + 1));
}

// The lines the effects' frame-start snapshot reads and writes: from the
// tile through the presence flags, the holder effect and the jump phase to
// the snapshot itself.
VESKARA_NPC_PREFETCH_INLINE void snapshotLines(const NPC& npc)
{
    span(reinterpret_cast<std::uintptr_t>(&npc.tileX), reinterpret_cast<std::uintptr_t>(&npc.collisionSnapshot + 1));
}

// The line the hover highlight reads of most characters: the hover flag.
VESKARA_NPC_PREFETCH_INLINE void hoverLines(const NPC& npc)
{
    line(&npc.isHovered);
}

}  // namespace NPCPrefetch
