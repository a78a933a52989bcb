// The two moments of an attack: the start turns the character to the
// target, prepares the magic and begins the Attack action; the fire moment
// inside that action launches what was prepared.
#include "actors/actions/NPCActionBase.h"
#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "npc/core/NPC.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>

namespace {

// The smallest direction count of the loaded attack sprites; 0 when none
// is loaded.
std::int32_t attackDirectionCount(const NPC& npc)
{
    std::int32_t count = 0;
    for (std::size_t index : {ActionResourceIndex::Attack, ActionResourceIndex::Attack1, ActionResourceIndex::Attack2}) {
        const IMPImagePtr& sprite = npc.actionResources[index].image;
        if (!sprite)
            continue;
        // A sprite reporting no directions counts as having one. Zero in count means nothing found
        // yet, so the first sprite sets it and later ones can only lower it: 16 and then 8
        // directions give 8.
        const std::int32_t directions = std::max(sprite->directions, 1);
        count = count == 0 ? directions : std::min(count, directions);
    }
    return count;
}

}  // namespace

// The answer is true only when bit 0 of the flags is set and a magic was given. A magic stored
// without the additional effect also answers false, so false does not mean that nothing was
// prepared.
bool NPC::setPreparedAttackMagic(const std::shared_ptr<Magic>& magic, std::uint32_t optionFlags)
{
    attackLaunch.preparedAttackMagic = magic;
    attackLaunch.preparedUsesNativeRule = false;
    attackLaunch.preparedAttackLevel = 0;
    attackLaunch.hasPreparedAttackMagic = magic != nullptr;
    attackLaunch.preparedApplyAdditionalEffect = magic && (optionFlags & 1u) != 0;
    return (optionFlags & 1u) != 0 && attackLaunch.hasPreparedAttackMagic;
}

void NPC::clearPendingAttack()
{
    attackLaunch.clearPrepared();
}

std::shared_ptr<Magic> NPC::prepareAttack(TileCoord target, const std::shared_ptr<GameElement>& targetElement,
                                          std::int32_t mode)
{
    clearPendingAttack();
    std::shared_ptr<Magic> magic = chooseMagicForAttack(target, targetElement, mode);
    // Read after the choice, because chooseMagicForAttack updates the last used option that
    // supplies the effect flag and the level.
    const bool fromOption = hasLastUsedAttackOption;
    setPreparedAttackMagic(magic, fromOption && lastUsedAttackOption.applyAdditionalEffect ? 1u : 0u);
    // Has to follow setPreparedAttackMagic, which resets both the level and the native rule mark.
    // A level of 0 makes launchAttackMagic fall back to AttackLevel.
    attackLaunch.preparedAttackLevel = fromOption ? lastUsedAttackOption.level : 0;
    attackLaunch.preparedUsesNativeRule = attackLaunch.hasPreparedAttackMagic && usesNativeAttackRule();
    return magic;
}

void NPC::attackTile(TileCoord target, const std::shared_ptr<GameElement>& targetElement, bool requestFlag)
{
    // A controller with no current action may start an attack; only a running action that refuses
    // the switch blocks it here.
    const std::shared_ptr<NPCActionBase> current = actionController ? actionController->current() : nullptr;
    if (!actionController || (current && !current->canSwitchTo(NPCActionKind::Attack)))
        return;
    if (!canPerformAction(NPCActionKind::Attack) || immobilized || petrified)
        return;
    const std::int32_t count = attackDirectionCount(*this);
    const std::int32_t dir = directionBetweenTiles(tile(), target);
    // Facing is settled before any magic is chosen, so a refusal up to this point leaves the
    // attack plan and the last used option untouched.
    if (count == 0 || !spriteCanFace(dir, count))
        return;
    // Mode 2 makes the magic choice check the element as a target; mode 1 aims at a bare tile and
    // skips that check.
    const std::int32_t mode = targetElement ? 2 : 1;
    // No usable magic means no attack at all.
    if (!prepareAttack(target, targetElement, mode))
        return;
    // Set only once a magic is ready, so a refused attack keeps the earlier follow element, attack
    // tile and direction.
    followElement = targetElement;
    attackLaunch.attackTile = target;
    attackLaunch.attackTargetMode = mode;
    direction = dir;
    // Attacking counts as combat: the out-of-combat regeneration starts over.
    outOfCombatTime = 0;
    regenCarry = {};
    actionController->request(NPCActionKind::Attack, requestFlag);
}

bool NPC::firePreparedAttack(TileCoord target, const std::shared_ptr<GameElement>& targetElement)
{
    if (!attackLaunch.hasPreparedAttackMagic)
        return false;
    // The copy keeps the values through the clearing, which comes before the launch so that one
    // preparation is not fired twice.
    const AttackLaunchRecord prepared = attackLaunch;
    clearPendingAttack();
    if (prepared.preparedUsesNativeRule) {
        // The native attack aims at the tile only and remembers no target.
        launchAttackMagic(pickNativeAttackMagic(), target, nullptr, true, 0);
        return true;
    }
    return launchAttackMagic(prepared.preparedAttackMagic, target, targetElement,
                             prepared.preparedApplyAdditionalEffect, prepared.preparedAttackLevel);
}

bool NPC::launchAttackMagic(std::shared_ptr<Magic> magic, TileCoord target,
                            const std::shared_ptr<GameElement>& targetElement, bool additional, std::int32_t level)
{
    if (!magic)
        return false;
    // A level below 1 means none was given: level 3 stays 3, while level 0 with an AttackLevel of
    // 14 becomes 10.
    const std::int32_t L = level >= 1 ? level : std::clamp(AttackLevel, 1, 10);
    // A target out of sight is not remembered for combat, yet the magic below still receives it.
    if (targetElement && canSeeTile(targetElement->tile())) {
        lastCombatTarget = targetElement;
        lastCombatTargetTime = time();
        setAttackTarget(targetElement);
    }
    const auto self = std::static_pointer_cast<GameElement>(weak_from_this().lock());
    std::shared_ptr<MagicDispatchContext> context;
    const std::vector<std::shared_ptr<Effect>> effects =
        Magic::use(magic, self, tile(), target, L, attack(), evade(), magicLauncher(), targetElement, context);
    if (additional) {
        for (const std::shared_ptr<Effect>& effect : effects) {
            if (effect)
                effect->AdditionalEffect = handWeaponEffectType;
        }
    }
    return true;
}

// Launches at once, with neither a prepared record nor the Attack action in between.
bool NPC::attackTarget(TileCoord target, const std::shared_ptr<GameElement>& element, std::int32_t mode)
{
    std::shared_ptr<Magic> magic = chooseMagicForAttack(target, element, mode);
    // Under the native rule the chosen magic only decides whether to attack; another pick is
    // launched. With no magic, control falls through and launchAttackMagic answers false.
    if (magic && usesNativeAttackRule())
        return launchAttackMagic(pickNativeAttackMagic(), target, element, true, 0);
    const bool fromOption = hasLastUsedAttackOption;
    return launchAttackMagic(magic, target, element, fromOption && lastUsedAttackOption.applyAdditionalEffect,
                             fromOption ? lastUsedAttackOption.level : 0);
}

void NPC::attackWith(TileCoord target, const std::shared_ptr<GameElement>& targetElement)
{
    attackTile(target, targetElement, true);
    waitForScriptAction(ScriptWaitKind::UntilIdle);
}
