// What a landed blow does besides damage: timed states from its magic
// (locks, change of side, blindness, weakness, morph) and the four status
// states (frozen, immobilized, poisoned, petrified) from the magic's level
// and the effect's AdditionalEffect, as the game's damage profile allows.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "actors/npcmanager/NPCRelations.h"
#include "effects/Effect.h"
#include "engine/Engine.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPCKinds.h"
#include "npc/inifile/NPCIniValues.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>

namespace {

// Durations come from packs: a negative one counts as none.
std::uint64_t hitDuration(std::int64_t value)
{
    return value > 0 ? static_cast<std::uint64_t>(value) : 0;
}

// Without a live world this is 0, a profile under which applyContestedHitState does nothing.
std::int32_t worldDamageProfile()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() ? world->global()->damageProfile : 0;
}

// The clamp guards the array index: level 0 reads record 1 and level 14 reads record 10.
std::int32_t levelSpecialKind(const Effect& effect, std::int32_t level)
{
    return effect.magic.levels[static_cast<std::size_t>(std::clamp(level, 1, 10))].SpecialKind;
}

enum class HitState { Frozen, Immobilized, Poisoned, Petrified };

}  // namespace

// A positive duration replaces the lock that is running, even a longer one: 2000 ms over 5000 ms
// left gives 2000. A duration of zero or less leaves the running lock as it is.
void NPC::applyMagicDisableTimers(const Effect& effect)
{
    if (isPlayerSideInvincible())
        return;
    if (const std::uint64_t move = hitDuration(effect.magic.DisableMoveMilliseconds))
        disableMoveRemaining = move;
    if (const std::uint64_t skill = hitDuration(effect.magic.DisableSkillMilliseconds))
        disableSkillRemaining = skill;
}

void NPC::applyHitSideEffects(const std::shared_ptr<Effect>& effect)
{
    if (!effect)
        return;
    const Magic& magic = effect->magic;
    applyMagicDisableTimers(*effect);

    // The player is never blinded. Others lose their target along with their sight, and they do so
    // even when they resist the change of side below.
    const auto blind = [this, &magic]() {
        if (const std::uint64_t blindness = hitDuration(magic.BlindMilliseconds); blindness && Kind != NPCKind::Player) {
            blindRemaining = blindness;
            clearTarget();
        }
    };
    const std::uint64_t sideChange = hitDuration(magic.ChangeToFriendMilliseconds);
    if (sideChange == 0) {
        blind();
    } else if (Kind != NPCKind::Player) {
        // A character above the magic's MaxLevel resists the change of side.
        if (magic.MaxLevel >= Level)
            toggleChangeToFriend(sideChange);
        blind();
    }

    if (const std::uint64_t weakness = hitDuration(magic.WeakMilliseconds)) {
        weakRemaining = weakness;
        // The character holds its own copy of the magic, so the weakness does not depend on the
        // effect that brought it.
        weakMagic = std::make_shared<Magic>(magic);
    }
    if (const std::uint64_t morph = hitDuration(magic.MorphMilliseconds))
        beginBuff(magic, morph);
}

// Starts the states that need no contest; the ones held back here are left to
// applyContestedHitState, the last step of an ordinary hit. The result tells only whether the
// level's own state began. One started by AdditionalEffect is not reported, so the Hurt decision
// does not see it as a newly applied state.
bool NPC::applyHitStates(const std::shared_ptr<Effect>& effect, std::int32_t level, std::int32_t profile)
{
    if (!effect)
        return false;
    const std::int32_t k = levelSpecialKind(*effect, level);
    if (profile == 1) {
        // Poison and immobilization of a level come only as the contested state.
        if (k == 2 || k == 10) {
            applyAdditionalEffect(effect, level);
            return false;
        }
    } else if (profile == 2 || profile == 3) {
        // Kinds 1 to 3 wait for the contest, and so does AdditionalEffect, which this branch never
        // applies. Kind 10 can still start here.
        if (k >= 1 && k <= 3)
            return false;
        return applySpecialKindState(effect, level);
    }
    // The level's state goes first: if it petrifies, the freeze or poison of AdditionalEffect is
    // then refused, and if both bring the same state, the level's duration stands.
    const bool started = applySpecialKindState(effect, level);
    applyAdditionalEffect(effect, level);
    return started;
}

