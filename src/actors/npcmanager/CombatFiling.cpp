/*
 * Ranks how eagerly one character goes for another in combat. A RelationView taken from the world
 * turns a character's stored relation into its effective one, combatFilingOf packs that with kind
 * and group, and combatPriority compares the result with the seeker. coarseFiling may run in
 * between, so any field combatPriority starts to tell apart must also survive there.
 */
#include "actors/npcmanager/CombatFiling.h"

#include "actors/npcmanager/NPCRelations.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

namespace {

bool isFighterOrPartner(std::int32_t kind)
{
    return kind == NPCKind::Fighter || kind == NPCKind::Partner;
}

// A hostile fighter's view: other groups first, then the player's side.
std::int32_t hostileFighterPriority(const NPC& seeker, const CombatFiling& candidate)
{
    if (candidate.kind == NPCKind::Fighter && candidate.relation == NPCRelation::Enemy)
        return candidate.group != seeker.Group ? 0 : kNoHostilityRank;
    // Tested after rival groups, so a positive value spares the player's side and non-fighter
    // fighters but never a hostile fighter of another group.
    if (seeker.NoAutoAttackPlayer > 0)
        return kNoHostilityRank;
    if (candidate.playerLike)
        return 1;
    if (isFighterOrPartner(candidate.kind) && candidate.relation == NPCRelation::Friend)
        return 1;
    if (candidate.kind == NPCKind::Fighter && candidate.relation == NPCRelation::NonFighter)
        return 1;
    return kNoHostilityRank;
}

}  // namespace

std::int32_t RelationView::of(const NPC& npc) const
{
    if (!player)
        return npc.Relation;
    if (&npc == player)
        return NPCRelation::Friend;
    // An enemy under the player's control counts as a friend for as long as the control lasts; its
    // stored relation stays unchanged.
    if (npc.Relation == NPCRelation::Enemy && controlled == &npc)
        return NPCRelation::Friend;
    return npc.Relation;
}

RelationView relationViewOf(const LiveWorld* world)
{
    if (!world || !world->player())
        return {};
    return {world->player().get(), world->player()->controlledNpc().get()};
}

CombatFiling combatFilingOf(const NPC& npc, const RelationView& relations)
{
    // The pointer test also catches a player whose Kind is something else.
    return {npc.Kind, relations.of(npc), npc.Group,
            npc.Kind == NPCKind::Player || (relations.player && relations.player == &npc)};
}

CombatFiling coarseFiling(const CombatFiling& filing)
{
    CombatFiling coarse = filing;
    // A player's kind becomes plain too; playerLike still marks it.
    if (!isFighterOrPartner(coarse.kind))
        coarse.kind = NPCKind::Plain;
    if (coarse.relation != NPCRelation::Friend && coarse.relation != NPCRelation::Enemy &&
        coarse.relation != NPCRelation::NonFighter)
        coarse.relation = NPCRelation::Neutral;
    // Only hostile fighters have their group compared: a friendly fighter of group 3 files as
    // group 0.
    if (coarse.kind != NPCKind::Fighter || coarse.relation != NPCRelation::Enemy)
        coarse.group = 0;
    return coarse;
}

std::int32_t combatPriority(const NPC& seeker, std::int32_t own, const CombatFiling& candidate)
{
    const std::int32_t kind = seeker.Kind;
    if (kind == NPCKind::Fighter && own == NPCRelation::Enemy)
        return hostileFighterPriority(seeker, candidate);
    if (isFighterOrPartner(kind) && own == NPCRelation::Friend)
        return candidate.kind == NPCKind::Fighter &&
                       (candidate.relation == NPCRelation::Enemy || candidate.relation == NPCRelation::NonFighter)
                   ? 0
                   : kNoHostilityRank;
    if (kind == NPCKind::Fighter && own == NPCRelation::NonFighter) {
        if (candidate.playerLike)
            return 0;
        // A partner is never a fellow, even when its relation is NonFighter.
        const bool fellow = candidate.kind == NPCKind::Fighter && candidate.relation == NPCRelation::NonFighter;
        return isFighterOrPartner(candidate.kind) && !fellow ? 0 : kNoHostilityRank;
    }
    return kNoHostilityRank;
}
