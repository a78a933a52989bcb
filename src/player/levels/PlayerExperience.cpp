// Levels and experience: setting a level copies that level's record in;
// a level-up adds only what the next record grows by, so bonuses from
// scripts and attribute points survive it. Experience is cumulative and
// never taken back by a level-up.
#include "player/core/Player.h"

#include "magic/manager/MagicManager.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "resources/profile/GameProfile.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/global/Global.h"

#include <algorithm>
#include <climits>

namespace {

// The values a level record gives, in the record's order.
constexpr std::pair<std::int32_t NPC::*, std::int32_t PlayerLevelRecord::*> kLevelFields[] = {
    {&NPC::Attack, &PlayerLevelRecord::Attack},   {&NPC::Attack2, &PlayerLevelRecord::Attack2},
    {&NPC::Attack3, &PlayerLevelRecord::Attack3}, {&NPC::Defend, &PlayerLevelRecord::Defend},
    {&NPC::Defend2, &PlayerLevelRecord::Defend2}, {&NPC::Defend3, &PlayerLevelRecord::Defend3},
    {&NPC::Evade, &PlayerLevelRecord::Evade},     {&NPC::LifeMax, &PlayerLevelRecord::LifeMax},
    {&NPC::ThewMax, &PlayerLevelRecord::ThewMax}, {&NPC::ManaMax, &PlayerLevelRecord::ManaMax},
};

std::int32_t levelSum(std::int64_t a, std::int64_t b)
{
    return SaturatingConversions::clampToInt32(a + b);
}

// Null without a live world or its global settings. Callers then grant no points, take the
// threshold rule from the game profile and use -1 as the player index.
Global* levelRules()
{
    LiveWorld* world = LiveWorld::current();
    return world ? world->global() : nullptr;
}

// The points and skill points one level-up grants, where the pack's rules
// are on.
void grantLevelUpPoints(Player& player)
{
    const Global* global = levelRules();
    if (!global)
        return;
    if (global->attributePointRules.enabled) {
        std::int32_t& total = player.attributePoints.totalPoint;
        total = levelSum(std::max(0, total), global->attributePointRules.totalRatio);
    }
    if (global->skillPointLevelUpEnabled) {
        const std::int32_t raised = levelSum(std::max(0, player.SkillPoint), global->skillPointsPerLevel);
        // The maximum binds the whole total, not just the gain: 98 plus 5 with a maximum of 100
        // leaves 100.
        player.SkillPoint = std::min(raised, global->skillPointsMax);
    }
}

// Whether experience must pass the threshold rather than reach it.
bool thresholdIsExclusive(const Player& player)
{
    const Global* global = levelRules();
    return global ? global->levelUpThresholdExclusive == 1 : player.gameProfile().isLevelUpThresholdExclusive() == 1;
}

// Every partner with a record shares the player's gain.
void shareExperienceWithPartners(const Player& player, std::int32_t amount)
{
    LiveWorld* world = LiveWorld::current();
    // Only the player object that the live world itself holds shares its gain, and a zero or
    // negative amount stops here.
    if (amount <= 0 || !world || world->player().get() != &player || !world->npcManager() || !world->global() ||
        !world->global()->restorePartnerAttributes || !world->partnerManager())
        return;
    for (const std::shared_ptr<NPC>& partner : world->partnerManager()->partners()) {
        if (partner && partner->hasPartnerRecord())
            partner->gainSharedExperience(amount);
    }
}

}  // namespace

void Player::setLevel(std::int32_t level)
{
    // Zero marks the opening growth as settled, where a negative value leaves it undecided.
    // applyOpeningGrowth then returns early at any level from 1 up, so a later table read cannot
    // bring the template back.
    openingLevelRecord.reset();
    OpeningGrowthLevel = 0;
    if (levelRecords.empty()) {
        Level = std::max(level, 1);
        return;
    }
    // Records count from index 0, so level 5 reads index 4. With ten records a request for 15
    // gives level 10, and 0 gives level 1.
    Level = std::clamp<std::int32_t>(level, 1, static_cast<std::int32_t>(levelRecords.size()));
    const PlayerLevelRecord& record = levelRecords[static_cast<std::size_t>(Level - 1)];
    for (const auto& [field, value] : kLevelFields)
        this->*field = record.*value;
    LevelUpExp = record.LevelUpExp;
    updateEffectiveAttributes();
    refillLife();
    refillThew();
    refillMana();
    refreshStatusDisplay();
}