namespace {

// Starts one status state on `npc`; false when it is already on. A
// petrification ends freezing and immobilization.
bool startHitState(NPC& npc, HitState state, std::uint64_t duration, bool visual)
{
    switch (state) {
    case HitState::Frozen:
        // A running state is neither refreshed nor extended: a new 5000 ms freeze on a character
        // with 2000 ms left changes nothing. The other states follow the same rule.
        if (npc.frozen)
            return false;
        npc.frozen = true;
        npc.frozenRemaining = duration;
        npc.IsFronzenVisualEffect = visual;
        return true;
    case HitState::Immobilized:
        if (npc.immobilized)
            return false;
        npc.immobilized = true;
        npc.immobilizedRemaining = duration;
        npc.IsImmobilizedVisualEffect = visual;
        return true;
    case HitState::Poisoned:
        if (npc.poisoned)
            return false;
        npc.poisoned = true;
        npc.poisonRemaining = duration;
        npc.IsPoisionVisualEffect = visual;
        return true;
    case HitState::Petrified:
        if (npc.petrified)
            return false;
        npc.petrified = true;
        npc.petrifiedRemaining = duration;
        npc.IsPetrifiedVisualEffect = visual;
        npc.clearFrozen();
        npc.clearImmobilized();
        return true;
    }
    return false;
}

}  // namespace

// Petrification shuts out every further state from a level. True means that a state began now, not
// merely that the character has it.
bool NPC::applySpecialKindState(const std::shared_ptr<Effect>& effect, std::int32_t level)
{
    if (!effect || isPlayerSideInvincible() || petrified)
        return false;
    const std::int32_t clamped = std::clamp(level, 1, 10);
    const std::uint64_t duration = hitDuration(Magic::specialKindMillisecondsForLevel(effect->magic, clamped));
    const bool visual = effect->magic.NoSpecialKindEffect < 1;
    switch (levelSpecialKind(*effect, clamped)) {
    case 1:
        return startHitState(*this, HitState::Frozen, duration, visual);
    case 10:
        return startHitState(*this, HitState::Immobilized, duration, visual);
    case 3:
        return startHitState(*this, HitState::Petrified, duration, visual);
    case 2: {
        // Leaving early keeps the recorded poisoner tied to the poison already running; a second
        // poisoning cannot take over the credit.
        if (!startHitState(*this, HitState::Poisoned, duration, visual))
            return false;
        const std::int32_t launcher = effect->Launcher;
        const bool credited = Kind == NPCKind::Player ? launcher == 0 : (launcher == 1 || launcher == 2);
        if (effect->User && credited)
            recordPoisoner(effect->User);
        return true;
    }
    default:
        return false;
    }
}

void NPC::applyAdditionalEffect(const std::shared_ptr<Effect>& effect, std::int32_t level)
{
    if (!effect || isPlayerSideInvincible() || effect->AdditionalEffect == 0)
        return;
    const auto* user = dynamic_cast<const NPC*>(effect->User.get());
    // The duration grows with the caster's level, not the magic's: a level 35 caster gives 35 / 10
    // + 1 = 4, so 4000 ms. Without a character as caster, effect level 3 also gives 4000 ms. The
    // lower limit of 1000 keeps a negative level from wrapping in the unsigned cast.
    const std::int64_t n = user ? std::int64_t{user->Level} / 10 + 1 : std::int64_t{level} + 1;
    const std::uint64_t duration = static_cast<std::uint64_t>(std::max<std::int64_t>(n * 1000, 1000));
    const bool visual = effect->magic.NoSpecialKindEffect < 1;
    switch (effect->AdditionalEffect) {
    case 1:
        // startHitState checks only the state it starts, so the petrified test must stand here and
        // in the poison case.
        if (!petrified)
            startHitState(*this, HitState::Frozen, duration, visual);
        break;
    case 2:
        if (!petrified && startHitState(*this, HitState::Poisoned, duration, visual) && effect->User
            && (effect->Launcher == 1 || effect->Launcher == 2))
            recordPoisoner(effect->User);
        break;
    case 3:
        startHitState(*this, HitState::Petrified, duration, visual);
        break;
    default:
        break;
    }
}

