// What a player's attribute refresh clears and what its known magics add
// beside the attribute block: the magics' fly and counter magics join the
// same lists as those of worn goods, so the attack and reaction code reads
// one place for both.
#include "npc/core/NPC.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "world/LiveWorld.h"

void NPC::resetEquipmentExtras()
{
    // The bonus totals are rebuilt by the caller; only the extras go.
    const EquipmentBonus totals = equipmentBonus;
    clearEquipmentEffects();
    equipmentBonus = totals;
}

void NPC::applyMagicPassives(const Magic& magic, std::int32_t level)
{
    if (level < 1 || level > 10)
        return;
    if (!magic.FlyIni.empty())
        equipmentFlyMagics.push_back(magic.FlyIni);
    if (!magic.FlyIni2.empty())
        equipmentFlyMagics2.push_back(magic.FlyIni2);
    if (magic.MagicToUseWhenBeAttacked.empty())
        return;
    LiveWorld* world = LiveWorld::current();
    MagicManager* magics = world ? world->magicManager() : nullptr;
    if (!magics)
        return;
    std::shared_ptr<Magic> counter = magics->getCachedMagic(magic.MagicToUseWhenBeAttacked);
    if (counter && counter->loaded)
        equipmentCounterMagics.push_back({magic.fileName, std::move(counter), magic.MagicDirectionWhenBeAttacked});
}
