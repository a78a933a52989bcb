// The player's weapon attack: the thew it costs, the directions its sprite
// can show, and the launches at the hit frame, the practised martial art
// lending its attack magic.
#include "player/core/Player.h"

#include "actors/actions/NPCActionBase.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/manager/MagicManager.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>

namespace {

constexpr std::int32_t kAttackThewCost = 10;

// The direction count the attack can show: the magic's user sprite when it
// has one, else the smallest of the loaded attack sprites (0 when none).
std::int32_t playerAttackDirections(const Player& player, const Magic& magic)
{
    // A sprite that declares no directions counts as having one, so 0 keeps its meaning of no
    // sprite.
    if (magic.sprites.useAction)
        return std::max(magic.sprites.useAction->directions, 1);
    std::int32_t count = 0;
    for (std::size_t index : {ActionResourceIndex::Attack, ActionResourceIndex::Attack1, ActionResourceIndex::Attack2}) {
        const IMPImagePtr& sprite = player.actionResources[index].image;
        if (!sprite)
            continue;
        const std::int32_t directions = std::max(sprite->directions, 1);
        // Sprites with 8, 4 and 8 directions give 4, so the facing is judged by the sprite that
        // can show the fewest.
        count = count == 0 ? directions : std::min(count, directions);
    }
    return count;
}

// The usable magic in the practice slot, or none.
std::shared_ptr<Magic> practisedMagic()
{
    const LiveWorld* world = LiveWorld::current();
    MagicManager* magics = world ? world->magicManager() : nullptr;
    if (!magics)
        return nullptr;
    const std::int32_t index = magics->xiuLianIndex();
    // Must pass before the index is cast to an unsigned type and used on activeSlots.
    if (!magics->isUsableSlot(index))
        return nullptr;
    return magics->activeSlots[static_cast<std::size_t>(index)].magic;
}

// The magic side of a user: the player's own, else by its relation.
std::int32_t launchSide(const NPC& user)
{
    // Tested before the relation, so a user of Kind 2 gets side 2 whatever its Relation holds.
    if (user.Kind == 2)
        return 2;
    switch (user.Relation) {
    case 0:
        return 1;
    case 2:
        return 3;
    default:
        return 0;
    }
}

}  // namespace

// Refuses without a trace until prepareAttack has run; from there a refusal must also clear the
// pending attack. Nothing is launched here: the method stores target, facing and launch data, then
// requests the Attack action. Scripted attacks skip the thew cost but not the other checks.
void Player::attackTile(TileCoord target, const std::shared_ptr<GameElement>& targetElement, bool scripted)
{
    const std::shared_ptr<NPCActionBase> current = actionController ? actionController->current() : nullptr;
    if (!actionController || (current && !current->canSwitchTo(NPCActionKind::Attack)))
        return;
    if (!CanFight || !canPerformAction(NPCActionKind::Attack) || immobilized || petrified)
        return;
    const bool free = scripted || isInvincibleByCheat();
    // Thew of exactly 10 is enough and leaves 0; 9 is refused with the message.
    if (!free && Thew < kAttackThewCost) {
        if (LiveWorld* world = LiveWorld::current())
            world->showMessage("体力不足!");
        return;
    }
    // The mode is 2 when an element is aimed at and 1 for a bare tile. It goes to prepareAttack
    // and is kept in attackLaunch.
    const std::int32_t option = targetElement ? 2 : 1;
    const std::shared_ptr<Magic> magic = prepareAttack(target, targetElement, option);
    if (!magic)
        return;
    const std::int32_t dir = directionBetweenTiles(tile(), target);
    // The facing can only be judged now, because the direction count may come from the prepared
    // magic's own sprite. The preparation is dropped so that no later launch finds it, and thew
    // has not been taken yet.
    if (!spriteCanFace(dir, playerAttackDirections(*this, *magic))) {
        clearPendingAttack();
        return;
    }
    // Paid only after the last check, so a refused attack costs nothing.
    if (!free)
        Thew -= kAttackThewCost;
    followElement = targetElement;
    direction = dir;
    magicTargetTile = target;
    attackLaunch.attackTile = target;
    attackLaunch.attackTargetMode = option;
    // Comes last, so the action finds target, facing and launch data in place however soon it
    // starts.
    actionController->request(NPCActionKind::Attack, scripted);
}

std::shared_ptr<Magic> Player::practiceAttackMagic()
{
    const std::shared_ptr<Magic> practised = practisedMagic();
    if (!practised)
        return nullptr;
    // The level is clamped to the records 1 to 10, so an AttackLevel of 0 reads record 1 and 12
    // reads record 10. A level without an attack magic gives null.
    const std::shared_ptr<Magic> attackMagic = Magic::levelRecord(*practised, std::clamp(AttackLevel, 1, 10)).attackMagic;
    return attackMagic ? resolveMagicReplacement(attackMagic) : nullptr;
}

// Launches what was prepared for the character and returns false, changing nothing, when there is
// none. The preparation is used up, so a second call without a new one launches nothing.
bool Player::launchPreparedAttack(NPC& character, TileCoord tile, const std::shared_ptr<GameElement>& target)
{
    if (!character.attackLaunch.hasPreparedAttackMagic || !character.attackLaunch.preparedAttackMagic)
        return false;
    // Held in a local pointer because the pending attack is cleared before the magic is used.
    std::shared_ptr<Magic> magic = character.attackLaunch.preparedAttackMagic;
    character.clearPendingAttack();
    const auto user = std::static_pointer_cast<GameElement>(character.weak_from_this().lock());
    std::shared_ptr<MagicDispatchContext> context;
    Magic::use(magic, user, character.tile(), tile, character.AttackLevel, character.Attack, character.evade(),
               launchSide(character), target, context);
    return true;
}

// The practised art's attack magic takes the place of the normal attack. Without one, the call
// falls back to attackTarget and returns its result.
bool Player::performPracticeAttack(TileCoord target, const std::shared_ptr<GameElement>& targetElement,
                                   std::int32_t option)
{
    const std::shared_ptr<Magic> practised = practisedMagic();
    const std::shared_ptr<Magic> attackMagic =
        practised ? Magic::levelRecord(*practised, std::clamp(AttackLevel, 1, 10)).attackMagic : nullptr;
    if (!attackMagic)
        return attackTarget(target, targetElement, option);
    std::shared_ptr<Magic> launched = resolveMagicReplacement(attackMagic);
    const auto self = std::static_pointer_cast<GameElement>(weak_from_this().lock());
    std::shared_ptr<MagicDispatchContext> context;
    // The side is fixed at 2 here, the value launchSide gives a user of Kind 2.
    Magic::use(launched, self, tile(), target, AttackLevel, Attack, evade(), 2, targetElement, context);
    return true;
}
