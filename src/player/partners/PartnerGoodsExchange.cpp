// Moving items between the player's inventory and a partner's equipment.
// A partner has no bag of its own: what it puts on comes out of the
// player's bag or quick-use bar and what it takes off goes back there.
// Every check runs before the first change, so a refusal leaves the
// partner, the slots and the character record as they were.
#include "PartnerManager.h"

#include "npc/attributes/EquipmentSlots.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "player/inventory/GoodsSlot.h"
#include "player/inventory/InventoryWorld.h"
#include "world/LiveWorld.h"

#include <limits>

namespace {

// The highest count a slot can hold; stacks at this limit are passed over or refused, because one
// more piece would overflow the counter.
constexpr std::int32_t kPartnerStackLimit = std::numeric_limits<std::int32_t>::max();

constexpr const char* kCannotChange = "同伴当前不能更换装备";
constexpr const char* kBadSlot = "包裹位置无效";
constexpr const char* kBadPart = "同伴装备位置无效";
constexpr const char* kNoReceivingSlot = "物品栏位置已满！";
constexpr const char* kPickedPartGone = "拿起的同伴装备已不存在";

// Returns false in every case, so a check can refuse and leave in one statement. The message
// pointer may be null.
bool refusePartnerExchange(std::string* message, const std::string& text)
{
    if (message)
        *message = text;
    return false;
}

// Clears the message, so a refusal left from an earlier attempt isn't shown after a success.
bool exchangeDone(std::string* message)
{
    if (message)
        message->clear();
    return true;
}

GoodsManager* playerInventory()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->goodsManager() : nullptr;
}

bool mayChangeEquipment(const std::shared_ptr<NPC>& partner)
{
    // The null test comes first because the calls after it dereference the partner. The exchange
    // methods rely on this check to reject a null partner.
    return partner && PartnerManager::isPartner(*partner) && partner->canEquipAsPartner();
}

bool isPartnerPart(std::int32_t part)
{
    return part >= 0 && part < kEquipmentSlotCount;
}

// A bag or quick-use slot that exists in the vector.
bool isExchangeSlot(const GoodsManager& inventory, std::int32_t index)
{
    return index >= 0 && index < inventory.slotCount() &&
           (inventory.isStoreIndex(index) || inventory.isBottomIndex(index));
}

GoodsSlot& slotAt(GoodsManager& inventory, std::int32_t index)
{
    // There is no range check here; the index must have passed `isExchangeSlot` or come from a
    // loop within the slot range.
    return inventory.slots()[static_cast<std::size_t>(index)];
}

// The first bag or quick-use slot whose stack `item` may join (none when
// the pack keeps one piece per slot), else the first empty one; -1 when
// neither exists. `needsGoods` also asks the stack to hold goods.
std::int32_t receivingSlotFor(GoodsManager& inventory, const std::string& item, bool needsGoods)
{
    const std::int32_t count = inventory.slotCount();
    // Stacks are searched completely before empty slots. If slot 2 is empty and slot 5 holds the
    // same item, the piece goes to slot 5. Packs with one piece per slot skip this pass.
    if (!inventory.isGoodsListTypeOne()) {
        for (std::int32_t i = 0; i < count; ++i) {
            const GoodsSlot& slot = slotAt(inventory, i);
            if (isExchangeSlot(inventory, i) && (!needsGoods || inventory.hasGoodsAt(i)) &&
                slot.matchesIniFile(item) && slot.count < kPartnerStackLimit)
                return i;
        }
    }
    for (std::int32_t i = 0; i < count; ++i) {
        if (isExchangeSlot(inventory, i) && slotAt(inventory, i).isEmpty())
            return i;
    }
    return -1;
}

// Puts the item into the receiving slot: one more piece on its stack, or a
// fresh slot record.
void receiveItem(GoodsSlot& receiver, const std::string& item, GoodsSlot fresh)
{
    // A receiver that doesn't match is overwritten entirely, so it must be empty by now;
    // `receivingSlotFor` or an earlier `takeOnePiece` sees to that.
    if (receiver.matchesIniFile(item))
        ++receiver.count;
    else
        receiver = std::move(fresh);
}

