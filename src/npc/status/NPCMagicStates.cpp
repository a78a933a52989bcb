// The timed magic states a character carries: the hidden state of a self
// magic, the buff with its look and magic list, the change of side, the fly
// magics a self magic replaces, weakness and blindness. How each starts,
// counts down, ends and what comes back at its end; the status effects
// (frozen, poisoned, petrified, immobilized) count down in the update.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"
#include "world/LiveWorld.h"

namespace {

MagicManager* gameMagicManager()
{
    const LiveWorld* world = LiveWorld::current();
    return world ? world->magicManager() : nullptr;
}

}  // namespace

void NPC::beginSpecialState(std::uint64_t duration, bool endsOnAction)
{
    if (duration == 0)
        return;
    specialStateRemaining = duration;
    specialStateEndsOnAction = endsOnAction;
    isHovered = false;
}

void NPC::endSpecialStateOnAction()
{
    if (specialStateRemaining == 0 || !specialStateEndsOnAction)
        return;
    specialStateRemaining = 0;
    specialStateEndsOnAction = false;
}

void NPC::beginBuff(const Magic& magic, std::uint64_t duration)
{
    buffRemaining = duration;
    buffMagic = std::make_shared<Magic>(magic);
    // From the own copy: the look and the list keep what the buff began with.
    applyMagicNpcIni(*buffMagic);
    applyMagicListReplacement(*buffMagic);
    if (NPCActionKind::isPathMoveKind(actionKind))
        stand();
}

void NPC::beginBuffIfTimed(const Magic& magic, std::uint64_t duration)
{
    if (duration != 0)
        beginBuff(magic, duration);
}

void NPC::applyMagicListReplacement(const Magic& magic)
{
    if (magic.ReplaceMagic.empty()) {
        clearMagicListReplacement(true);
        return;
    }
    const bool isPlayer = Kind == NPCKind::Player;
    if (!isPlayer && magic.ReplaceMagic == magicListReplacement)
        return;
    magicListReplacement = magic.ReplaceMagic;
    if (!isPlayer) {
        rebuildMagicList();
        return;
    }
    // The player's list lives in the game's magic manager, which keeps each
    // replacement's state under the owner's and the magic's names.
    if (MagicManager* magics = gameMagicManager())
        magics->applyReplacement(magic.ReplaceMagic, Name + "_" + magic.Name.str());
}

void NPC::clearMagicListReplacement(bool rebuild)
{
    if (magicListReplacement.empty())
        return;
    magicListReplacement.clear();
    if (Kind != NPCKind::Player) {
        if (rebuild)
            rebuildMagicList();
        return;
    }
    if (MagicManager* magics = gameMagicManager())
        magics->restoreReplacedMagics();
}

void NPC::beginFlyMagicReplacement(const std::shared_ptr<Effect>& effect)
{
    clearFlyMagicReplacement(true);
    if (!effect)
        return;
    for (const SharedText* file : {&effect->magic.SpecialKind9ReplaceFlyIni, &effect->magic.SpecialKind9ReplaceFlyIni2})
        if (!file->empty())
            flyMagicReplacements.push_back(*file);
    if (flyMagicReplacements.empty())
        return;
    flyMagicReplacementEffect = effect;
    rebuildMagicList();
}

void NPC::clearFlyMagicReplacement(bool rebuild)
{
    const bool wasOn = !flyMagicReplacements.empty();
    flyMagicReplacementEffect.reset();
    flyMagicReplacements.clear();
    if (wasOn && rebuild)
        rebuildMagicList();
}

void NPC::toggleChangeToFriend(std::uint64_t duration)
{
    if (Kind == NPCKind::Player || duration == 0)
        return;
    if (relationChangeRemaining != 0) {
        // A second change of side ends the first.
        relationChangeRemaining = 0;
        Relation = relationToRestore;
        clearTarget();
        rebuildMagicList();
        return;
    }
    relationToRestore = Relation;
    relationChangeRemaining = duration;
    Relation = Relation == NPCRelation::Enemy ? NPCRelation::Friend : NPCRelation::Enemy;
    clearTarget();
}

namespace {

// Counts a timer down; true when it ran out in this call.
bool countDown(std::uint64_t& remaining, std::uint64_t elapsedMs)
{
    if (remaining == 0)
        return false;
    if (elapsedMs >= remaining) {
        remaining = 0;
        return true;
    }
    remaining -= elapsedMs;
    return false;
}

bool effectHasEnded(const std::weak_ptr<Effect>& reference)
{
    const std::shared_ptr<Effect> effect = reference.lock();
    return !effect || effect->Vanishing || effect->isFinished();
}

}  // namespace

void NPC::updateTimedStates(std::uint64_t elapsedMs)
{
    countDown(disableMoveRemaining, elapsedMs);
    countDown(disableSkillRemaining, elapsedMs);
    updateMagicStates(elapsedMs);
}

void NPC::updateMagicStates(std::uint64_t elapsedMs)
{
    if (!flyMagicReplacements.empty() && effectHasEnded(flyMagicReplacementEffect))
        clearFlyMagicReplacement(true);
    countDown(blindRemaining, elapsedMs);
    if (countDown(specialStateRemaining, elapsedMs))
        specialStateEndsOnAction = false;
    if (countDown(relationChangeRemaining, elapsedMs)) {
        Relation = relationToRestore;
        clearTarget();
        rebuildMagicList();
    }
    // The resets below write only what is set: without a magic state the
    // lines stay clean, and cost no write back to memory.
    if ((weakRemaining == 0 || countDown(weakRemaining, elapsedMs)) && weakMagic)
        weakMagic.reset();
    if (buffRemaining > elapsedMs) {
        buffRemaining -= elapsedMs;
        return;
    }
    // Runs out now, or no buff is on: both calls do nothing without a
    // magic look or list, so no Stand is asked for every frame.
    if (buffRemaining != 0)
        buffRemaining = 0;
    if (buffMagic)
        buffMagic.reset();
    restoreAppearance(true);
    clearMagicListReplacement(true);
}

void NPC::clearMagicStates()
{
    if (relationChangeRemaining != 0)
        Relation = relationToRestore;
    blindRemaining = 0;
    weakRemaining = 0;
    buffRemaining = 0;
    specialStateRemaining = 0;
    relationChangeRemaining = 0;
    specialStateEndsOnAction = false;
    relationToRestore = Relation;
    weakMagic.reset();
    buffMagic.reset();
    restoreAppearance(false);
    clearFlyMagicReplacement(false);
    clearHolderEffect();
    clearMagicListReplacement(false);
}
