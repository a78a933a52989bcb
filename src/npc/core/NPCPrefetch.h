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
#include "actors/actions/NPCActionStand.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"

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
// type is known: the head (type and timer) and the parent and clock.
VESKARA_NPC_PREFETCH_INLINE void elementLines(const Element& element)
{
    line(&element);
    line(&element.parent);
    line(&element.elementTime);
}

// The lines a standing or fighting character's update reads every frame,
// and no more: with thousands of characters every line asked for in vain
// pushes one that is still wanted out of the cache. The sixteen bytes
// before the character hold the counts of a character made by
// make_shared, which its update copies; then the head (type and the
// reference to itself), the clock, the run from the element's flags to the
// head of the action plan, the knock-back and forced-move flags, the magic
// replacements the timed states check, and the records of its two stand
// sprites.
VESKARA_NPC_PREFETCH_INLINE void updateLines(const NPC& npc)
{
    line(reinterpret_cast<const char*>(&npc) - 16);
    line(&npc);
    line(&npc.elementTime);
    span(reinterpret_cast<std::uintptr_t>(&npc.running), reinterpret_cast<std::uintptr_t>(&npc.actionPlan.kind + 1));
    line(&npc.knockBack.bounceDistance);
    line(&npc.forcedMove.forcedMoveActive);
    line(&npc.flyMagicReplacements);
    line(&npc.magicListReplacement);
    line(&npc.actionResources[ActionResourceIndex::Stand].image);
    line(&npc.actionResources[ActionResourceIndex::FightStand].image);
}

// The action controller's line and, of a walking or running character,
// its path and step timing and the records of its two move sprites, which
// its step and sprite choice read every frame. The controller's pointer and
// the action kind lie in the head asked for by updateLines steps before.
VESKARA_NPC_PREFETCH_INLINE void controllerLines(const NPC& npc)
{
    line(npc.actionController.get());
    const std::int32_t kind = npc.actionKind;
    if (NPCActionKind::isPathMoveKind(kind)) {
        line(&npc.path);
        line(&npc.stepStartTime);
    }
    if (NPCActionKind::isWalkKind(kind)) {
        line(&npc.actionResources[ActionResourceIndex::Walk].image);
        line(&npc.actionResources[ActionResourceIndex::FightWalk].image);
    } else if (NPCActionKind::isRunKind(kind)) {
        line(&npc.actionResources[ActionResourceIndex::Run].image);
        line(&npc.actionResources[ActionResourceIndex::FightRun].image);
    }
}

// The lines only some characters' updates read, chosen by the fields of
// the head that updateLines asked for steps before: one that plays its
// second stand sprite or ends an idle cycle reads that sprite's record, one
// that saw a target checks it, and a fighter whose target scan is due this
// frame reads the rest of its action plan, the target it last saw and its
// low-life magic.
VESKARA_NPC_PREFETCH_INLINE void situationLines(const NPC& npc)
{
    if (npc.actionKind == NPCActionKind::Stand1
        || npc.elementTime - npc.actionStartTime >= npc.GameElement::actionDuration)
        line(&npc.actionResources[ActionResourceIndex::Stand1].image);
    if (npc.hasLastSeen)
        line(&npc.lastSeenTarget);
    if (npc.Kind != NPCKind::Fighter && npc.Kind != NPCKind::Partner)
        return;
    const std::uint64_t now = npc.elementTime;
    if (now >= npc.lastCombatThinkTime && now - npc.lastCombatThinkTime < NPCActionStand::kScanIntervalMs)
        return;
    span(reinterpret_cast<std::uintptr_t>(&npc.actionPlan), reinterpret_cast<std::uintptr_t>(&npc.actionPlan + 1));
    line(&npc.lastSeenTarget);
    line(&npc.lifeLowMagic);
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

// The lines a character's world draw reads of it: the head, the action
// timing, the place and presence, the holder, the controller and life bar,
// the forced move, the signal icon, the floating text, the hit-count
// orbits, the carrier and the hover flag, and the image and shadow of its
// two stand sprites. By the draw, thousands of other characters' frames
// have pushed them out of the cache.
VESKARA_NPC_PREFETCH_INLINE void drawLines(const NPC& npc)
{
    line(&npc);
    line(&npc.actionStartTime);
    line(&npc.tileX);
    line(&npc.holderEffect);
    line(&npc.actionController);
    line(&npc.forcedMove.forcedMoveActive);
    line(&npc.IsSignalShow);
    line(&npc.floatingTextImage);
    line(&npc.hitCountOrbits);
    line(&npc.vanishingHitCountOrbits);
    line(&npc.carrierEffect);
    line(&npc.isHovered);
    line(&npc.actionResources[ActionResourceIndex::Stand].image);
    line(&npc.actionResources[ActionResourceIndex::Stand].shadow);
    line(&npc.actionResources[ActionResourceIndex::FightStand].image);
    line(&npc.actionResources[ActionResourceIndex::FightStand].shadow);
}

// The line the hover highlight reads of most characters: the hover flag.
VESKARA_NPC_PREFETCH_INLINE void hoverLines(const NPC& npc)
{
    line(&npc.isHovered);
}

}  // namespace NPCPrefetch
