// The player's effective attribute block: the base values, plus every worn
// piece once, plus the carried goods that work without being worn (per
// piece), plus the passives of the known magics. Rebuilt whole after any
// change, so nothing can be counted twice or forgotten.
#include "player/core/Player.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kWearableKind = 1;
constexpr std::int32_t kEquipmentPartCount = 7;
// Also the highest index read from a magic's levels.
constexpr std::int32_t kMagicTopLevel = 10;

// total += times x value, saturated.
void addScaled(std::int32_t& total, std::int64_t times, std::int32_t value)
{
    // The 64-bit times makes the product 64-bit as well, and two 32-bit factors plus a 32-bit
    // total cannot overflow it. The clamp acts on each addition: 2147483000 plus 1 x 1000 stops at
    // 2147483647, and a later negative bonus is taken off that limit.
    total = SaturatingConversions::clampToInt32(static_cast<std::int64_t>(total) + times * value);
}

// Each block member beside the goods value that adds to it.
constexpr std::pair<std::int32_t PlayerAttributeBlock::*, std::int32_t Goods::*> kGoodsBlockFields[] = {
    {&PlayerAttributeBlock::Attack, &Goods::attack},   {&PlayerAttributeBlock::Attack2, &Goods::attack2},
    {&PlayerAttributeBlock::Attack3, &Goods::attack3}, {&PlayerAttributeBlock::Defend, &Goods::defend},
    {&PlayerAttributeBlock::Defend2, &Goods::defend2}, {&PlayerAttributeBlock::Defend3, &Goods::defend3},
    {&PlayerAttributeBlock::Evade, &Goods::evade},     {&PlayerAttributeBlock::LifeMax, &Goods::lifeMax},
    {&PlayerAttributeBlock::ThewMax, &Goods::thewMax}, {&PlayerAttributeBlock::ManaMax, &Goods::manaMax},
};

// The same for a magic level's passive values.
constexpr std::pair<std::int32_t PlayerAttributeBlock::*, std::int32_t MagicLevelData::*> kMagicBlockFields[] = {
    {&PlayerAttributeBlock::LifeMax, &MagicLevelData::LifeMax}, {&PlayerAttributeBlock::ThewMax, &MagicLevelData::ThewMax},
    {&PlayerAttributeBlock::ManaMax, &MagicLevelData::ManaMax}, {&PlayerAttributeBlock::Attack, &MagicLevelData::Attack},
    {&PlayerAttributeBlock::Attack2, &MagicLevelData::Attack2}, {&PlayerAttributeBlock::Attack3, &MagicLevelData::Attack3},
    {&PlayerAttributeBlock::Defend, &MagicLevelData::Defend},   {&PlayerAttributeBlock::Defend2, &MagicLevelData::Defend2},
    {&PlayerAttributeBlock::Defend3, &MagicLevelData::Defend3}, {&PlayerAttributeBlock::Evade, &MagicLevelData::Evade},
};

std::string lowerCase(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold for bytes from 0x80 up.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The seven worn parts once each, then every other slot whose goods work
// without being worn, once per piece.
void addInventoryBonuses(Player& player, const GoodsManager& inventory, Player::GoodsMagicCounts& counts)
{
    const std::vector<GoodsSlot>& slots = inventory.slots();
    for (std::int32_t part = 0; part < kEquipmentPartCount; ++part) {
        // A part without a usable slot index is skipped, so the index is checked against both ends
        // before the slot is read.
        const std::int32_t index = inventory.equipIndexOfPart(part);
        if (index < 0 || static_cast<std::size_t>(index) >= slots.size())
            continue;
        const GoodsSlot& slot = slots[static_cast<std::size_t>(index)];
        if (slot.holdsGoods())
            player.addGoodsBonuses(*slot.goods, slot.iniFile, 1, counts);
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const GoodsSlot& slot = slots[i];
        // Worn slots were counted by the loop above; without this test, a worn piece that also
        // works unworn would be added twice.
        if (inventory.isEquipIndex(static_cast<std::int32_t>(i)) || !slot.holdsGoods())
            continue;
        // Here the whole stack counts: three pieces with attack 5 add 15, while a worn slot adds 5
        // whatever its count.
        if (slot.goods->kind == kWearableKind && slot.goods->noNeedToEquip >= 1)
            player.addGoodsBonuses(*slot.goods, slot.iniFile, slot.count, counts);
    }
}

// Each known magic's level (at most 10) adds its passive values.
void addKnownMagicPassives(Player& player, const MagicManager& magics)
{
    for (const MagicSlot& slot : magics.activeSlots) {
        if (!slot.magic || slot.IniFile.empty() || slot.Level <= 0)
            continue;
        // Level 12 reads the values of level 10; levels of 0 or less were skipped above, so the
        // index stays within 1 to 10.
        const std::int32_t level = std::min(slot.Level, kMagicTopLevel);
        const MagicLevelData& data = std::as_const(slot.magic->levels)[static_cast<std::size_t>(level)];
        for (const auto& [member, value] : kMagicBlockFields)
            addScaled(player.effective.*member, 1, data.*value);
        // The restore rates are fields of the player, not of the effective block, so the member
        // table cannot cover them. They start from the zeros set by updateEffectiveAttributes().
        addScaled(player.lifeRestoreRate, 1, data.AddLifeRestorePercent);
        addScaled(player.thewRestoreRate, 1, data.AddThewRestorePercent);
        addScaled(player.manaRestoreRate, 1, data.AddManaRestorePercent);
        // Gets the capped level, so these passives match the row read above.
        player.applyMagicPassives(*slot.magic, level);
    }
}

}  // namespace