// Starts the states that applyHitStates held back. The profile, the kind of character, life and
// hostility must all allow it before resistance is tested.
void NPC::applyContestedHitState(const std::shared_ptr<Effect>& effect, std::int32_t level, bool negativeEffects)
{
    if (!effect || !negativeEffects)
        return;
    const std::int32_t profile = worldDamageProfile();
    const std::int32_t k = levelSpecialKind(*effect, level);
    bool giveAdditional = false;
    if (profile == 2 || profile == 3) {
        // AdditionalEffect takes precedence over the level's kind: with kind 2 and
        // AdditionalEffect 1 the character can be frozen here, but not poisoned.
        if (effect->AdditionalEffect != 0)
            giveAdditional = true;
        else if (k < 1 || k > 3)
            return;
        if (Kind != NPCKind::Fighter && Kind != NPCKind::Player && Kind != NPCKind::Partner)
            return;
    } else if (profile == 1) {
        if ((k != 2 && k != 10) || (Kind != NPCKind::Fighter && Kind != NPCKind::Player))
            return;
    } else {
        // Under the remaining profiles applyHitStates has already applied both sources without a
        // contest.
        return;
    }
    // Tested again because earlier steps of the same hit, such as the counter magics, have run
    // since the damage was dealt.
    if (Life <= 0 || actionKind == NPCActionKind::Death || isPlayerSideInvincible())
        return;
    const std::int32_t attackerSide = relationOfElement(effect->User, effect->Launcher);
    const std::int32_t ownSide = relationOfElement(std::static_pointer_cast<GameElement>(sharedFromThis()), 2);
    // Only Friend against Enemy counts, in either direction; with any other relation on one side
    // no state starts.
    const bool hostile = (attackerSide == NPCRelation::Friend && ownSide == NPCRelation::Enemy)
                         || (attackerSide == NPCRelation::Enemy && ownSide == NPCRelation::Friend);
    if (!hostile)
        return;
    if (profile == 1) {
        // Evade resists and level overcomes it: evade 70 against level 3 gives 40, so draws up to
        // 40 resist and 41 lets the state through. A negative threshold, as with evade 20 against
        // level 5, stops no draw from 0 upward.
        const std::int64_t threshold = std::int64_t{evade()} - std::int64_t{std::clamp(level, 1, 10)} * 10;
        if (Engine::getRandomInt(99, 0) <= threshold)
            return;
    } else if (hasProtectionSpecialKind(3, 6)) {
        // Profiles 2 and 3 make no draw: this protection alone decides.
        return;
    }
    if (giveAdditional)
        applyAdditionalEffect(effect, level);
    else
        applySpecialKindState(effect, level);
}

void NPC::recordPoisoner(const std::shared_ptr<GameElement>& element)
{
    std::shared_ptr<GameElement> credited = element;
    // A summoned character's poison is credited to its owner. If the owner chain loops or ends in
    // no character, the result is null and no poisoner is kept.
    if (std::dynamic_pointer_cast<NPC>(element))
        credited = resolveExperienceOwner(element);
    poisoner = std::dynamic_pointer_cast<NPC>(credited);
    // The name comes from the credited element itself, so it is looked up even when that is not a
    // character and the cast above gives null.
    PoisonByCharacterName = NPCIni::elementDisplayName(credited);
}
