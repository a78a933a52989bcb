// Giving, taking, counting and equipping the player's goods for the script
// commands, and the give check that branches a script on carried goods.
#include "script/api/goods/GoodsOperations.h"

#include "npc/attributes/EquipmentSlots.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "script/api/ScriptLookup.h"
#include "world/LiveWorld.h"

#include <algorithm>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace ScriptGoodsRules {

constexpr std::int32_t kEquipmentKind = 1;

// Whether the slot carries the goods the give check asks for: by file name
// or display name, byte for byte, as packs have always named them there.
bool carriesExactly(const GoodsSlot& slot, const std::string& wanted)
{
    if (slot.count <= 0)
        return false;
    return slot.iniFile == wanted || (slot.goods && slot.goods->name == wanted);
}

}  // namespace ScriptGoodsRules

void GoodsOperations::addGoods(LiveWorld& world, const std::string& file, std::int32_t count)
{
    if (GoodsManager* goods = world.goodsManager())
        goods->addGoods(file, std::max(count, 1));
}

void GoodsOperations::removeOneGoods(LiveWorld& world, const std::string& file)
{
    if (GoodsManager* goods = world.goodsManager())
        goods->removeOneByFile(file);
}

void GoodsOperations::removeCurrentScriptGoods(LiveWorld& world)
{
    const std::shared_ptr<Goods>& running = world.currentScriptGoods();
    if (running)
        removeOneGoods(world, running->fileName);
}

void GoodsOperations::removeGoodsByName(LiveWorld& world, const std::string& name, std::int32_t count)
{
    if (GoodsManager* goods = world.goodsManager())
        goods->removeByName(name, count);
}

void GoodsOperations::clearGoods(LiveWorld& world)
{
    // Worn bonuses go at once and the vitals follow their maxima down, as
    // when a piece is taken off.
    if (GoodsManager* goods = world.goodsManager())
        goods->clearAll(true);
}

void GoodsOperations::equipGoods(LiveWorld& world, std::int32_t index, std::int32_t part)
{
    GoodsManager* goods = world.goodsManager();
    const std::shared_ptr<Player>& player = world.player();
    const std::int32_t slot = index - 1;
    if (!goods || !player || slot < 0 || !(goods->isStoreIndex(slot) || goods->isBottomIndex(slot)))
        return;
    const GoodsSlot* held = slot < goods->slotCount() ? &goods->slots()[static_cast<std::size_t>(slot)] : nullptr;
    if (held && held->goods && held->goods->kind == ScriptGoodsRules::kEquipmentKind) {
        std::string refusal;
        if (goods->canEquipSlotAt(slot, part - 1, player, &refusal))
            goods->useGoods(slot);
        else if (!refusal.empty())
            world.showMessage(refusal);
        return;
    }
    // Consumables and the rest follow the goods window's rules; the part
    // plays no role for them.
    goods->useGoods(slot);
}

std::int32_t GoodsOperations::goodsCountByFile(LiveWorld& world, const std::string& file)
{
    const GoodsManager* goods = world.goodsManager();
    return goods ? goods->countByFile(file) : 0;
}

std::int32_t GoodsOperations::goodsCountByName(LiveWorld& world, const std::string& name)
{
    const GoodsManager* goods = world.goodsManager();
    return goods ? goods->countByName(name) : 0;
}

bool GoodsOperations::hasFreeGoodsSpace(LiveWorld& world)
{
    const GoodsManager* goods = world.goodsManager();
    if (!goods)
        return false;
    // A slot left with a file but no definition or no pieces counts as
    // free here, unlike for placing goods.
    const std::int32_t end = std::min(goods->bottomIndexEnd(), goods->slotCount() - 1);
    for (std::int32_t i = std::max(goods->storeIndexBegin(), 0); i <= end; ++i) {
        if ((goods->isStoreIndex(i) || goods->isBottomIndex(i)) && !goods->isGoodsAt(i))
            return true;
    }
    return false;
}

bool GoodsOperations::isWeaponEquipped(LiveWorld& world)
{
    const GoodsManager* goods = world.goodsManager();
    if (!goods)
        return false;
    const std::int32_t hand = equipSlotFromPartName("Hand");
    const std::int32_t slot = goods->equipIndexOfPart(hand);
    if (!goods->hasGoodsAt(slot))
        return false;
    const std::shared_ptr<Goods>& worn = goods->slots()[static_cast<std::size_t>(slot)].goods;
    return equipSlotFromPartName(worn->part) == hand;
}

void GoodsOperations::runGiveGoodsCheck(LiveWorld& world, const std::string& goods, const std::string& ifHas,
                                        const std::string& ifNot)
{
    const GoodsManager* inventory = world.goodsManager();
    if (!inventory)
        return;
    const auto carried = [&](const GoodsSlot& slot) { return ScriptGoodsRules::carriesExactly(slot, goods); };
    const bool has = !goods.empty() && std::any_of(inventory->slots().begin(), inventory->slots().end(), carried);
    const std::string& script = has ? ifHas : ifNot;
    if (!ScriptLookup::isEmptyScriptName(script))
        ScriptLookup::runScriptForCurrentMap(world, script);
}
