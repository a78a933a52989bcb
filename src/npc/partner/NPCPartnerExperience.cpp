// Experience of partners: the share a partner takes of the player's gains,
// levelling by the level table, and the reward for a character that poison
// killed, which goes to whoever poisoned it.
#include "npc/core/NPC.h"

#include "npc/core/NPCKinds.h"
#include "npc/inifile/NPCIniValues.h"
#include "player/core/Player.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cstdint>

namespace {

std::int32_t saturatedSum(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, INT32_MIN, INT32_MAX));
}

// Raises `field` by how much the next level gives over this one; a level
// that gives less takes nothing away.
void raiseBy(std::int32_t& field, std::int32_t current, std::int32_t next)
{
    field = saturatedSum(field, std::max<std::int64_t>(0, std::int64_t{next} - current));
}

std::int32_t entryLifeMax(const LevelEntry& entry)
{
    return entry.lifeMax >= 1 ? entry.lifeMax : entry.life;
}

bool isLevelUpThresholdExclusive()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() && world->global()->levelUpThresholdExclusive != 0;
}

// The entries end the levelling: a level without any life is no level.
bool hasNoLife(const LevelEntry& entry)
{
    return entry.lifeMax < 1 && entry.life < 1;
}

}  // namespace

void NPC::gainSharedExperience(std::int32_t amount)
{
    if (!isActivePartner() || amount <= 0 || (Relation != NPCRelation::Friend && !hasPartnerRecord()))
        return;
    const auto levels = static_cast<std::int64_t>(levelTable.size());
    // At the table's last level there is nothing left to gain.
    if (Level > 0 && Level < levels && LevelUpExp > 0)
        addExperienceAndLevel(amount);
}

void NPC::addExperienceAndLevel(std::int32_t amount)
{
    Exp = saturatedSum(Exp, amount);
    const bool exclusive = isLevelUpThresholdExclusive();
    while (LevelUpExp > 0) {
        if (Level < 1 || static_cast<std::size_t>(Level) >= levelTable.size())
            break;
        if (exclusive ? Exp <= LevelUpExp : Exp < LevelUpExp)
            break;
        const LevelEntry& current = levelTable[static_cast<std::size_t>(Level - 1)];
        const LevelEntry& next = levelTable[static_cast<std::size_t>(Level)];
        if (hasNoLife(current) || hasNoLife(next))
            break;
        raiseBy(Attack, current.attack, next.attack);
        raiseBy(Attack2, current.attack2, next.attack2);
        raiseBy(Attack3, current.attack3, next.attack3);
        raiseBy(Defend, current.defend, next.defend);
        raiseBy(Defend2, current.defend2, next.defend2);
        raiseBy(Defend3, current.defend3, next.defend3);
        raiseBy(Evade, current.evade, next.evade);
        raiseBy(LifeMax, entryLifeMax(current), entryLifeMax(next));
        raiseBy(ThewMax, current.thewMax, next.thewMax);
        raiseBy(ManaMax, current.manaMax, next.manaMax);
        Level += 1;
        LevelUpExp = next.levelUpExp;
        Life = std::max(0, lifeMax());
        Thew = std::max(0, thewMax());
        Mana = std::max(0, manaMax());
        outOfCombatTime = 0;
        regenCarry = {};
    }
}

void NPC::grantPoisonKillExperience()
{
    LiveWorld* world = LiveWorld::current();
    if (!world || !world->player())
        return;
    if (const std::shared_ptr<NPC> poisonedBy = poisoner.lock()) {
        grantDefeatExperience(nullptr, poisonedBy);
        return;
    }
    if (PoisonByCharacterName.empty())
        return;
    const auto named = [this](std::string_view text) {
        return NPCIni::equalsTrimmedIgnoreCase(text, PoisonByCharacterName);
    };
    const std::shared_ptr<Player> player = world->player();
    if (named(player->Name) || named(player->name) || named("player")) {
        grantDefeatExperience(nullptr, player);
        return;
    }
    if (!world->partnerManager())
        return;
    for (const std::shared_ptr<NPC>& partner : world->partnerManager()->partners()) {
        if (partner && (named(partner->Name) || named(partner->name))) {
            grantDefeatExperience(nullptr, partner);
            return;
        }
    }
}
