/*
 * Decides whether a character may be struck by an effect and carries out a single hit. Hittability
 * depends mostly on the character's state, validity on whom the effect already holds or has struck
 * and on the hostility rank. A hit checks validity itself but not hittability, moves the effect to
 * the contact point, then tries the possible outcomes in a fixed order; the first that applies
 * ends it.
 */
#include "effects/collision/EffectTargets.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/npcmanager/NPCRelations.h"
#include "effects/Effect.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

// Every direct hit leaves the hit roll to the character.
constexpr std::int32_t kCharacterRollsHit = -1;

bool isActiveInWorld(const std::shared_ptr<NPC>& character)
{
    // Without a world or a manager nobody counts as active, which leaves only players hittable.
    const LiveWorld* world = LiveWorld::current();
    const std::shared_ptr<NPCManager> npcs = world ? world->npcManager() : nullptr;
    return npcs && npcs->isActiveNpc(character);
}

bool partnersFight()
{
    const LiveWorld* world = LiveWorld::current();
    const Global* global = world ? world->global() : nullptr;
    return global && global->partnerCombat;
}

// The hits that keep the effect on the character: swept into a carried
// group, bounced off by a ball, or stuck to. Each is one hit.
bool takesHoldOnHit(const std::shared_ptr<NPC>& character, const std::shared_ptr<Effect>& effect, TileCoord tile)
{
    // Each attempt runs only when those before it declined, so a character swept up is not also
    // stuck to, and the follow-up goes out once.
    bool taken = effect->sweepUpCharacter(character);
    if (!taken && effect->isActiveBall()) {
        effect->bounceOffCharacter(character, tile);
        taken = true;
    }
    taken = taken || effect->stickToCharacter(character);
    if (taken)
        character->onEffectHitFollowUp(effect, kCharacterRollsHit);
    return taken;
}

}  // namespace

bool isCharacterHittable(const std::shared_ptr<NPC>& character, const Effect& effect)
{
    if (!character || character->isWithdrawn || !character->isPresent || character->isInTransport())
        return false;
    if (character->actionKind == NPCActionKind::Death || character->actionKind == NPCActionKind::Hide)
        return false;
    if (character->jumpPhase == 1)
        return false;
    // A player is accepted before the kind and active-list tests and needs to pass neither.
    if (dynamic_cast<const Player*>(character.get()))
        return true;
    const std::int32_t kind = character->Kind;
    if (kind != NPCKind::Fighter && kind != NPCKind::Partner)
        return false;
    if (!isActiveInWorld(character))
        return false;
    if (kind == NPCKind::Partner)
        return partnersFight() || effect.magic.AttackAll > 0;
    return true;
}

std::int32_t effectTargetRank(const std::shared_ptr<NPC>& character, const Effect& effect)
{
    if (!character)
        return kNoHostilityRank;
    // With AttackAll everyone but the effect's own user ranks 0, so hostility plays no part and
    // characters touched at the same time tie on rank.
    if (effect.magic.AttackAll > 0)
        return effect.User == character ? kNoHostilityRank : 0;
    return hostilityRank(effect.Launcher, std::dynamic_pointer_cast<NPC>(effect.User), character);
}

bool isValidEffectTarget(const std::shared_ptr<NPC>& character, const Effect& effect)
{
    if (effect.holdsCharacter(character))
        return false;
    // Earlier pass-through hits rule a character out only while the effect still passes through;
    // leap hits do so in every case.
    if (effect.passesThrough() && effect.wasPassThroughHit(character))
        return false;
    if (effect.wasLeapHit(character))
        return false;
    return effectTargetRank(character, effect) < kNoHostilityRank;
}

bool hitCharacterWithEffect(const std::shared_ptr<NPC>& character, const std::shared_ptr<Effect>& effect,
                            const WorldPoint& hitPosition)
{
    if (!effect || !isValidEffectTarget(character, *effect) || effect->skipsCharacterHits())
        return false;
    // Kept for the pass-through case at the end, the only one here that puts the effect back.
    const WorldPoint before{{effect->tileX, effect->tileY}, effect->offset()};
    effect->tileX = hitPosition.tile.x;
    effect->tileY = hitPosition.tile.y;
    effect->offsetX = hitPosition.offset.x;
    effect->offsetY = hitPosition.offset.y;
    if (takesHoldOnHit(character, effect, hitPosition.tile))
        return true;
    // When beginParasitic declines, the hit goes on to the cases below.
    if (effect->isParasiticLevel() && effect->beginParasitic(character, hitPosition.tile))
        return true;
    if (effect->hasLeapsLeft()) {
        character->onEffectHitFollowUp(effect, kCharacterRollsHit);
        effect->leapToNextTarget(character);
        return true;
    }
    if (!effect->passesThrough()) {
        // The vanish begins before the character's follow-up runs, whereas a leap is made only
        // after it.
        effect->beginVanish(hitPosition.tile, true, hitPosition.offset);
        character->onEffectHitFollowUp(effect, kCharacterRollsHit);
        return true;
    }
    // A pass-through effect flies on from where it was, not from the hit.
    effect->tileX = before.tile.x;
    effect->tileY = before.tile.y;
    effect->offsetX = before.offset.x;
    effect->offsetY = before.offset.y;
    character->onEffectHitFollowUp(effect, kCharacterRollsHit);
    // The effect's own position has been restored by now, so the contact point has to be passed
    // along.
    effect->passThroughCharacter(character, hitPosition.tile, hitPosition.offset);
    return true;
}
