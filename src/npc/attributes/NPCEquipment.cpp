// Equipment: the seven slots, the bonus totals rebuilt from the worn goods,
// the effects goods give beside the totals, and how the pools follow a
// changed maximum. All of it is derived from the slot names and rebuilt
// whole; only the names are saved.
#include "npc/core/NPC.h"

#include "magic/definition/Magic.h"
#include "npc/attributes/EquipmentSlots.h"
#include "platform/text/StringUtils.h"
#include "player/goods/Goods.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <utility>

using SaturatingConversions::clampToInt32;

namespace {

// Each bonus total beside the goods value it sums, in the totals' order.
constexpr std::pair<std::int32_t EquipmentBonus::*, std::int32_t Goods::*> kBonusFields[] = {
    {&EquipmentBonus::LifeMax, &Goods::lifeMax}, {&EquipmentBonus::ThewMax, &Goods::thewMax},
    {&EquipmentBonus::ManaMax, &Goods::manaMax}, {&EquipmentBonus::Attack, &Goods::attack},
    {&EquipmentBonus::Attack2, &Goods::attack2}, {&EquipmentBonus::Attack3, &Goods::attack3},
    {&EquipmentBonus::Defend, &Goods::defend},   {&EquipmentBonus::Defend2, &Goods::defend2},
    {&EquipmentBonus::Defend3, &Goods::defend3}, {&EquipmentBonus::Evade, &Goods::evade},
};

constexpr std::int32_t kEquipmentKind = 1;

// total += count x value, saturated.
void addTimes(std::int32_t& total, std::int32_t count, std::int32_t value)
{
    total = clampToInt32(static_cast<std::int64_t>(total) + static_cast<std::int64_t>(count) * value);
}

// The pool after its maximum moved: it keeps what it was missing, within
// 0 and the new maximum (a negative maximum counting as 0).
std::int32_t poolAfterMaximumChange(std::int32_t pool, std::int32_t oldMax, std::int32_t newMax)
{
    const std::int64_t moved = static_cast<std::int64_t>(pool) + newMax - oldMax;
    if (moved < 0)
        return 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(moved, std::max<std::int32_t>(newMax, 0)));
}

}  // namespace

std::string* NPC::equipmentSlotField(std::int32_t slot)
{
    std::string* const fields[kEquipmentSlotCount] = {&HeadEquip, &NeckEquip,  &BodyEquip, &BackEquip,
                                                      &HandEquip, &WristEquip, &FootEquip};
    if (slot < 0 || slot >= kEquipmentSlotCount)
        return nullptr;
    return fields[slot];
}

std::string NPC::equipmentInSlot(std::int32_t slot)
{
    const std::string* field = equipmentSlotField(slot);
    return field ? *field : std::string();
}

bool NPC::setEquipment(std::int32_t slot, const std::string& goodsFile)
{
    std::string* field = equipmentSlotField(slot);
    if (!field)
        return false;
    *field = goodsFile;
    recomputeEquipmentBonus(true);
    return true;
}

