// The magics a flying effect sets off on its own: one on every new tile it
// enters, one at an interval while it flies, and its explosion when it
// begins to vanish. Each launch is a link of the effect's launch chain, so
// the chain's limits stop magics that link each other without end.

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "effects/followup/FollowUpValues.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/launch/EffectSpawn.h"
#include "world/LiveWorld.h"

#include <limits>

namespace {

std::uint64_t addFlyMagicElapsed(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - a;
    return b > room ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

void Effect::applyMagicWhenNewPos()
{
    const std::shared_ptr<Magic>& link = Magic::levelRecord(magic, Level).magicWhenNewPos;
    if (!followUpLinkCounts(link))
        return;
    const LiveWorld* game = LiveWorld::current();
    const std::shared_ptr<EffectManager> manager = game ? game->effectManager() : nullptr;
    if (!manager)
        return;
    const TileCoord now = tile();
    const TileCoord last{MagicWhenNewPositionLastTileX, MagicWhenNewPositionLastTileY};
    if (MagicWhenNewPositionInitialized && now.x == last.x && now.y == last.y)
        return;
    MagicWhenNewPositionLastTileX = now.x;
    MagicWhenNewPositionLastTileY = now.y;
    // The first call only notes where the effect starts.
    if (!MagicWhenNewPositionInitialized) {
        MagicWhenNewPositionInitialized = true;
        return;
    }
    if (!User)
        return;
    const FollowUpValues values = followUpValues(*this, *link, FollowUpKind::MagicWhenNewPos);
    const std::shared_ptr<MagicDispatchContext> context = enterRuntimeLinkedMagic(dispatchContext, link,
                                                                                  "MagicWhenNewPos");
    if (!context)
        return;
    // One effect per call, on the tile the effect left, however many tiles
    // it crossed since.
    const std::shared_ptr<Effect> spawned = spawnEffect(link, User, last, Level, values.attack, PointF{0.0f, 0.0f},
                                                        values.evade, Launcher, context);
    if (!spawned)
        return;
    manager->addEffect(spawned);
    spawned->BeginTime = spawned->time();
}

void Effect::applyFlyMagic(std::uint64_t delta)
{
    if (Level < 1 || Level > 10)
        return;
    const MagicLevelLinks& links = Magic::levelRecord(magic, Level);
    if (!followUpLinkCounts(links.flyMagic) || (Doing != 0 && Doing != 4))
        return;
    // A restored accumulator may be anything; it must not wrap to a small
    // value and launch a burst.
    FlyMagicElapsedMilliseconds = addFlyMagicElapsed(FlyMagicElapsedMilliseconds, delta);
    const auto interval = static_cast<std::uint64_t>(links.FlyInterval);
    if (interval == 0) {
        FlyMagicElapsedMilliseconds = 0;
    } else {
        // One launch a frame at most; a long frame's backlog is paid one
        // launch per later frame.
        if (FlyMagicElapsedMilliseconds < interval)
            return;
        FlyMagicElapsedMilliseconds -= interval;
    }
    if (!User)
        return;
    TileCoord destination{DestX, DestY};
    const TileCoord here = tile();
    if (here.x == destination.x && here.y == destination.y) {
        destination = User->tile();
        if (here.x == destination.x && here.y == destination.y)
            destination = neighbourAlongFlight(*this, here);
    }
    const FollowUpValues values = followUpValues(*this, *links.flyMagic, FollowUpKind::FlyMagic);
    std::shared_ptr<MagicDispatchContext> context = enterRuntimeLinkedMagic(dispatchContext, links.flyMagic,
                                                                            "FlyMagic");
    if (!context)
        return;
    std::shared_ptr<Magic> launched = links.flyMagic;
    Magic::use(launched, User, here, destination, Level, values.attack, values.evade, Launcher, nullptr, context);
}

void Effect::applyExplodeMagic(TileCoord tile)
{
    if (ExplodeMagicTriggered)
        return;
    std::shared_ptr<Magic> link = Magic::explodeMagicForLevel(magic, Level);
    if (!followUpLinkCounts(link))
        return;
    // Without a user nothing explodes yet: a later vanish with a user may.
    if (!User)
        return;
    ExplodeMagicTriggered = true;
    const TileCoord destination = moveKind() == 999 ? tile : awayFromUserDestination(*this, tile);
    const FollowUpValues values = followUpValues(*this, *link, FollowUpKind::ExplodeMagicFile);
    std::shared_ptr<MagicDispatchContext> context = enterRuntimeLinkedMagic(dispatchContext, link,
                                                                            "ExplodeMagicFile");
    if (!context)
        return;
    Magic::use(link, User, tile, destination, Level, values.attack, values.evade, Launcher, nullptr, context);
}