void Player::applyLevelRecord()
{
    const std::int32_t current = Level;
    if (current >= static_cast<std::int32_t>(levelRecords.size()))
        return;
    if (current < 1) {
        setLevel(1);
        return;
    }
    const Global* global = levelRules();
    const std::int32_t worldIndex = global ? global->playerCharacterIndex : -1;
    // The template stands in for the table only at its own level and for its own character. With a
    // template LifeMax of 80, 100 in the table's record and 120 in the next, growth is 40 rather
    // than 20, which carries 80 up to 120.
    const bool fromOpening = openingLevelRecord && current == OpeningGrowthLevel &&
                             worldIndex == gameProfile().openingGrowthPlayerIndex;
    const PlayerLevelRecord from =
        fromOpening ? *openingLevelRecord : levelRecords[static_cast<std::size_t>(current - 1)];
    const PlayerLevelRecord& to = levelRecords[static_cast<std::size_t>(current)];
    for (const auto& [field, value] : kLevelFields) {
        // A next record that is lower adds nothing, so these values do not fall on a level-up. A
        // LifeMax of 130 against records of 100 and 120 becomes 150, keeping the extra 30.
        const std::int64_t growth = std::max<std::int64_t>(0, static_cast<std::int64_t>(to.*value) - from.*value);
        this->*field = levelSum(this->*field, growth);
    }
    LevelUpExp = to.LevelUpExp;
    openingLevelRecord.reset();
    OpeningGrowthLevel = 0;
    Level = current + 1;
    grantLevelUpPoints(*this);
    updateEffectiveAttributes();
    refillLife();
    refillThew();
    refillMana();
    refreshStatusDisplay();
}

void Player::addExp(std::int32_t amount)
{
    // Comes before the threshold check, so partners still gain when the player has no further
    // level to earn.
    shareExperienceWithPartners(*this, amount);
    if (LevelUpExp < 1)
        return;
    Exp = levelSum(Exp, amount);
    const bool exclusive = thresholdIsExclusive(*this);
    // Reads Exp and LevelUpExp afresh on each pass, because applyLevelRecord replaces the
    // threshold. With thresholds 100, 300 and 600, an Exp of 340 climbs two levels and stays 340;
    // at exactly 100 the exclusive rule gives none.
    const auto reached = [&] { return exclusive ? Exp > LevelUpExp : Exp >= LevelUpExp; };
    std::int32_t levelUps = 0;
    while (reached() && Level < static_cast<std::int32_t>(levelRecords.size())) {
        applyLevelRecord();
        ++levelUps;
    }
    if (levelUps == 0)
        return;
    // Runs once for the whole gain, and the rewards below come only from the level finally
    // reached.
    levelUpEffect();
    if (Level < 1 || static_cast<std::size_t>(Level) > levelRecords.size())
        return;
    // Copied: learning and adding goods refresh the player, which may read
    // the table again.
    const PlayerLevelRecord newLevel = levelRecords[static_cast<std::size_t>(Level - 1)];
    LiveWorld* world = LiveWorld::current();
    if (!newLevel.NewMagic.empty() && world && world->magicManager())
        world->magicManager()->learnLevelMagic(newLevel.NewMagic);
    if (!newLevel.NewGood.empty() && world && world->goodsManager())
        world->goodsManager()->addGoods(newLevel.NewGood, 1);
}

bool Player::levelUpOnce()
{
    if (LevelUpExp <= 0 || Level >= static_cast<std::int32_t>(levelRecords.size()))
        return false;
    const bool exclusive = thresholdIsExclusive(*this);
    // At Exp 40 and threshold 100 this is 60, or 61 when the threshold must be passed. Experience
    // already past it gives 0, and addExp(0) still runs the level-up loop.
    const std::int64_t missing =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(LevelUpExp) + (exclusive ? 1 : 0) - Exp);
    // addExp would clamp a sum past the 32-bit limit short of the goal, so such a level-up is
    // refused before anything changes.
    if (missing > INT32_MAX || static_cast<std::int64_t>(Exp) + missing > INT32_MAX)
        return false;
    const std::int32_t before = Level;
    addExp(static_cast<std::int32_t>(missing));
    return Level > before;
}
