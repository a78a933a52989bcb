// Using the goods of a slot: a scripted item runs its script, a consumable
// is taken by the player (and shared with friends when the item or the pack
// says so), a piece of equipment is put on at its part.
#include "GoodsEffects.h"
#include "GoodsManager.h"

#include "InventoryWorld.h"

#include "actors/NPCManager.h"
#include "npc/attributes/EquipmentSlots.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Played when a consumable is used.
constexpr const char* kUseSound = "界-使用物品.wav";

std::int32_t drugSum(std::int32_t value, std::int32_t delta)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{value} + delta,
                                                               std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

// Held within 0 and the maximum; no upper bound while the maximum is not
// positive. A drain never kills: the user stays alive at 0.
void holdPool(std::int32_t& pool, std::int32_t maximum)
{
    if (maximum > 0)
        pool = std::min(pool, maximum);
    pool = std::max(pool, 0);
}

// Who may share a drug: a character in the world and able to take it now.
bool takesSharedDrug(const NPC& character)
{
    return character.Life >= 1 && !character.isInDeathAction() && !character.isHidden() && !character.isWithdrawn &&
           character.isPresent && !character.isInTransport() && character.specialStateRemaining == 0;
}

// The characters a drug has acted on, so that nobody takes it twice.
class DrugTakers {
public:
    explicit DrugTakers(std::shared_ptr<Goods> goods) : goods_(std::move(goods)) {}

    void add(const NPC* character) { served_.push_back(character); }
    void serve(const std::shared_ptr<NPC>& character, bool maxima)
    {
        if (!character || !takesSharedDrug(*character) ||
            std::find(served_.begin(), served_.end(), character.get()) != served_.end())
            return;
        served_.push_back(character.get());
        applyGoodsEffects(character, goods_, maxima);
    }

private:
    std::shared_ptr<Goods> goods_;
    std::vector<const NPC*> served_;
};

std::vector<std::shared_ptr<NPC>> listedPartners(const LiveWorld* game)
{
    PartnerManager* partners = game ? game->partnerManager() : nullptr;
    return partners ? partners->partners() : std::vector<std::shared_ptr<NPC>>{};
}

// The item's own sharing (fighting friends before following partners),
// then the pack's sharing of restore values with the remaining partners.
void shareDrug(DrugTakers& takers, const Goods& goods)
{
    const LiveWorld* game = LiveWorld::current();
    if (!game)
        return;
    if (goods.fighterFriendHasDrugEffect > 0) {
        if (game->npcManager())
            for (const std::shared_ptr<NPC>& fighter : game->npcManager()->alliedFighters())
                takers.serve(fighter, true);
    } else if (goods.followPartnerHasDrugEffect > 0) {
        for (const std::shared_ptr<NPC>& partner : listedPartners(game))
            takers.serve(partner, true);
    }
    if (game->global() && game->global()->sharePartnerDrugEffects) {
        for (const std::shared_ptr<NPC>& partner : listedPartners(game))
            if (partner && partner->isAlliedActivePartner())
                takers.serve(partner, false);
    }
}

}  // namespace

void applyGoodsEffects(const std::shared_ptr<NPC>& character, const std::shared_ptr<Goods>& goods, bool maxima)
{
    if (!character || !goods)
        return;
    NPC& user = *character;
    if (maxima) {
        user.LifeMax = drugSum(user.LifeMax, goods->lifeMax);
        user.ThewMax = drugSum(user.ThewMax, goods->thewMax);
        user.ManaMax = drugSum(user.ManaMax, goods->manaMax);
    }
    if (auto* player = dynamic_cast<Player*>(&user))
        player->updateEffectiveAttributes();
    user.Life = drugSum(user.Life, goods->life);
    user.Thew = drugSum(user.Thew, goods->thew);
    user.Mana = drugSum(user.Mana, goods->mana);
    if (goods->effectType == 1)
        user.clearFrozen();
    else if (goods->effectType == 2)
        user.clearPoisoned();
    else if (goods->effectType == 3)
        user.clearPetrified();
    holdPool(user.Life, user.lifeMax());
    holdPool(user.Thew, user.thewMax());
    holdPool(user.Mana, user.manaMax());
}

bool GoodsManager::useGoods(std::int32_t index)
{
    if (!isSlotIndex(index))
        return false;
    if (!isGoodsAt(index)) {
        slots_[static_cast<std::size_t>(index)].clear();
        return false;
    }
    std::string refusal;
    if (!canUseSlot(index, InventoryWorld::sharedPlayer(), &refusal)) {
        if (!refusal.empty())
            InventoryWorld::showNotice(refusal);
        return false;
    }
    const std::shared_ptr<Goods> goods = slots_[static_cast<std::size_t>(index)].goods;
    if (!goods->script.empty()) {
        // The script decides what the item does; it is neither consumed
        // nor cooled down here.
        if (LiveWorld* game = LiveWorld::current())
            game->runGoodsScript(goods);
        return true;
    }
    if (goods->kind == 0)
        return useConsumable(index);
    if (goods->kind == 1)
        return useEquipment(index);
    return false;
}

bool GoodsManager::useConsumable(std::int32_t index)
{
    GoodsSlot& slot = slots_[static_cast<std::size_t>(index)];
    if (slot.cooldown != 0) {
        InventoryWorld::showNotice("该物品尚未冷却");
        return false;
    }
    const std::shared_ptr<Goods> goods = slot.goods;
    if (goods->coldMilliSeconds != 0)
        slot.cooldown = static_cast<std::uint64_t>(goods->coldMilliSeconds);

    DrugTakers takers(goods);
    if (const std::shared_ptr<Player> player = InventoryWorld::sharedPlayer()) {
        applyGoodsEffects(player, goods, true);
        player->clampVitals();
        takers.add(player.get());
    }
    shareDrug(takers, *goods);
    if (LiveWorld* game = LiveWorld::current())
        game->playScriptSound(kUseSound);

    GoodsSlot& used = slots_[static_cast<std::size_t>(index)];
    if (--used.count < 1)
        used.clear();
    normalizeEquipmentStacks();
    refreshGoodsMenus();
    return true;
}

bool GoodsManager::useEquipment(std::int32_t index)
{
    const std::shared_ptr<Goods> goods = slots_[static_cast<std::size_t>(index)].goods;
    if (goods->noNeedToEquip > 0) {
        // It acts from the bag.
        refreshPlayerAttributes(true);
        return true;
    }
    const std::int32_t part = equipSlotFromPartName(goods->part);
    if (part < 0)
        return false;
    const std::int32_t worn = equipIndexOfPart(part);
    if (!exchangeGoods(index, worn))
        return false;
    refreshMenuForSlot(worn);
    if (Player* player = InventoryWorld::player())
        player->clampVitals();
    refreshMenuForSlot(index);
    return true;
}
