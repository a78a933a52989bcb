/*
 * Holds the steps the launchers share. flyStartPlacement works out where a projectile starts and
 * which way it heads, and createLaunchEffect turns a placement into an effect, hands it to the
 * running world's manager and appends it to the launch's result. The tile and direction helpers
 * feed the placement, while EffectClockPause brackets launches that create several effects.
 */
#include "LaunchCommon.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "magic/definition/Magic.h"
#include "magic/launch/EffectSpawn.h"
#include "magic/launch/LaunchGeometry.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"

#include <cmath>

// The pointer is borrowed from the world, which keeps ownership, so it is looked up anew for each
// use.
EffectManager* currentEffectManager()
{
    const LiveWorld* world = LiveWorld::current();
    return world ? world->effectManager().get() : nullptr;
}

namespace {

void placeEffect(Effect& effect, const EffectPlacement& placement)
{
    effect.tileX = placement.tile.x;
    effect.tileY = placement.tile.y;
    effect.offsetX = placement.offset.x;
    effect.offsetY = placement.offset.y;
    effect.SrcX = placement.tile.x;
    effect.SrcY = placement.tile.y;
    effect.SrcOffsetX = placement.offset.x;
    effect.SrcOffsetY = placement.offset.y;
    effect.directionVectorX = placement.directionX;
    effect.directionVectorY = placement.directionY;
    effect.direction = placement.directionFromVector ? effect.directionIndexOf(placement.directionX, placement.directionY)
                                                     : placement.direction;
}

// The product is rounded and never falls below 1: speed 3 with factor 0.5 gives 1.5 and so 2,
// speed 1 with factor 0.25 gives 0 and is raised to 1.
void applySpeedFactor(Effect& effect, double factor)
{
    if (factor == 0.0)
        return;
    const std::int32_t scaled = SaturatingConversions::roundHalfUpToInt32(factor * static_cast<double>(effect.speed));
    effect.speed = scaled < 1 ? 1 : scaled;
}

}  // namespace

// Unlike createLaunchEffect, this neither adds the effect to the manager nor appends it to a
// result, so the caller does that as well. The context is set here directly.
std::shared_ptr<Effect> makeStillEffect(const MagicLaunchArguments& arguments, TileCoord tile, PointF offset,
                                        const std::shared_ptr<MagicDispatchContext>& context)
{
    std::shared_ptr<Effect> effect = makeEffect();
    effect->User = arguments.user;
    effect->Level = arguments.level;
    effect->setMagic(arguments.magic, context);
    effect->direction = 0;
    effect->directionVectorX = 0;
    effect->directionVectorY = 0;
    effect->tileX = tile.x;
    effect->tileY = tile.y;
    effect->SrcX = tile.x;
    effect->SrcY = tile.y;
    effect->offsetX = offset.x;
    effect->offsetY = offset.y;
    effect->Launcher = arguments.launcher;
    effect->Damage = arguments.effectValue;
    effect->Evade = arguments.evade;
    return effect;
}

std::shared_ptr<Effect> createLaunchEffect(EffectList& result, const MagicLaunchArguments& arguments,
                                           const EffectPlacement& placement)
{
    std::shared_ptr<Effect> effect = makeEffect();
    effect->User = arguments.user;
    effect->Level = arguments.level;
    // The launch's common tail gives every effect the chain's context.
    effect->setMagic(arguments.magic, nullptr);
    placeEffect(*effect, placement);
    if (placement.roundMoveIndex >= 0)
        effect->beginRoundMove(placement.roundMoveIndex);
    effect->Damage = arguments.effectValue;
    effect->Evade = arguments.evade;
    effect->Launcher = arguments.launcher;
    effect->LifeTime = effect->computeLifeTime();
    if (effect->LifeTime == 0)
        effect->LifeTime = placement.fallbackLifeTime;
    // The delay is added to the wait the effect already has, and must be in before the test below
    // chooses between waiting and starting at once.
    effect->WaitTime += placement.delay;
    applySpeedFactor(*effect, placement.speedFactor);
    if (effect->WaitTime != 0)
        effect->Doing = 2;
    else
        effect->startFlight();
    // Doubled before the destination is set, so that step already finds the final vector.
    // placeEffect has taken any sprite direction from the undoubled one.
    if (placement.doubleDirectionY)
        effect->directionVectorY =
            SaturatingConversions::truncToInt32(static_cast<float>(effect->directionVectorY) * 2.0f);
    effect->setDestinationAlongDirection();
    // Without a manager the effect is still finished and returned.
    if (EffectManager* manager = currentEffectManager())
        manager->addEffect(effect);
    effect->BeginTime = effect->time();
    result.push_back(effect);
    return effect;
}

// A null manager makes both ends do nothing, so callers can pass currentEffectManager() unchecked.
// The pointer is not owned, and the manager must outlive the pause.
EffectClockPause::EffectClockPause(EffectManager* manager) : manager_(manager)
{
    if (manager_)
        manager_->pauseTime(true);
}

EffectClockPause::~EffectClockPause()
{
    if (manager_)
        manager_->pauseTime(false);
}

TileCoord sameTileDestination(const Magic& magic, TileCoord origin, TileCoord destination)
{
    if (origin == destination && !Magic::beginsAtUser(magic))
        return neighborTile(destination, 0);
    return destination;
}

int flyingDirectionBetween(const Magic& magic, TileCoord from, TileCoord to)
{
    if (magic.sprites.flying)
        return quantizedDirectionBetweenTiles(from, to, magic.sprites.flying->directions);
    return directionIndex(16, angleBetweenTiles(from, to));
}

// Reads the magic at once, so callers must have ruled out null. The start is normally one tile
// from the origin toward the destination.
EffectPlacement flyStartPlacement(const MagicLaunchArguments& arguments, bool keepOriginWhenCarrying)
{
    const Magic& magic = *arguments.magic;
    const TileCoord origin = arguments.origin;
    const bool atUser = origin == arguments.destination && Magic::beginsAtUser(magic);
    const TileCoord destination = sameTileDestination(magic, origin, arguments.destination);
    TileCoord start = origin;
    if (!atUser && !(keepOriginWhenCarrying && magic.CarryUser > 0))
        start = neighborTile(origin, directionBetweenTiles(origin, destination));
    // With the target on the adjacent tile, the start already equals the destination and the
    // vector between them would be zero, so the aim is taken from the origin instead.
    const TileCoord aim = start == destination ? origin : start;
    const PointI vector = tileToPixelOffsetRounded(destination, aim, {0, 0}, {0.0f, 0.0f});
    EffectPlacement placement;
    placement.tile = start;
    placement.directionX = vector.x;
    placement.directionY = vector.y;
    placement.direction = flyingDirectionBetween(magic, aim, destination);
    placement.doubleDirectionY = true;
    return placement;
}

// The y is already doubled here, so a placement filled from this must leave doubleDirectionY off
// or it is doubled twice.
void oneStepVector(int direction, std::int32_t& x, std::int32_t& y)
{
    const PointI step = tileToPixelOffsetRounded(neighborTile({0, 0}, direction), {0, 0}, {0, 0}, {0.0f, 0.0f});
    x = step.x;
    y = SaturatingConversions::truncToInt32(static_cast<float>(step.y) * 2.0f);
}
