// What a magic launch reads from and changes on its caster: the hit count
// that turns a magic into its ChangeMagic, and the price of a cast.
#include "npc/core/NPC.h"

#include "magic/definition/Magic.h"

#include <algorithm>

bool NPC::isMagicHitCountReached(const Magic& magic, std::int32_t level) const
{
    const MagicLevelLinks& links = Magic::levelRecord(magic, level);
    if (links.HitCountToChangeMagic <= 0 || !links.changeMagic || magic.fileName.empty())
        return false;
    const auto found = magicHitCounts.find(magic.fileName);
    return found != magicHitCounts.end() && found->second >= links.HitCountToChangeMagic;
}

void NPC::dissolveHitCountOrbit(const Magic& magic)
{
    if (!magic.fileName.empty())
        magicHitCounts.erase(magic.fileName);
}

void NPC::loseBySideEffect(std::int32_t kind, std::int32_t amount)
{
    if (amount <= 0)
        return;
    if (kind == 1) {
        addMana(-amount);
        Mana = std::max(Mana, 0);
    } else if (kind == 2) {
        addThew(-amount);
        Thew = std::max(Thew, 0);
    } else if (kind == 0 && !hasProtectionSpecialKind(6, 1)) {
        changeLife(-amount);
        if (Life < 1) {
            Life = 0;
            onDeath();
        }
    }
}

void NPC::startForcedMove(TileCoord, const std::weak_ptr<NPC>&, const std::shared_ptr<Magic>&, std::int32_t,
                          std::int32_t, float, PointF, std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool,
                          const std::shared_ptr<MagicDispatchContext>&)
{
}

bool NPC::isAlliedActivePartner() const
{
    return false;
}
