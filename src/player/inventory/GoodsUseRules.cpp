// Who may use or wear an item: its User list, its minimum level, the sex
// rule of packs that restrict equipment, and for wearing the kind and the
// part. The inventory asks with the player; the partner equipment exchange
// asks the same with a partner as the wearer.
#include "GoodsManager.h"

#include "InventoryWorld.h"

#include "npc/attributes/EquipmentSlots.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <utility>
#include <vector>

namespace {

void refuseWith(std::string* message, std::string text)
{
    if (message)
        *message = std::move(text);
}

// The character whose level the rule compares: a consumable's user is
// always the player of the game (none without a game), a wearer itself.
const NPC* levelHolder(const std::shared_ptr<NPC>& character, bool equipment)
{
    if (equipment)
        return character.get();
    return InventoryWorld::player();
}

bool sexRestricted()
{
    const LiveWorld* game = LiveWorld::current();
    return game && game->global() && game->global()->equipmentSexRestriction;
}

}  // namespace

bool Goods::checkUser(const std::shared_ptr<Goods>& goods, const std::shared_ptr<NPC>& character, bool equipment,
                      std::string* message)
{
    if (!goods)
        return false;
    if (character) {
        const std::vector<std::string> names = {character->Name, character->displayName(), character->ShowName,
                                                character->name};
        if (!goods->users.empty() && !goods->allowsAnyUser(names)) {
            refuseWith(message, "使用者：" + goods->userListText());
            return false;
        }
    }
    const NPC* holder = levelHolder(character, equipment);
    if (goods->minUserLevel > 0 && holder && holder->Level < goods->minUserLevel) {
        refuseWith(message, "需要等级" + std::to_string(goods->minUserLevel));
        return false;
    }
    if (!equipment)
        return true;
    if (sexRestricted() && goods->sex > 0 && character) {
        const std::int32_t sex = character->Sex == 0 ? 1 : character->Sex;
        if (sex != goods->sex) {
            refuseWith(message, "无法装备该物品");
            return false;
        }
    }
    return true;
}

bool GoodsManager::canUseSlot(std::int32_t index, const std::shared_ptr<NPC>& character, std::string* message) const
{
    if (!isSlotIndex(index))
        return false;
    const GoodsSlot& slot = slots_[static_cast<std::size_t>(index)];
    if (slot.isEmpty() || !slot.goods || slot.count <= 0)
        return false;
    return Goods::checkUser(slot.goods, character, slot.goods->kind == 1, message);
}

bool GoodsManager::canEquipGoodsAt(const std::shared_ptr<Goods>& goods, std::int32_t part,
                                   const std::shared_ptr<NPC>& character, std::string* message)
{
    if (!Goods::checkUser(goods, character, true, message))
        return false;
    if (goods->kind != 1) {
        refuseWith(message, "只能装备武器防具");
        return false;
    }
    if (goods->noNeedToEquip > 0) {
        refuseWith(message, "无需装备");
        return false;
    }
    if (equipSlotFromPartName(goods->part) != part) {
        refuseWith(message, "装备位置不符");
        return false;
    }
    return true;
}

bool GoodsManager::canEquipSlotAt(std::int32_t index, std::int32_t part, const std::shared_ptr<NPC>& character,
                                  std::string* message) const
{
    if (!canUseSlot(index, character, message))
        return false;
    return canEquipGoodsAt(slots_[static_cast<std::size_t>(index)].goods, part, character, message);
}
