#include "npc/update/NPCStatusClocks.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"
#include "resources/profile/GameProfile.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

constexpr std::uint64_t kPoisonTickMs = 250;

// The life a poison tick takes: the damage profile that scales by level
// takes little, the others a fixed amount.
std::int32_t poisonTickDelta(const NPC& npc)
{
    const LiveWorld* world = LiveWorld::current();
    const Global* global = world ? world->global() : nullptr;
    if (global && global->damageProfile == DamageProfile::Lorun)
        return npc.Level < 16 ? -3 : -5;
    return -10;
}

// Moves the character's clock back, so that its animation and every timer
// on the element clock stand still for that long.
void holdClock(NPC& npc, std::uint64_t ms)
{
    npc.setTime(npc.time() - ms);
}

// A stopping state (petrified, immobilized) for one frame; `end` clears it.
// When it runs out mid-frame the rest of the frame goes to the actions.
template <typename End>
void runStoppedClock(NPC& npc, std::uint64_t& remaining, std::uint64_t elapsedMs, End end)
{
    if (remaining > elapsedMs) {
        remaining -= elapsedMs;
        holdClock(npc, elapsedMs);
        return;
    }
    const std::uint64_t left = remaining;
    holdClock(npc, left);
    end();
    npc.tickTargetTimer(elapsedMs - left);
}

void runFrozenClock(NPC& npc, std::uint64_t elapsedMs)
{
    if (npc.frozenRemaining > elapsedMs) {
        npc.frozenRemaining -= elapsedMs;
        holdClock(npc, elapsedMs / 2);
        npc.tickTargetTimer(elapsedMs / 2);
        return;
    }
    const std::uint64_t half = npc.frozenRemaining / 2;
    holdClock(npc, half);
    npc.clearFrozen();
    npc.tickTargetTimer(elapsedMs - half);
}

}  // namespace

namespace NPCStatusClocks {

bool tickPoison(NPC& npc, std::uint64_t elapsedMs)
{
    if (!npc.poisoned || npc.actionKind == NPCActionKind::Death)
        return false;
    if (npc.poisonRemaining < elapsedMs) {
        npc.clearPoisoned();
        return false;
    }
    npc.poisonRemaining -= elapsedMs;
    npc.poisonTickAccumulator += elapsedMs;
    if (npc.poisonTickAccumulator >= kPoisonTickMs) {
        // One tick whatever the delta: the rest stays for the next frames.
        npc.poisonTickAccumulator -= kPoisonTickMs;
        npc.changeLife(poisonTickDelta(npc));
        if (npc.Life <= 0) {
            npc.grantPoisonKillExperience();
            npc.onDeath();
            npc.clearPoisoned();
            return true;
        }
    }
    if (npc.poisonRemaining == 0)
        npc.clearPoisoned();
    return false;
}

bool isMoveHeld(const NPC& npc)
{
    return npc.disableMoveRemaining != 0 && npc.actionKind != NPCActionKind::Death
           && NPCActionKind::isMoveKind(npc.actionKind);
}

void runStatusClocks(NPC& npc, std::uint64_t elapsedMs, bool moveHeld)
{
    // A dying character keeps its stopping states frozen in time.
    const bool dying = npc.actionKind == NPCActionKind::Death;
    if (npc.petrified && !dying) {
        npc.clearFrozen();
        npc.clearImmobilized();
        runStoppedClock(npc, npc.petrifiedRemaining, elapsedMs, [&npc] { npc.clearPetrified(); });
    } else if (npc.immobilized && !dying) {
        runStoppedClock(npc, npc.immobilizedRemaining, elapsedMs, [&npc] { npc.clearImmobilized(); });
    } else if (moveHeld) {
        holdClock(npc, elapsedMs);
    } else if (npc.frozen && !dying) {
        runFrozenClock(npc, elapsedMs);
    } else {
        // Written only when something is set: a clean line costs no write
        // back to memory when it leaves the cache.
        if (npc.frozen || npc.frozenRemaining != 0 || !npc.IsFronzenVisualEffect)
            npc.clearFrozen();
        npc.tickTargetTimer(elapsedMs);
    }
}

}  // namespace NPCStatusClocks
