// The script additions to the player's base values and the spending of
// attribute points. Every sum is formed in 64 bits: a script or a pack can
// hand in any amount, and a wrapped maximum would kill or unbalance the
// player.
#include "player/core/Player.h"

#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cmath>
#include <climits>

namespace {

std::int32_t addAtLeast(std::int32_t value, std::int32_t amount, std::int32_t floor)
{
    return std::max(floor, SaturatingConversions::clampToInt32(static_cast<std::int64_t>(value) + amount));
}

// The field a kind 1..3 names; none for any other kind.
std::int32_t* kindField(std::int32_t kind, std::int32_t& first, std::int32_t& second, std::int32_t& third)
{
    switch (kind) {
    case 1:
        return &first;
    case 2:
        return &second;
    case 3:
        return &third;
    default:
        return nullptr;
    }
}

}  // namespace

void Player::addLifeMax(std::int32_t amount)
{
    LifeMax = addAtLeast(LifeMax, amount, 1);
    updateEffectiveAttributes();
    clampVitals();
    refreshStatusDisplay();
}

void Player::addThewMax(std::int32_t amount)
{
    ThewMax = addAtLeast(ThewMax, amount, 1);
    updateEffectiveAttributes();
    clampVitals();
    refreshStatusDisplay();
}

void Player::addManaMax(std::int32_t amount)
{
    ManaMax = addAtLeast(ManaMax, amount, 1);
    updateEffectiveAttributes();
    clampVitals();
    refreshStatusDisplay();
}

void Player::addAttack(std::int32_t amount, std::int32_t kind)
{
    std::int32_t* field = kindField(kind, Attack, Attack2, Attack3);
    if (!field)
        return;
    *field = SaturatingConversions::clampToInt32(static_cast<std::int64_t>(*field) + amount);
    updateEffectiveAttributes();
    refreshStatusDisplay();
}

void Player::addDefend(std::int32_t amount, std::int32_t kind)
{
    std::int32_t* field = kindField(kind, Defend, Defend2, Defend3);
    if (!field)
        return;
    *field = addAtLeast(*field, amount, 0);
    updateEffectiveAttributes();
    refreshStatusDisplay();
}

void Player::addEvade(std::int32_t amount)
{
    Evade = addAtLeast(Evade, amount, 0);
    updateEffectiveAttributes();
    refreshStatusDisplay();
}

bool Player::isPointAllocationBlocked() const
{
    const LiveWorld* world = LiveWorld::current();
    return world && (world->isScriptRunning() || (world->global() && !world->global()->canInput));
}
