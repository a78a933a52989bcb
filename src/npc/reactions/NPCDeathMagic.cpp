// The magic a character casts by itself as it dies.
#include "npc/core/NPC.h"

#include "magic/definition/Magic.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The direction index 0..7 of a flight vector; it points back toward where
// the blow came from.
std::int32_t directionFromFlight(std::int32_t x, std::int32_t y)
{
    constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
    float angle = static_cast<float>(std::atan2(static_cast<double>(x), -static_cast<double>(y)));
    if (angle < 0.0f)
        angle += twoPi;
    angle += std::numbers::pi_v<float> / 8.0f;
    if (angle > twoPi)
        angle -= twoPi;
    return static_cast<std::int32_t>(angle / (std::numbers::pi_v<float> / 4.0f)) % 8;
}

}  // namespace

void NPC::castDeathMagic()
{
    if (!deathMagic || !deathMagic->loaded)
        return;
    std::shared_ptr<GameElement> killer = lastCombatTarget.lock();
    if (!killer)
        killer = currentCombatTarget.lock();
    const TileCoord own = tile();
    const std::int32_t facing = ((direction % 8) + 8) % 8;
    TileCoord destination = killer ? killer->tile() : neighborTile(own, facing);
    std::shared_ptr<GameElement> target;
    if (MagicDirectionWhenDeath == 1) {
        const std::int32_t d = hasLastHitDirection && (lastHitDirection.x != 0 || lastHitDirection.y != 0)
                                   ? directionFromFlight(lastHitDirection.x, lastHitDirection.y)
                                   : facing;
        destination = neighborTile(own, d);
    } else if (MagicDirectionWhenDeath == 2) {
        destination = neighborTile(own, facing);
    } else if (MagicDirectionWhenDeath == 0) {
        target = killer;
    }
    const int level = std::clamp(AttackLevel, 1, 10);
    const std::shared_ptr<GameElement> self = std::static_pointer_cast<GameElement>(shared_from_this());
    std::shared_ptr<Magic> magic = deathMagic;
    std::shared_ptr<MagicDispatchContext> noContext;
    Magic::use(magic, self, own, destination, level, Magic::effectValueForUser(magic.get(), self, level, 0), evade(),
               magicLauncher(), target, noContext);
}