void takeOnePiece(GoodsSlot& slot)
{
    // A stack of 3 becomes 2; a single piece reaches 0 and the slot is cleared, leaving no record
    // with a zero count.
    if (--slot.count <= 0)
        slot.clear();
}

// What an equip or unequip ends with: the player's bonuses and vitals.
void refreshAfterEquip(GoodsManager& inventory)
{
    // Attributes are recomputed before the vitals are clamped, since the clamp has to work against
    // the new limits.
    inventory.refreshPlayerAttributes(true);
    if (Player* player = InventoryWorld::player())
        player->clampVitals();
}

}  // namespace

bool PartnerManager::equipPartnerFromBag(const std::shared_ptr<NPC>& partner, std::int32_t index,
                                         std::int32_t part, std::string* message)
{
    GoodsManager* inventory = playerInventory();
    if (!mayChangeEquipment(partner) || !inventory)
        return refusePartnerExchange(message, kCannotChange);
    if (!isExchangeSlot(*inventory, index) || !inventory->hasGoodsAt(index))
        return refusePartnerExchange(message, kBadSlot);
    if (!isPartnerPart(part))
        return refusePartnerExchange(message, kBadPart);
    GoodsSlot& source = slotAt(*inventory, index);
    if (!source.goods || source.goods->kind != 1)
        return refusePartnerExchange(message, "只能装备武器防具！");
    std::string refusal;
    if (!GoodsManager::canEquipGoodsAt(source.goods, part, partner, &refusal))
        return refusePartnerExchange(message, refusal);

    // Kept as a copy, because the partner's field is overwritten before the old item is put back
    // into the bag.
    const std::string worn = partner->equipmentInSlot(part);
    // Putting on what is already worn succeeds without moving a piece, so the bag count stays the
    // same.
    if (worn == source.iniFile)
        return exchangeDone(message);
    // Stays -1 when the part is bare, which later means that there is nothing to give back.
    std::int32_t receiver = -1;
    if (!worn.empty()) {
        receiver = receivingSlotFor(*inventory, worn, false);
        // A single piece leaves its slot free for the item it replaces.
        if (receiver < 0 && source.count == 1)
            receiver = index;
        // Reached with no stack to join, no empty slot and a source of two or more: after one
        // piece leaves, that slot is still occupied, so the worn item has no place.
        if (receiver < 0)
            return refusePartnerExchange(message, kNoReceivingSlot);
    }
    // The last check before the changes begin; it writes its own refusal into the message.
    if (!checkCharacterRecordEquipment(partner, part, source.iniFile, message))
        return false;

    const std::string file = source.iniFile;
    // The partner's side goes first because it can still refuse, and at this point the bag hasn't
    // been touched.
    if (!partner->setEquipment(part, file))
        return refusePartnerExchange(message, kBadPart);
    // The piece must leave before the old item arrives, since both may use the same slot. With a
    // single sword replacing a worn axe in a full bag, the slot is cleared and then takes the axe;
    // in reverse order the axe would be the piece removed.
    takeOnePiece(source);
    if (receiver >= 0)
        receiveItem(slotAt(*inventory, receiver), worn, GoodsSlot(worn));
    refreshAfterEquip(*inventory);
    return exchangeDone(message);
}

bool PartnerManager::unequipPartnerPart(const std::shared_ptr<NPC>& partner, std::int32_t part, std::string* message)
{
    GoodsManager* inventory = playerInventory();
    if (!mayChangeEquipment(partner) || !inventory)
        return refusePartnerExchange(message, kCannotChange);
    if (!isPartnerPart(part))
        return refusePartnerExchange(message, kBadPart);
    const std::string worn = partner->equipmentInSlot(part);
    if (worn.empty())
        return refusePartnerExchange(message, "同伴装备已不存在");

    const std::int32_t receiver = receivingSlotFor(*inventory, worn, true);
    if (receiver < 0)
        return refusePartnerExchange(message, kNoReceivingSlot);
    GoodsSlot fresh;
    // A new record is needed only for an empty receiver, and it is built and tested before the
    // part is emptied. Otherwise an item whose goods can't be loaded would leave the partner and
    // reach the bag unusable. When joining a stack, `fresh` stays unused.
    if (slotAt(*inventory, receiver).isEmpty()) {
        fresh = GoodsSlot(worn);
        if (!fresh.goods || !fresh.goods->valid)
            return refusePartnerExchange(message, "同伴装备资源无效");
    }
    // The empty name stands for a bare part, here and in `setEquipment`.
    if (!checkCharacterRecordEquipment(partner, part, std::string(), message))
        return false;

    if (!partner->setEquipment(part, std::string()))
        return refusePartnerExchange(message, kBadPart);
    receiveItem(slotAt(*inventory, receiver), worn, std::move(fresh));
    refreshAfterEquip(*inventory);
    return exchangeDone(message);
}