// Clears what goods and magics contribute, copies the base values, then adds the inventory and the
// known magics on top. The base fields are only read: with LifeMax 100 and a worn piece giving 20,
// any number of rebuilds yields 120. Without a world the effective block is just the base values.
void Player::updateEffectiveAttributes()
{
    freeRunning = false;
    handEffectType = 0;
    lifeRestoreRate = 0;
    thewRestoreRate = 0;
    manaRestoreRate = 0;
    // Goods only ever add entries here, so without the clear a piece taken off would keep its
    // replacement.
    magicReplacements.clear();
    resetEquipmentExtras();
    // Clears the flag for the goods to set again but remembers its old value, so the end of the
    // rebuild can tell newly gained mana equipment from equipment that stayed on.
    const bool hadManaRecovery = std::exchange(manaRecoveryEquipment, false);

    effective.LifeMax = LifeMax;
    effective.ThewMax = ThewMax;
    effective.ManaMax = ManaMax;
    effective.Attack = Attack;
    effective.Attack2 = Attack2;
    effective.Attack3 = Attack3;
    effective.Defend = Defend;
    effective.Defend2 = Defend2;
    effective.Defend3 = Defend3;
    effective.Evade = Evade;

    LiveWorld* world = LiveWorld::current();
    GoodsMagicCounts counts;
    if (GoodsManager* inventory = world ? world->goodsManager() : nullptr)
        addInventoryBonuses(*this, *inventory, counts);
    // Has to follow the inventory pass, since the counts are complete only then. It runs without
    // an inventory too, with empty counts.
    syncGoodsMagics(counts);
    if (MagicManager* magics = world ? world->magicManager() : nullptr)
        addKnownMagicPassives(*this, *magics);

    // Copied after both passes, so it holds the final hand effect of this rebuild, or 0 if nothing
    // set one.
    handWeaponEffectType = handEffectType;
    rebuildMagicList();
    // The mana equipment counts from the moment it is put on, not from the
    // last tick before.
    if (manaRecoveryEquipment && !hadManaRecovery)
        manaTickTime = time();
}

// Adds to whatever the current rebuild has gathered so far, so it relies on the reset in
// updateEffectiveAttributes(); calling it alone would stack the bonus. Goods of another kind and
// counts of 0 or less change nothing.
void Player::addGoodsBonuses(const Goods& goods, const std::string& goodsFile, std::int32_t count,
                             GoodsMagicCounts& counts)
{
    if (goods.kind != kWearableKind || count <= 0)
        return;
    for (const auto& [member, value] : kGoodsBlockFields)
        addScaled(effective.*member, count, goods.*value);
    addGoodsEffects(goods, goodsFile, count);
    // Lets "Foot" and "foot" name the same part in the tests below.
    const std::string part = lowerCase(goods.part);
    if (goods.effectType == 1 && part == "foot")
        freeRunning = true;
    if (goods.effectType == 1 && part == "neck")
        manaRecoveryEquipment = true;
    // The last matching piece wins; a hand piece with an effect outside 1 to 3 leaves an earlier
    // one's effect in place.
    if (part == "hand" && goods.effectType >= 1 && goods.effectType <= 3)
        handEffectType = goods.effectType;
    // Both names must be given. When two goods replace the same magic, the one added later
    // decides, so carried goods override worn ones.
    if (!goods.replaceMagic.empty() && !goods.useReplaceMagic.empty())
        magicReplacements[goods.replaceMagic] = goods.useReplaceMagic;
    // Counts pieces per magic file, not goods: two of one kind and one of another naming the same
    // file give 3.
    if (!goods.magicIniWhenUse.empty())
        addScaled(counts[goods.magicIniWhenUse], 1, count);
}
