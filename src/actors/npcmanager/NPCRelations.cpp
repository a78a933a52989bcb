/*
 * Decides who may attack whom by comparing effective relations, reading the current world on each
 * call and keeping no state of its own. hostilityRank first refuses an attacker that is out of
 * play, then gets both relations through relationOf or relationOfElement and passes them with a
 * group comparison to the rank table. isHostileTarget reduces that rank to yes or no.
 * launcherMayHit answers for an effect and starts from its launcher kind instead of an attacker.
 * An answer can change as soon as the player gains or loses control of a character, so it should
 * not be stored.
 */
#include "actors/npcmanager/NPCRelations.h"

#include "npc/core/CharacterCasts.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

namespace {

// An attacker or target out of play: absent, withdrawn by a script or
// carried across the map by a transport effect.
bool isOutOfPlay(const NPC& npc)
{
    return npc.isWithdrawn || !npc.isPresent || npc.isInTransport();
}

// The rank table over the two effective relations; the group only tells
// two hostile characters apart.
std::int32_t rankByRelations(std::int32_t attacker, std::int32_t target, bool sameGroup)
{
    using namespace NPCRelation;
    // The table is not symmetric: a Neutral attacker may go for a NonFighter, but a NonFighter
    // attacker gets no rank against a Neutral.
    switch (attacker) {
    case Friend:
        return target == Enemy || target == NonFighter ? 0 : kNoHostilityRank;
    case Enemy:
        if (target == Friend || target == NonFighter)
            return 0;
        // Hostile characters of groups 1 and 2 get rank 1 against each other, behind any target of
        // rank 0; two of group 1 leave each other alone.
        return target == Enemy && !sameGroup ? 1 : kNoHostilityRank;
    case Neutral:
        return target == NonFighter ? 0 : kNoHostilityRank;
    case NonFighter:
        return target == Friend || target == Enemy ? 0 : kNoHostilityRank;
    default:
        return kNoHostilityRank;
    }
}

}  // namespace

bool isLiveWorldNpc(const std::shared_ptr<GameElement>& element)
{
    const auto npc = CharacterCasts::asCharacter(element.get());
    return npc && npc->isInWorld();
}

std::int32_t relationOf(const std::shared_ptr<NPC>& npc)
{
    if (!npc)
        return -1;
    const LiveWorld* world = LiveWorld::current();
    const Player* player = world ? world->player().get() : nullptr;
    // With no player nobody can be under control, so the stored relation stands.
    if (!player)
        return npc->Relation;
    if (npc.get() == player)
        return NPCRelation::Friend;
    // A hostile character under the player's magic fights for the player.
    if (npc->Relation == NPCRelation::Enemy && player->controlledNpc() == npc)
        return NPCRelation::Friend;
    return npc->Relation;
}

std::int32_t relationOfElement(const std::shared_ptr<GameElement>& element, std::int32_t launcher)
{
    if (const auto npc = CharacterCasts::asCharacter(element))
        return relationOf(npc);
    if (launcher == 0)
        return NPCRelation::Enemy;
    return launcher == 3 ? NPCRelation::Neutral : NPCRelation::Friend;
}

std::int32_t hostilityRank(std::int32_t launcher, const std::shared_ptr<NPC>& attacker,
                           const std::shared_ptr<GameElement>& target)
{
    if (!attacker || isOutOfPlay(*attacker))
        return kNoHostilityRank;
    const auto targetNpc = CharacterCasts::asCharacter(target);
    if (targetNpc == attacker)
        return kNoHostilityRank;
    const std::int32_t attackerRelation = relationOf(attacker);
    const std::int32_t targetRelation = targetNpc ? relationOf(targetNpc) : relationOfElement(target, launcher);
    // A target that is no character counts as group 0. If it ranks as Enemy, an Enemy attacker of
    // group 5 gets rank 1, while one of group 0 gets kNoHostilityRank.
    const std::int32_t targetGroup = targetNpc ? targetNpc->Group : 0;
    return rankByRelations(attackerRelation, targetRelation, targetGroup == attacker->Group);
}

bool isHostileTarget(std::int32_t launcher, const std::shared_ptr<NPC>& attacker,
                     const std::shared_ptr<GameElement>& target)
{
    return hostilityRank(launcher, attacker, target) != kNoHostilityRank;
}

bool launcherMayHit(std::int32_t launcher, const std::shared_ptr<NPC>& npc)
{
    if (!npc || isOutOfPlay(*npc) || launcher == 3)
        return false;
    // The effective relation decides, so a hostile character the player controls can be hit by
    // launcher 0 and is spared by 1 and 2.
    switch (relationOf(npc)) {
    case NPCRelation::Friend:
        return launcher == 0;
    case NPCRelation::Enemy:
        return launcher == 1 || launcher == 2;
    case NPCRelation::NonFighter:
        return launcher == 0 || launcher == 1 || launcher == 2;
    default:
        return false;
    }
}