namespace {

// The slot's item dropped on the part (the checks already passed).
bool dropSlotOnPart(GoodsManager& inventory, NPC& partner, std::int32_t index, std::int32_t part,
                    const std::string& worn, std::string* message)
{
    GoodsSlot& slot = slotAt(inventory, index);
    // The same item on both sides needs no exchange, whatever the size of the stack.
    if (slot.iniFile == worn)
        return exchangeDone(message);
    // An exact exchange moves one piece for one piece; a stack would have
    // to split where the player did not ask.
    if (!worn.empty() && slot.count > 1)
        return refusePartnerExchange(message, "堆叠物品不能与已装备物品精确交换，请使用 A 装备");
    const std::string file = slot.iniFile;
    if (!partner.setEquipment(part, file))
        return refusePartnerExchange(message, kBadPart);
    // With something worn, the stack test above has left a single piece here, so the whole slot
    // can be replaced. On a bare part a stack is allowed and gives up just one piece.
    if (!worn.empty())
        slot = GoodsSlot(worn);
    else
        takeOnePiece(slot);
    inventory.refreshPlayerAttributes(true);
    return exchangeDone(message);
}

// The part's item dropped on the slot (the checks already passed).
bool dropPartOnSlot(GoodsManager& inventory, NPC& partner, std::int32_t index, std::int32_t part,
                    const std::string& worn, std::string* message)
{
    GoodsSlot& slot = slotAt(inventory, index);
    if (!inventory.hasGoodsAt(index)) {
        std::int32_t receiver = index;
        // Dropped on a free bag place, the piece still joins its bag stack.
        if (inventory.isStoreIndex(index) && !inventory.isGoodsListTypeOne()) {
            // The end index is included. Only bag places are searched, so a piece dropped on a
            // quick-use place stays there. Dropped on free place 7 while place 3 holds two of the
            // same, it makes three at place 3 and leaves 7 empty.
            for (std::int32_t i = inventory.storeIndexBegin(); i <= inventory.storeIndexEnd(); ++i) {
                const GoodsSlot& stack = slotAt(inventory, i);
                if (inventory.hasGoodsAt(i) && stack.matchesIniFile(worn) && stack.count < kPartnerStackLimit) {
                    receiver = i;
                    break;
                }
            }
        }
        if (!partner.setEquipment(part, std::string()))
            return refusePartnerExchange(message, kBadPart);
        if (receiver == index)
            slot = GoodsSlot(worn);
        else
            ++slotAt(inventory, receiver).count;
        return exchangeDone(message);
    }
    if (slot.iniFile == worn) {
        // With one piece per slot, two equal items can't merge and swapping them would change
        // nothing, so this counts as done.
        if (inventory.isGoodsListTypeOne())
            return exchangeDone(message);
        if (slot.count >= kPartnerStackLimit)
            return refusePartnerExchange(message, "该物品数量已达到上限");
        if (!partner.setEquipment(part, std::string()))
            return refusePartnerExchange(message, kBadPart);
        ++slot.count;
        return exchangeDone(message);
    }
    // The slot holds a different item from here on. Only a single piece can trade places, because
    // the rest of a stack would have nowhere to stay.
    if (slot.count > 1)
        return refusePartnerExchange(message, "堆叠物品不能与同伴装备精确交换，请选择空格");
    // Both sides are captured before the change: the slot's file name goes to the partner, and the
    // record built from the worn item then replaces the slot.
    GoodsSlot taken(worn);
    const std::string file = slot.iniFile;
    if (!partner.setEquipment(part, file))
        return refusePartnerExchange(message, kBadPart);
    slot = std::move(taken);
    return exchangeDone(message);
}

}  // namespace

