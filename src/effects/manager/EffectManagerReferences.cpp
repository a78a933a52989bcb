// When the controlled character is swapped out, effects, queued launches and
// characters' pushes that still refer to it are pointed at the copy that
// stands in for it, so that their hits and kills are still credited.
#include "effects/EffectManager.h"

#include "actors/NPCManager.h"
#include "effects/Effect.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

namespace {

// A summon owned (through its chain) by the outgoing character keeps its
// place but is owned by the replacement from now on.
void moveSummonOwnership(const std::shared_ptr<GameElement>& element, const std::shared_ptr<NPC>& outgoing,
                         const std::shared_ptr<NPC>& replacement)
{
    const auto character = std::dynamic_pointer_cast<NPC>(element);
    if (character && NPC::resolveExperienceOwner(character) == outgoing)
        character->summonExperienceOwner = replacement;
}

}  // namespace

bool EffectManager::replaceUserReference(std::shared_ptr<GameElement>& user, const std::shared_ptr<NPC>& outgoing,
                                         const std::shared_ptr<NPC>& replacement)
{
    if (!user)
        return false;
    if (user == outgoing) {
        user = replacement;
        return true;
    }
    moveSummonOwnership(user, outgoing, replacement);
    return false;
}

bool EffectManager::replaceSourceReference(std::weak_ptr<NPC>& source, const std::shared_ptr<NPC>& outgoing,
                                           const std::shared_ptr<NPC>& replacement)
{
    const std::shared_ptr<NPC> current = source.lock();
    if (!current)
        return false;
    if (current == outgoing) {
        source = replacement;
        return true;
    }
    moveSummonOwnership(current, outgoing, replacement);
    return false;
}

void EffectManager::replaceMotionSources(NPC& character, const std::shared_ptr<NPC>& outgoing,
                                         const std::shared_ptr<NPC>& replacement)
{
    // The strong companion keeps a detached copy alive as long as the push
    // refers to it.
    if (replaceSourceReference(character.forcedMove.forcedMoveSource, outgoing, replacement))
        character.forcedMove.forcedMoveSourceHold = replacement;
    if (replaceSourceReference(character.knockBack.bounceSource, outgoing, replacement))
        character.knockBack.bounceSourceHold = replacement;
}

void EffectManager::replaceCharacterReferences(const std::shared_ptr<NPC>& outgoing,
                                               const std::shared_ptr<NPC>& replacement)
{
    if (!outgoing || !replacement)
        return;
    for (const std::shared_ptr<Effect>& effect : effects_)
        if (effect)
            replaceUserReference(effect->User, outgoing, replacement);
    for (DelayedEffectRecord& record : delayedEffects_)
        replaceUserReference(record.user, outgoing, replacement);
    for (TrailRecord& record : trails_)
        replaceUserReference(record.user, outgoing, replacement);
    const LiveWorld* world = LiveWorld::current();
    if (!world)
        return;
    if (const std::shared_ptr<Player>& player = world->player())
        replaceMotionSources(*player, outgoing, replacement);
    if (const std::shared_ptr<NPCManager>& npcs = world->npcManager())
        for (const std::shared_ptr<NPC>& npc : npcs->npcs())
            if (npc)
                replaceMotionSources(*npc, outgoing, replacement);
}
