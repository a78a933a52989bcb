// Starting a cast from a magic slot: the bar's checks, the instant casts
// that launch at once, and the normal casts that prepare the magic for the
// Magic action (which pays the cost when it releases the cast).

#include "player/core/Player.h"

#include "actors/actions/NPCActionBase.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr const char* kDisabledNotice = "该武功不能使用";
constexpr const char* kCoolingNotice = "武功尚未冷却";
constexpr const char* kNoManaUseNotice = "内力不足!";
// A level must carry both values to take the instant path in castMagicFromSlot; either one alone
// leaves it a normal cast.
constexpr std::int32_t kInstantMoveKind = 13;
constexpr std::int32_t kInstantSpecialKind = 8;

LiveWorld* castWorld()
{
    return LiveWorld::current();
}

void showCastStartNotice(const char* text)
{
    if (LiveWorld* world = castWorld())
        world->showMessage(text);
}

// 0 is kept for a missing sprite; a sprite that reports no directions counts as having one.
std::int32_t castSpriteDirections(const IMPImagePtr& sprite)
{
    return sprite ? std::max(sprite->directions, 1) : 0;
}

std::uint64_t slotCooldownOf(const std::shared_ptr<Magic>& magic)
{
    // A negative cooldown is raised to 0 before the conversion, since -1 would become a huge
    // unsigned wait.
    return magic ? static_cast<std::uint64_t>(std::max<std::int64_t>(magic->ColdMilliSeconds, 0)) : 0;
}

}  // namespace

void Player::castMagic(TileCoord tile, const std::weak_ptr<GameElement>& target, bool scripted)
{
    if (!CanFight)
        return;
    const LiveWorld* world = castWorld();
    MagicManager* magics = world ? world->magicManager() : nullptr;
    if (!magics || currentMagicIndex < 0 || currentMagicIndex >= magics->bottomSlotCount())
        return;
    // The bar position is first turned into an index of the magic list. hasMagicAt has to pass
    // before that slot is looked up and its magic read.
    const std::int32_t index = magics->bottomSlotToIndex(currentMagicIndex);
    if (!magics->hasMagicAt(index))
        return;
    MagicSlot& slot = magics->activeSlots[static_cast<std::size_t>(index)];
    if (slot.magic->DisableUse != 0) {
        showCastStartNotice(kDisabledNotice);
        return;
    }
    castMagicFromSlot(*this, slot, tile, target, index, scripted);
}

// Takes one of two routes after the common refusals: an instant cast pays and launches within this
// call, a normal one prepares the magic and asks for the Magic action. The character may be
// another than the player, but the instant cost is still taken from the player.
void Player::castMagicFromSlot(NPC& character, MagicSlot& slot, TileCoord tile,
                               const std::weak_ptr<GameElement>& target, std::int32_t slotIndex, bool scripted)
{
    if (slot.cooldownMs != 0) {
        showCastStartNotice(kCoolingNotice);
        return;
    }
    // The level indexes the magic's level table, so anything outside 1 to 10 is refused before it
    // is used.
    const std::int32_t level = slot.Level;
    if (level < 1 || level > 10)
        return;
    // The slot's own definition stays the one that cools down and learns;
    // the resolved one is what is cast.
    const std::shared_ptr<Magic> source = slot.magic;
    const std::shared_ptr<Magic> magic = resolveMagicReplacement(source);
    if (!magic || !character.canAffordMagic(magic, true))
        return;
    const MagicLevelData& data = std::as_const(magic->levels)[static_cast<std::size_t>(level)];

    if (data.MoveKind == kInstantMoveKind && data.SpecialKind == kInstantSpecialKind) {
        // No Magic action follows to collect the cost, so it is paid here. A scripted cast is
        // passed on as free.
        if (!payMagicCost(magic, level, true, scripted))
            return;
        character.playActionSound(NPCActionKind::Magic);
        character.endSpecialStateOnAction();
        character.useMagicAt(magic, tile, level, target.lock());
        const LiveWorld* world = castWorld();
        if (MagicManager* magics = world ? world->magicManager() : nullptr) {
            // A negative slotIndex means the cast has no slot in the list, and markMagicUsed is
            // told so.
            magics->markMagicUsed(source, slotCooldownOf(source), slotIndex >= 0);
            // Experience is earned only when the player itself casts and no script asked for it.
            if (&character == this && !scripted)
                magics->gainUseExperience(source, data, Level);
        }
        return;
    }

    const std::shared_ptr<NPCActionBase> acting = character.actionController->current();
    if (!character.canPerformAction(NPCActionKind::Magic) || character.immobilized || character.petrified
        || (acting && !acting->canSwitchTo(NPCActionKind::Magic)))
        return;
    if (!CanUseMana) {
        showCastStartNotice(kNoManaUseNotice);
        return;
    }
    // The magic's own user sprite decides the directions, else the caster's.
    const auto self = std::static_pointer_cast<GameElement>(character.shared_from_this());
    std::int32_t directions = castSpriteDirections(magic->actionSpriteForUser(self));
    if (directions == 0)
        directions = castSpriteDirections(character.actionResources[ActionResourceIndex::Magic].image);
    // Brought into 0 to 7 even from a negative direction: -1 % 8 is -1, and adding 8 gives 7.
    const std::int32_t facing = ((directionBetweenTiles(character.tile(), tile) % 8) + 8) % 8;
    if (directions == 0 || !spriteCanFace(facing, directions))
        return;

    // The Magic action works from the prepared magic, so all of this is set before the request.
    character.setPendingMagic(magic, tile, level, target, slotIndex);
    character.preparedMagic.pendingSourceMagic = source;
    character.targetRef = target;
    magicTargetTile = tile;
    character.direction = character.directionTo(tile);
    // Whether the request was accepted is read from the current action: if it is still the same
    // object, the Magic action did not start and the prepared magic is cleared. Holding the old
    // action also keeps its address from being reused by a new one, which would spoil the
    // comparison.
    const std::shared_ptr<NPCActionBase> before = character.actionController->current();
    character.actionController->request(NPCActionKind::Magic, scripted);
    if (character.actionController->current() == before)
        character.clearPendingMagic();
}