void NPC::recomputeEquipmentBonus(bool adjustPools)
{
    // Through the slots, so that a player's own maxima are the ones kept.
    const std::int32_t oldLifeMax = lifeMax();
    const std::int32_t oldThewMax = thewMax();
    const std::int32_t oldManaMax = manaMax();

    equipmentBonus = EquipmentBonus{};
    clearEquipmentEffects();
    handWeaponEffectType = 0;
    if (CanEquip <= 0 && !hasPartnerRecord())
        return;

    for (std::int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
        addWornGoods(equipmentInSlot(slot));
    rebuildMagicList();

    if (adjustPools) {
        adjustPoolsToMaximums(oldLifeMax, oldThewMax, oldManaMax);
        return;
    }
    Life = std::min(Life, lifeMax());
    Thew = std::min(Thew, thewMax());
    Mana = std::min(Mana, manaMax());
}

void NPC::addWornGoods(const std::string& goodsFile)
{
    if (goodsFile.empty())
        return;
    Goods goods;
    goods.loadFromIni(goodsFile);
    if (!goods.valid || goods.kind != kEquipmentKind)
        return;
    for (const auto& [total, value] : kBonusFields)
        addTimes(equipmentBonus.*total, 1, goods.*value);
    addGoodsEffects(goods, goodsFile, 1);
    if (toLowerCopy(goods.part) == "hand" && goods.effectType >= 1 && goods.effectType <= 3)
        handWeaponEffectType = goods.effectType;
}

void NPC::adjustPoolsToMaximums(std::int32_t oldLifeMax, std::int32_t oldThewMax, std::int32_t oldManaMax)
{
    Life = poolAfterMaximumChange(Life, oldLifeMax, lifeMax());
    Thew = poolAfterMaximumChange(Thew, oldThewMax, thewMax());
    Mana = poolAfterMaximumChange(Mana, oldManaMax, manaMax());
}

void NPC::addGoodsEffects(const Goods& goods, const std::string& goodsFile, std::int32_t count)
{
    if (count <= 0)
        return;
    addMagicEffectBonus(goods, count);
    addTimes(equipmentMoveSpeedPercent, count, goods.changeMoveSpeedPercent);
    if (goods.specialEffect == 1)
        lifeRegenRate = static_cast<float>(goods.specialEffectValue) / 100.0f;
    addEquipmentMagics(goods, goodsFile);
}

void NPC::addMagicEffectBonus(const Goods& goods, std::int32_t count)
{
    if (count <= 0)
        return;
    std::int32_t* percent = &baseMagicEffectPercent;
    std::int32_t* amount = &baseMagicEffectAmount;
    if (!goods.addMagicEffectName.empty() || !goods.addMagicEffectType.empty()) {
        MagicEffectBonusEntry& entry = goods.addMagicEffectName.empty()
                                           ? magicEffectBonusByType[goods.addMagicEffectType]
                                           : magicEffectBonusByName[goods.addMagicEffectName];
        percent = &entry.percent;
        amount = &entry.amount;
    }
    addTimes(*percent, count, goods.addMagicEffectPercent);
    addTimes(*amount, count, goods.addMagicEffectAmount);
}

void NPC::addEquipmentMagics(const Goods& goods, const std::string& goodsFile)
{
    if (!goods.flyIni.empty())
        equipmentFlyMagics.push_back(goods.flyIni);
    if (!goods.flyIni2.empty())
        equipmentFlyMagics2.push_back(goods.flyIni2);
    // The counter magic ("MagicToUseWhenBeAttacked") is fetched from the
    // game's magic cache, which the magic manager brings; until it exists
    // no counter magic is listed.
    (void)goodsFile;
}

std::int32_t NPC::applyMagicEffectBonus(const Magic& magic, std::int32_t value) const
{
    std::int32_t percent = baseMagicEffectPercent;
    std::int32_t amount = baseMagicEffectAmount;
    // Only the first entry found counts: a by-name entry hides the by-type one.
    const MagicEffectBonusEntry* entry = nullptr;
    if (const auto byName = magicEffectBonusByName.find(magic.Name); byName != magicEffectBonusByName.end())
        entry = &byName->second;
    else if (!magic.Type.empty()) {
        if (const auto byType = magicEffectBonusByType.find(magic.Type); byType != magicEffectBonusByType.end())
            entry = &byType->second;
    }
    if (entry) {
        addTimes(percent, 1, entry->percent);
        addTimes(amount, 1, entry->amount);
    }
    // A negative percent never weakens a magic.
    std::int32_t scaled = value;
    if (percent > 0)
        scaled = clampToInt32(static_cast<std::int64_t>(value) + static_cast<std::int64_t>(value) * percent / 100);
    return clampToInt32(static_cast<std::int64_t>(amount) + scaled);
}

void NPC::clearMagicHitTables()
{
    magicHitCounts.clear();
    hitCountOrbits.clear();
    vanishingHitCountOrbits.clear();
}
