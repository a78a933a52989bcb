/*
 * Answers questions about a character's present state: whether it shows, which tiles its step
 * holds, its summons, equipment totals and relation. Links to other objects are weak references
 * locked before use, so a vanished object gives an empty or uncounted result. Equipment totals
 * take one of two paths: for the player of the current world the inventory slots are summed wide
 * and then clamped, for others the stored EquipmentBonus is returned. The current world and its
 * player may both be absent, and the functions that need them test for that first.
 */
#include "script/queries/CharacterQueries.h"

#include "effects/Effect.h"
#include "npc/core/CharacterCasts.h"
#include "npc/core/NPC.h"
#include "npc/records/NPCActionResource.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "script/queries/StateQueries.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The ten totals as 64-bit sums, in EquipmentBonus order.
using WideTotals = std::array<std::int64_t, 10>;

// A value times a count of pieces stays below 2^62 in magnitude; the
// running sums saturate at 2^62, far beyond the 32-bit range the answer is
// clamped to, so adding one never leaves 64 bits.
constexpr std::int64_t kWideLimit = std::int64_t{1} << 62;

void addGoodsTotals(WideTotals& totals, const Goods& goods, std::int64_t times)
{
    // The position in this list is the only link between a goods field and its total, so it must
    // match the indices clampedTotals reads.
    const std::int32_t values[10] = {goods.lifeMax, goods.thewMax, goods.manaMax, goods.attack, goods.attack2,
                                     goods.attack3, goods.defend,  goods.defend2, goods.defend3, goods.evade};
    // Clamping after each addition keeps the next one in range. Attack 5 with times 3 adds 15 to
    // totals[3].
    for (std::size_t i = 0; i < totals.size(); ++i)
        totals[i] = std::clamp(totals[i] + values[i] * times, -kWideLimit, kWideLimit);
}

EquipmentBonusTotals clampedTotals(const WideTotals& totals)
{
    using SaturatingConversions::clampToInt32;
    EquipmentBonusTotals result;
    result.LifeMax = clampToInt32(totals[0]);
    result.ThewMax = clampToInt32(totals[1]);
    result.ManaMax = clampToInt32(totals[2]);
    result.Attack = clampToInt32(totals[3]);
    result.Attack2 = clampToInt32(totals[4]);
    result.Attack3 = clampToInt32(totals[5]);
    result.Defend = clampToInt32(totals[6]);
    result.Defend2 = clampToInt32(totals[7]);
    result.Defend3 = clampToInt32(totals[8]);
    result.Evade = clampToInt32(totals[9]);
    return result;
}

// Worn equipment counts once whatever its stack; elsewhere only goods that
// work without being worn count, once per piece.
EquipmentBonusTotals inventoryTotals(const GoodsManager& inventory)
{
    WideTotals totals{};
    const std::vector<GoodsSlot>& slots = inventory.slots();
    // The index must pass both the inventory's own test and the vector's size, since slotCount()
    // and slots() are asked separately.
    for (std::int32_t index = 0; index < inventory.slotCount(); ++index) {
        if (!inventory.hasGoodsAt(index) || static_cast<std::size_t>(index) >= slots.size())
            continue;
        const GoodsSlot& slot = slots[static_cast<std::size_t>(index)];
        if (!slot.goods || slot.goods->kind != 1)
            continue;
        // A worn stack of 3 with attack 5 adds 5; the same stack in the bag adds 15 if
        // noNeedToEquip is above 0, otherwise nothing.
        if (inventory.isEquipIndex(index))
            addGoodsTotals(totals, *slot.goods, 1);
        else if (slot.goods->noNeedToEquip > 0 && slot.count > 0)
            addGoodsTotals(totals, *slot.goods, slot.count);
    }
    return clampedTotals(totals);
}

}  // namespace

bool isNpcVisibleNow(const NPC& character)
{
    return character.isPresent && !character.isInTransport() && character.specialStateRemaining == 0;
}

std::vector<TileCoord> stepOccupiedTiles(const NPC& character)
{
    // Either an interrupted move or an action controller is enough to ask for the pending tiles.
    if (!character.interruptedMoveActive && !character.actionController)
        return {};
    return character.pendingStepTiles();
}

std::int32_t minDirectionCount(std::span<const NPCActionResource* const> records)
{
    // Zero means no sprite counted yet, which is unambiguous because each counted sprite gives at
    // least 1. Directions 8, 0 and 4 count as 8, 1 and 4, so the answer is 1.
    std::int32_t smallest = 0;
    for (const NPCActionResource* record : records) {
        if (!record || !record->image)
            continue;
        const std::int32_t count = std::max(1, record->image->directions);
        smallest = smallest == 0 ? count : std::min(smallest, count);
    }
    return smallest;
}

std::shared_ptr<NPC> lockAsNpc(const std::weak_ptr<GameElement>& element)
{
    return CharacterCasts::asCharacter(element.lock());
}

std::int32_t liveSummonedCount(const NPC& summoner)
{
    std::int32_t count = 0;
    for (const auto& [magic, queue] : summoner.summonsByMagic) {
        for (const std::weak_ptr<NPC>& reference : queue) {
            const std::shared_ptr<NPC> summoned = reference.lock();
            // The INT32_MAX test stops the count at its limit instead of letting it overflow.
            if (summoned && !summoned->isInDeathAction() && !summoned->isHidden() && count < INT32_MAX)
                ++count;
        }
    }
    return count;
}

std::shared_ptr<NPC> summonOwner(const NPC& character)
{
    const std::shared_ptr<Effect> effect = character.summoningEffect.lock();
    return effect ? CharacterCasts::asCharacter(effect->User) : nullptr;
}

EquipmentBonusTotals characterEquipmentTotals(const NPC& character)
{
    const LiveWorld* game = LiveWorld::current();
    // The player is recognised by object identity, not by kind. A world without a goods manager
    // gives the player zero totals, not its EquipmentBonus.
    if (game && game->player().get() == &character)
        return game->goodsManager() ? inventoryTotals(*game->goodsManager()) : EquipmentBonusTotals{};
    return character.equipmentBonus;
}

EquipmentBonusTotals StateQueries::equipmentBonusTotals(const std::shared_ptr<NPC>& character)
{
    return character ? characterEquipmentTotals(*character) : EquipmentBonusTotals{};
}

std::int32_t StateQueries::runtimeRelation(const NPC& character)
{
    const LiveWorld* game = LiveWorld::current();
    if (game && game->player()) {
        const Player& player = *game->player();
        if (&player == &character)
            return 0;
        // A character the player controls reads as 0 only while its stored Relation is 1; other
        // stored values pass through unchanged.
        if (character.Relation == 1 && player.controlledNpc().get() == &character)
            return 0;
    }
    return character.Relation;
}
