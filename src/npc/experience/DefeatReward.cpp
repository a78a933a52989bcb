// The reward for a defeated character: the player earns when it, one of its
// summons or one of its partners struck the last blow, a killing partner
// earns its own share, and the magic that did it gains magic experience.
// Four reward rules come from the packs' games; all of them saturate at the
// 32-bit limit, and a double becomes an integer only after its range test.
#include "npc/core/NPC.h"

#include "effects/Effect.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "player/partners/PartnerManager.h"
#include "resources/profile/GameProfile.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/global/Global.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kRewardCeiling = 2147483647.0;

// Reward factors by the level difference -10..10 (receiver minus defeated).
constexpr std::array<float, 21> kBrandelFactors = {300, 260, 215, 172, 142, 115, 90, 70,   50,   35,  25,
                                                    17,  10,  4,   3,   2,   1,   0.8f, 0.5f, 0.3f, 0.2f};
constexpr std::array<float, 21> kDuskmereFactors = {300, 260, 215, 172, 142, 115, 90, 70, 50,   35,   25,
                                                     17,  10,  6,   4,   3,   2,  1,  0.5f, 0.3f, 0.2f};

struct RewardBase {
    std::int32_t value = 0;
    bool fromLevelProduct = false;  // the stored-experience rule fell back to the level product
};

std::int32_t levelProductBase(std::int32_t receiverLevel, const NPC& defeated)
{
    const std::int64_t product = std::int64_t{std::max(receiverLevel, 0)} * std::max(defeated.Level, 0) +
                                 defeated.ExpBonus;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, 4, 2147483647));
}

double levelGrowth(std::int32_t level)
{
    return std::pow(1.125, static_cast<double>(std::max(level, 1)) - 1.0);
}

std::int32_t levelDifferenceBase(std::int32_t mode, std::int32_t receiverLevel, const NPC& defeated)
{
    const std::int64_t difference = std::clamp<std::int64_t>(std::int64_t{receiverLevel} - defeated.Level, -10, 10);
    const auto& factors = mode == DefeatedNpcExperienceMode::DuskmereLevelDifference ? kDuskmereFactors
                                                                                    : kBrandelFactors;
    const double factor = static_cast<double>(factors[static_cast<std::size_t>(difference + 10)]);
    const double levelPart = std::max(std::floor(factor * levelGrowth(receiverLevel)), 1.0);
    double bonusPart = 0.0;
    const std::int32_t bonus = defeated.ExpBonus;
    if (mode == DefeatedNpcExperienceMode::DuskmereLevelDifference)
        bonusPart = bonus > 0 ? std::floor(bonus * levelGrowth(defeated.Level)) : 0.0;
    else
        bonusPart = bonus >= 1 && bonus <= 199 ? std::floor(bonus * levelGrowth(defeated.Level)) : 1.0;
    const double sum = levelPart + bonusPart;
    if (sum >= kRewardCeiling)
        return 2147483647;
    return static_cast<std::int32_t>(sum);
}

RewardBase rewardBase(std::int32_t mode, std::int32_t receiverLevel, const NPC& defeated)
{
    switch (mode) {
    case DefeatedNpcExperienceMode::LevelProductWithBonus:
        return {levelProductBase(receiverLevel, defeated), false};
    case DefeatedNpcExperienceMode::DuskmereLevelDifference:
    case DefeatedNpcExperienceMode::BrandelLevelDifference:
        return {levelDifferenceBase(mode, receiverLevel, defeated), false};
    default:
        break;
    }
    if (defeated.Exp > 0)
        return {defeated.Exp, false};
    if (defeated.Exp == 0 && defeated.Kind == NPCKind::Fighter && defeated.Relation == NPCRelation::Enemy)
        return {levelProductBase(receiverLevel, defeated), true};
    return {};
}

std::int32_t experienceMultiplier()
{
    const std::int32_t multiplier = Config::settings().experienceMultiplier;
    return multiplier >= 1 && multiplier <= 3 ? multiplier : 2;
}

// The amount paid for a base, and the value the magic experience is taken from.
std::int32_t rewardAmount(std::int32_t base, double& scaled)
{
    scaled = 0.0;
    if (base < 1)
        return 0;
    scaled = static_cast<double>(base) * experienceMultiplier();
    if (scaled >= kRewardCeiling) {
        scaled = kRewardCeiling;
        return 2147483647;
    }
    return SaturatingConversions::roundHalfAwayToInt32(scaled);
}

// The partner earns its own share only while it levels by itself: an
// active partner of the list without a partner record of its own.
bool earnsPartnerShare(NPC& partner)
{
    if (partner.CanLevelUp <= 0 || partner.Relation != NPCRelation::Friend || !partner.isActivePartner())
        return false;
    if (!PartnerManager::isPartner(partner))
        return false;
    return partner.partnerCharacterIndex() < 0 || !partner.partnerRecordExists;
}

}  // namespace

void NPC::grantDefeatExperience(const std::shared_ptr<Effect>& effect, const std::shared_ptr<NPC>& killer)
{
    LiveWorld* world = LiveWorld::current();
    if (!world || !world->player() || defeatRewardGranted)
        return;
    const std::shared_ptr<Player> player = world->player();
    std::shared_ptr<NPC> striker = killer;
    if (!striker && effect)
        striker = std::dynamic_pointer_cast<NPC>(effect->User);
    if (striker)
        striker = resolveExperienceOwner(striker);

    bool withMagicExperience = false;
    std::shared_ptr<NPC> partner;
    if (striker) {
        const bool isPartnerKill = striker->Kind == NPCKind::Partner && striker->Relation == NPCRelation::Friend;
        if (isPartnerKill) {
            if (Relation != NPCRelation::Enemy)
                return;
            // The player itself as a partner keeps its magic experience.
            withMagicExperience = striker == player;
            if (!withMagicExperience)
                partner = striker;
        } else if (striker == player || striker->Kind == NPCKind::Player) {
            withMagicExperience = true;
        } else {
            return;
        }
    } else {
        if (!effect || effect->Launcher != 2)
            return;
        withMagicExperience = true;
    }
    defeatRewardGranted = true;

    const std::int32_t mode = world->global() ? world->global()->defeatedNpcExperienceMode : 0;
    const bool byDifference = mode == DefeatedNpcExperienceMode::DuskmereLevelDifference ||
                              mode == DefeatedNpcExperienceMode::BrandelLevelDifference;
    const std::int32_t receiverLevel = byDifference && striker ? striker->Level : player->Level;
    const RewardBase base = rewardBase(mode, receiverLevel, *this);
    double scaled = 0.0;
    player->addExp(rewardAmount(base.value, scaled));

    if (partner && earnsPartnerShare(*partner)) {
        double partnerScaled = 0.0;
        partner->gainSharedExperience(rewardAmount(rewardBase(mode, partner->Level, *this).value, partnerScaled));
    }

    if (!withMagicExperience || !effect || !world->magicManager())
        return;
    if (base.fromLevelProduct)
        // The current magic takes 0.2222 of it, the practice slot 0.0333.
        world->magicManager()->splitExperience(scaled, static_cast<double>(0.0333f), static_cast<double>(0.2222f));
    else
        world->magicManager()->gainExperience(effect.get(), scaled);
}
