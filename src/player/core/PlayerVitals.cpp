// The player's effective block and what reads it: the clamps and refills of
// life, thew and mana; and money and rage. Every sum is formed in 64 bits
// and saturated, as scripts, cheats and packs can hand in any value.
#include "player/core/Player.h"

#include "npc/core/NPCKinds.h"
#include "world/LiveWorld.h"
#include "world/WorldChange.h"
#include "world/global/Global.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kMoneyMax = std::numeric_limits<std::int32_t>::max();

// Within 0 and `maximum`; nothing survives a maximum that is not positive.
std::int32_t clampToMaximum(std::int32_t value, std::int32_t maximum)
{
    if (maximum <= 0 || value < 0)
        return 0;
    return std::min(value, maximum);
}

}  // namespace

void Player::clampVitals()
{
    Life = clampToMaximum(Life, effective.LifeMax);
    Thew = clampToMaximum(Thew, effective.ThewMax);
    Mana = clampToMaximum(Mana, effective.ManaMax);
}

void Player::refillLife()
{
    // A player that died, or that lies hidden after its death, needs the
    // whole revival (state, death bit, body), not only its life back.
    const bool deadAndHidden = isHidden() && (Life < 1 || (flags & NPCFlags::DeathFinished) != 0);
    if (isInDeathAction() || deadAndHidden)
        revive();
    else
        Life = effective.LifeMax;
    refreshStatusDisplay();
}

void Player::refillThew()
{
    Thew = effective.ThewMax;
    refreshStatusDisplay();
}

void Player::refillMana()
{
    Mana = effective.ManaMax;
    refreshStatusDisplay();
}

void Player::refreshStatusDisplay()
{
    LiveWorld::announce(WorldChange::PlayerStatus);
}

bool Player::isInvincibleByCheat() const
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->isCheatInvincible();
}

void Player::addMoney(std::int32_t delta)
{
    Money = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{Money} + delta, 0, kMoneyMax));
    LiveWorld::announce(WorldChange::Money);
}

void Player::setMoney(std::int32_t value)
{
    Money = std::max(value, 0);
}

void Player::setRage(std::int32_t value)
{
    RageMax = std::max(RageMax, 0);
    Rage = std::clamp(value, 0, RageMax);
}

void Player::addRage(std::int32_t delta)
{
    const LiveWorld* world = LiveWorld::current();
    const Global* global = world ? world->global() : nullptr;
    if (!global || !global->rageSystem)
        return;
    const std::int64_t ceiling = std::max(RageMax, 0);
    Rage = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{Rage} + delta, 0, ceiling));
}

void Player::gainRageOnHit(std::int32_t damage)
{
    if (damage > 0)
        addRage(1);
}
