// The caster's side of a hit: each landed blow of a magic with a
// ChangeMagic is counted and shown as one more sprite orbiting the caster,
// until the count allows the stronger magic. And the AI's question whether
// a self magic is worth casting now.
#include "npc/core/NPC.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"

#include <algorithm>
#include <cstdint>
#include <utility>

void NPC::countMagicHit(const Magic& magic, std::int32_t level)
{
    const MagicLevelLinks& links = Magic::levelRecord(magic, std::clamp(level, 1, 10));
    if (links.HitCountToChangeMagic <= 0 || !links.changeMagic || !magic.sprites.hitCountFlying ||
        magic.fileName.empty())
        return;
    std::int32_t& count = magicHitCounts[magic.fileName];
    if (count < links.HitCountToChangeMagic)
        ++count;

    HitCountOrbit& orbit = hitCountOrbits[magic.fileName];
    const std::uint64_t now = time();
    if (orbit.entries.empty())
        orbit.startTime = now;
    orbit.flyingImage = magic.sprites.hitCountFlying;
    orbit.vanishImage = magic.sprites.hitCountVanish;
    orbit.maxCount = links.HitCountToChangeMagic;
    orbit.radius = links.HitCountFlyRadius;
    orbit.angleSpeed = links.HitCountFlyAngleSpeed;
    if (orbit.entries.size() >= static_cast<std::size_t>(orbit.maxCount))
        return;
    HitCountOrbitEntry entry;
    entry.elapsed = orbit.startTime == 0 || orbit.startTime > now ? 0 : now - orbit.startTime;
    entry.direction = orbit.entries.empty() ? 0 : orbit.entries.front().direction;
    orbit.entries.push_back(entry);
}

namespace {

// `value` x 100 / (`base` + `bonus`) at most `percent`; false for a sum below 1.
bool selfMagicPoolAtMost(std::int32_t value, std::int32_t base, std::int32_t bonus, std::int64_t percent)
{
    const std::int64_t maximum = std::int64_t{base} + bonus;
    if (maximum < 1)
        return false;
    return std::int64_t{value} * 100 / maximum <= percent;
}

}  // namespace

bool NPC::isSpecialKindMagicUseful(const AttackOption& option) const
{
    std::int32_t level = option.level;
    if (level < 1)
        level = std::clamp(AttackLevel, 1, 10);
    if (level > 10 || !option.magic)
        return false;
    switch (std::as_const(option.magic->levels)[static_cast<std::size_t>(level)].SpecialKind) {
    case 1:
        return selfMagicPoolAtMost(Life, LifeMax, equipmentBonus.LifeMax, 60);
    case 2:
        return selfMagicPoolAtMost(Thew, ThewMax, equipmentBonus.ThewMax, 50);
    case 3:
        return std::none_of(protectionEffects.begin(), protectionEffects.end(), [](const std::weak_ptr<Effect>& entry) {
            const std::shared_ptr<Effect> protection = entry.lock();
            return protection && !protection->Vanishing && protection->Doing <= 2;
        });
    case 6:
        return !hasProtectionSpecialKind(6, 1);
    case 8:
        return frozen || poisoned || petrified || immobilized;
    case 11:
        return shieldCount <= 0;
    default:
        return true;
    }
}
