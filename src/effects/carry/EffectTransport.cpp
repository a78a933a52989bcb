// The ends of a transport (MoveKind 20: the user is set down at the
// destination or beside it) and of a control (MoveKind 21: the player gives
// back the character it took over).
#include "effects/Effect.h"

#include "actors/npcmanager/NPCRelations.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include <optional>

namespace {

constexpr std::int32_t kControlMoveKind = 21;

// The destination, else its first walkable neighbour in direction order;
// never a tile further out.
std::optional<TileCoord> transportLandingTile(const Map& map, TileCoord destination)
{
    return findAcceptedTileAround(destination, [&map](TileCoord tile) {
        return map.hasMap() && map.isInside(tile) && map.isWalkable(tile);
    });
}

void landTransportedUser(const std::shared_ptr<NPC>& user, TileCoord destination)
{
    const LiveWorld* game = LiveWorld::current();
    const Map* map = game ? game->map().get() : nullptr;
    if (!map || !isLiveWorldNpc(user))
        return;
    const std::optional<TileCoord> landing = transportLandingTile(*map, destination);
    if (!landing)
        return;  // nowhere to stand: the user stays where the transport left it
    user->cancelScriptWaits();
    user->stopMovement();
    if (const std::shared_ptr<Player>& player = game->player())
        player->releaseReferencesTo(*user);
    user->moveToTile(*landing, false, false);
    user->setOffset({}, false);
}

}  // namespace

void Effect::finishTransportEffect()
{
    if (transportFinished || moveKind() != kTransportMoveKind)
        return;
    transportFinished = true;
    const std::shared_ptr<NPC> user = std::dynamic_pointer_cast<NPC>(User);
    if (!user)
        return;
    landTransportedUser(user, {DestX, DestY});
    endTransport();
}

void Effect::endNpcControl()
{
    if (controlFinished || moveKind() != kControlMoveKind)
        return;
    controlFinished = true;
    releaseControlledNpc();
}

void Effect::releaseControlledNpc()
{
    if (moveKind() != kControlMoveKind)
        return;
    const auto player = std::dynamic_pointer_cast<Player>(User);
    // A teardown (no owner left) cannot name this effect; ending the
    // player's control then would end any control, another effect's too.
    const std::shared_ptr<Effect> self = std::static_pointer_cast<Effect>(weak_from_this().lock());
    if (player && self)
        player->endControllingNpc(self);
}
