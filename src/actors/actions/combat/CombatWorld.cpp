/*
 * Answers the combat states' questions about the current world. Each call looks the world up anew,
 * and without one it falls back to fixed release ratios, death sprites switched on, no magic list
 * and no world player.
 */
#include "actors/actions/combat/CombatWorld.h"

#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

const Global* combatGlobal()
{
    const LiveWorld* world = LiveWorld::current();
    return world ? world->global() : nullptr;
}

}  // namespace

FrameRatio CombatWorld::attackReleaseRatio()
{
    const Global* global = combatGlobal();
    return global ? global->attackReleaseFrameRatio : FrameRatio{2, 3};
}

FrameRatio CombatWorld::specialAttackReleaseRatio()
{
    const Global* global = combatGlobal();
    return global ? global->specialAttackReleaseFrameRatio : FrameRatio{1, 3};
}

FrameRatio CombatWorld::magicReleaseRatio()
{
    const Global* global = combatGlobal();
    return global ? global->magicReleaseFrameRatio : FrameRatio{4, 5};
}

bool CombatWorld::freezeDeathShown()
{
    const Global* global = combatGlobal();
    return !global || global->freezeVisualEffect;
}

bool CombatWorld::poisonDeathShown()
{
    const Global* global = combatGlobal();
    return !global || global->poisonVisualEffect;
}

bool CombatWorld::petrifyDeathShown()
{
    const Global* global = combatGlobal();
    return !global || global->petrifyVisualEffect;
}

MagicManager* CombatWorld::playerMagics()
{
    const LiveWorld* world = LiveWorld::current();
    return world ? world->magicManager() : nullptr;
}

bool CombatWorld::isWorldPlayer(const NPC& npc)
{
    const LiveWorld* world = LiveWorld::current();
    // Compared by address, so another character with the same data does not match.
    return world && world->player().get() == &npc;
}

std::weak_ptr<GameElement> CombatWorld::actionTarget(const NPC& npc)
{
    // A target that no longer exists counts as none and gives way to followElement. The result may
    // still be empty, so callers must lock and test it.
    if (!npc.targetRef.expired())
        return npc.targetRef;
    return std::dynamic_pointer_cast<GameElement>(npc.followElement.lock());
}
