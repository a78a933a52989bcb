// What a cast costs the player, and the magics its equipment puts in place
// of the ones on the bar. A refused cast changes nothing: every test runs
// before anything is taken.

#include "player/core/Player.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "player/inventory/GoodsManager.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

constexpr const char* kNoManaNotice = "内力不足!";
constexpr const char* kNoThewNotice = "体力不足!";
constexpr const char* kNoRageNotice = "怒气不足!";
constexpr const char* kNoLifeNotice = "生命不足!";
constexpr const char* kNoGoodsNotice = "物品不足!";

LiveWorld* costWorld()
{
    return LiveWorld::current();
}

bool refuseCast(bool show, const char* text)
{
    if (LiveWorld* world = costWorld(); world && show)
        world->showMessage(text);
    return false;
}

bool castRageSystemOn()
{
    const LiveWorld* world = costWorld();
    return world && world->global() && world->global()->rageSystem;
}

// A pack may give a negative cost; the difference is formed in 64 bits and
// kept within the 32-bit range before the vitals are clamped.
std::int32_t payFrom(std::int32_t pool, std::int32_t cost)
{
    const std::int64_t left = static_cast<std::int64_t>(pool) - cost;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool Player::payMagicCost(const std::shared_ptr<Magic>& magic, std::int32_t level, bool showNotices, bool free)
{
    if (!magic || level < 1 || level > 10)
        return false;
    if (!CanUseMana)
        return refuseCast(showNotices, kNoManaNotice);
    const MagicLevelData& costs = std::as_const(magic->levels)[static_cast<std::size_t>(level)];
    // Free casts and the invincibility cheat neither test nor take mana and thew.
    const bool poolsFree = free || isInvincibleByCheat();
    if (!poolsFree && Mana < costs.ManaCost)
        return refuseCast(showNotices, kNoManaNotice);
    if (!poolsFree && Thew < costs.ThewCost)
        return refuseCast(showNotices, kNoThewNotice);
    if (castRageSystemOn() && Rage < costs.RageCost)
        return refuseCast(showNotices, kNoRageNotice);
    if (Life < costs.LifeCost)
        return refuseCast(showNotices, kNoLifeNotice);
    const LiveWorld* world = costWorld();
    GoodsManager* goods = world ? world->goodsManager() : nullptr;
    const std::string& item = magic->GoodsName;
    if (!item.empty() && (!goods || goods->countByFile(item) <= 0))
        return refuseCast(showNotices, kNoGoodsNotice);

    if (!poolsFree) {
        Mana = payFrom(Mana, costs.ManaCost);
        Thew = payFrom(Thew, costs.ThewCost);
    }
    // Life is paid even by a free cast; rage is spent elsewhere.
    Life = payFrom(Life, costs.LifeCost);
    clampVitals();
    if (!item.empty())
        goods->setCountByFile(item, goods->countByFile(item) - 1);
    return true;
}

std::shared_ptr<Magic> Player::resolveMagicReplacement(const std::shared_ptr<Magic>& magic)
{
    if (!magic)
        return nullptr;
    // The equipment's map is keyed by the exact file name, byte for byte.
    const auto found = magicReplacements.find(magic->fileName);
    if (found == magicReplacements.end() || found->second.empty())
        return magic;
    const LiveWorld* world = costWorld();
    MagicManager* magics = world ? world->magicManager() : nullptr;
    const std::shared_ptr<Magic> cached = magics ? magics->getCachedMagic(found->second) : nullptr;
    if (!cached || !cached->loaded)
        return magic;
    // The cached definition is shared and stays as it is; the cast gets its
    // own copy, whose hits still earn the replaced magic's experience.
    auto copy = std::make_shared<Magic>(*cached);
    copy->experienceOwner = magic->experienceOwner;
    copy->rootFileName = magic->rootFileName;
    return copy;
}
