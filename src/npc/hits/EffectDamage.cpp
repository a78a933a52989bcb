// What an effect's blow takes from the struck character and gives back to
// its caster: the damage formula with its floor, the mana loss and the
// caster's restore. Pack values can be anything, so every sum and product
// runs in 64 bits and saturates at the 32-bit limits.
#include "npc/core/NPC.h"

#include "actors/npcmanager/NPCRelations.h"
#include "effects/Effect.h"
#include "engine/Engine.h"
#include "resources/profile/GameProfile.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t kHitDamageCeiling = std::numeric_limits<std::int32_t>::max();

bool hitRollsWholeBlows(std::int32_t profile)
{
    return profile == DamageProfile::Tolm || profile == DamageProfile::Lorun;
}

// The least a landed or evaded blow deals under the profile.
std::int64_t hitDamageFloor(std::int32_t profile, std::int32_t ownLevel)
{
    if (profile == DamageProfile::Shared) {
        const LiveWorld* world = LiveWorld::current();
        return world && world->global() ? world->global()->minimumMagicDamage : 10;
    }
    if (profile == DamageProfile::Vesk2)
        return 50;
    return std::max(ownLevel, 0);
}

// Adds the restored amount to one pool, kept within 0 and its maximum.
void keepRestoredPoolInRange(std::int32_t& pool, std::int32_t maximum)
{
    if (maximum > 0 && pool > maximum)
        pool = maximum;
    pool = std::max(pool, 0);
}

}  // namespace

std::int32_t NPC::computeEffectDamage(const std::shared_ptr<Effect>& effect, bool evaded, std::int32_t damageProfile)
{
    if (!effect)
        return 0;
    if (evaded && hitRollsWholeBlows(damageProfile))
        return 0;
    // An evaded blow of the other profiles still grazes for a tenth.
    const std::int64_t divisor = evaded ? 10 : 1;
    std::int64_t main = effect->Damage / divisor - defend();
    std::int64_t second = effect->Damage2 / divisor - defend2();
    std::int64_t third = effect->Damage3 / divisor - defend3();

    const LiveWorld* world = LiveWorld::current();
    if (hitRollsWholeBlows(damageProfile) && world && world->global()) {
        const std::int32_t relation = world->global()->relationBetween(effect->magic.Belong, Belong);
        if (relation > 0)
            main *= 2;
        else if (relation < 0)
            main /= 3;
    }

    std::erase_if(protectionEffects, [](const std::weak_ptr<Effect>& entry) {
        const std::shared_ptr<Effect> protection = entry.lock();
        return !protection || protection->Vanishing || protection->Doing > 2;
    });
    for (const std::weak_ptr<Effect>& entry : std::vector<std::weak_ptr<Effect>>(protectionEffects)) {
        if (const std::shared_ptr<Effect> protection = entry.lock()) {
            main -= protectionValue(*protection, 0);
            second -= protectionValue(*protection, 1);
            third -= protectionValue(*protection, 2);
        }
    }

    // Only the main component may lower the total.
    const std::int64_t total = main + std::max<std::int64_t>(third, 0) + std::max<std::int64_t>(second, 0);
    const std::int64_t least = hitDamageFloor(damageProfile, Level);
    if (total < least)
        return static_cast<std::int32_t>(least);
    return static_cast<std::int32_t>(std::min(total, kHitDamageCeiling));
}

void NPC::applyManaDamage(const std::shared_ptr<Effect>& effect)
{
    if (!effect || effect->DamageMana <= 0)
        return;
    addMana(-effect->DamageMana);
    Mana = std::max(Mana, 0);
}

void NPC::restoreCasterOnHit(const std::shared_ptr<Effect>& effect, std::int32_t amount)
{
    if (amount <= 0 || !effect || effect->magic.RestoreProbability <= 0 || effect->magic.RestorePercent == 0)
        return;
    const std::shared_ptr<NPC> caster = std::dynamic_pointer_cast<NPC>(effect->User);
    if (!caster || !isLiveWorldNpc(caster))
        return;
    if (Engine::getRandomInt(99, 0) >= effect->magic.RestoreProbability)
        return;
    const std::int32_t gain =
        SaturatingConversions::clampToInt32(std::int64_t{amount} * effect->magic.RestorePercent / 100);
    switch (effect->magic.RestoreType) {
    case 0:
        caster->changeLife(gain);
        if (caster->lifeMax() > 0 && caster->Life > caster->lifeMax())
            caster->Life = caster->lifeMax();
        if (caster->Life < 1) {
            caster->Life = 0;
            caster->onDeath();
        }
        break;
    case 1:
        caster->addMana(gain);
        keepRestoredPoolInRange(caster->Mana, caster->manaMax());
        break;
    case 2:
        caster->addThew(gain);
        keepRestoredPoolInRange(caster->Thew, caster->thewMax());
        break;
    default:
        break;
    }
}