bool PartnerManager::exchangeBagSlotWithPartnerEquipment(const std::shared_ptr<NPC>& partner, std::int32_t index,
                                                         std::int32_t part, bool fromBag, std::string* message)
{
    GoodsManager* inventory = playerInventory();
    if (!mayChangeEquipment(partner) || !inventory)
        return refusePartnerExchange(message, kCannotChange);
    if (!isExchangeSlot(*inventory, index))
        return refusePartnerExchange(message, kBadSlot);
    if (!isPartnerPart(part))
        return refusePartnerExchange(message, kBadPart);

    const std::string worn = partner->equipmentInSlot(part);
    const bool slotHolds = inventory->hasGoodsAt(index);
    // The drag may have started earlier, so the side it came from is checked again: a slot must
    // still hold goods, and a part must still be worn.
    if (fromBag && !slotHolds)
        return refusePartnerExchange(message, "拿起的物品已不存在");
    if (!fromBag && worn.empty())
        return refusePartnerExchange(message, kPickedPartGone);
    const GoodsSlot& slot = slotAt(*inventory, index);
    // The slot's item needs the equip check only if it will land on the part. That is so for a
    // drag from the bag, and for a drag from the part onto a different item; onto an empty slot or
    // an equal item, nothing is put on.
    if (slotHolds && (fromBag || slot.iniFile != worn)) {
        std::string refusal;
        if (!GoodsManager::canEquipGoodsAt(slot.goods, part, partner, &refusal))
            return refusePartnerExchange(message, refusal);
    }
    // Works out what the part will hold afterwards, for the record check. A helmet dragged to an
    // empty slot or onto the same helmet checks for a bare part; dragged onto another helmet, it
    // checks for that one.
    const bool partEmptied = !fromBag && (!slotHolds || slot.matchesIniFile(worn));
    if (!checkCharacterRecordEquipment(partner, part, partEmptied ? std::string() : slot.iniFile, message))
        return false;

    if (fromBag)
        return dropSlotOnPart(*inventory, *partner, index, part, worn, message);
    return dropPartOnSlot(*inventory, *partner, index, part, worn, message);
}

bool PartnerManager::swapPartnerEquipmentParts(const std::shared_ptr<NPC>& partner, std::int32_t first,
                                               std::int32_t second, std::string* message)
{
    if (!mayChangeEquipment(partner))
        return refusePartnerExchange(message, kCannotChange);
    if (!isPartnerPart(first) || !isPartnerPart(second))
        return refusePartnerExchange(message, kBadPart);
    // These copies keep both names alive while the fields are overwritten below; without them the
    // second assignment would read the first one's result.
    const std::string a = partner->equipmentInSlot(first);
    const std::string b = partner->equipmentInSlot(second);
    // Only the first part, the one picked up, must hold something. The second may be bare, and the
    // swap is then a plain move.
    if (a.empty())
        return refusePartnerExchange(message, kPickedPartGone);
    if (first == second)
        return exchangeDone(message);

    std::string refusal;
    // The parts store only file names, so a temporary slot loads the goods that the equip check
    // needs. It never enters the inventory.
    const GoodsSlot movedA(a);
    if (!GoodsManager::canEquipGoodsAt(movedA.goods, second, partner, &refusal))
        return refusePartnerExchange(message, refusal);
    if (!b.empty()) {
        const GoodsSlot movedB(b);
        if (!GoodsManager::canEquipGoodsAt(movedB.goods, first, partner, &refusal))
            return refusePartnerExchange(message, refusal);
    }
    // Both resulting parts are checked before either changes: the first with `b`, which may be
    // empty, and the second with `a`.
    if (!checkCharacterRecordEquipment(partner, first, b, message) ||
        !checkCharacterRecordEquipment(partner, second, a, message))
        return false;

    if (!partner->setEquipment(first, b) || !partner->setEquipment(second, a))
        return refusePartnerExchange(message, kBadPart);
    return exchangeDone(message);
}
