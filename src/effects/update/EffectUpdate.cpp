// The effect's frame: a state machine over Doing (flying, standing or
// vanishing, waiting, holding a screen strike, following a path) that moves
// the effect, runs its per-frame follow-ups and decides when its flight ends
// and when it is finished. Hits are not decided here: the manager's
// collision pass runs after every effect has updated, on the movement
// recorded in passedTiles.

#include "effects/update/EffectUpdateSteps.h"

#include "actors/npcmanager/NPCRelations.h"
#include "effects/EffectManager.h"
#include "effects/EffectPrefetch.h"
#include "magic/manager/MagicManager.h"
#include "platform/config/Config.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <limits>

namespace EffectUpdateSteps {

double logicFramesOf(std::uint64_t delta)
{
    const float factor = Config::getSpeedFactor();
    if (delta == 0 || !(factor > 0.0f))
        return 0.0;
    return static_cast<double>(static_cast<float>(delta) * factor * 16.0f);
}

float timingScale()
{
    const float factor = Config::getSpeedFactor();
    return factor > 0.0f ? factor * 32.0f * 0.5f : 0.0f;
}

std::int32_t flyingFrameInterval(const Effect& effect)
{
    const IMPImagePtr& sprite = effect.magic.sprites.flying;
    if (!sprite)
        return 0;
    return static_cast<std::int32_t>(std::min<std::uint64_t>(sprite->interval, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace EffectUpdateSteps

namespace {

using EffectUpdateSteps::Next;

bool followsUser(std::int32_t kind)
{
    return kind == 13 || kind == 23;
}

// A self-following effect stands where its user stands while the user is in
// the world; otherwise it stays where it is.
void followUser(Effect& effect)
{
    if (!isLiveWorldNpc(effect.User))
        return;
    effect.tileX = effect.User->tileX;
    effect.tileY = effect.User->tileY;
    effect.offsetX = effect.User->offsetX;
    effect.offsetY = effect.User->offsetY;
}

// The effect manager that is the effect's parent: nearly always the
// world's, which needs no type check.
EffectManager* owningManager(Element* parent)
{
    const LiveWorld* game = LiveWorld::current();
    EffectManager* world = game ? game->effectManager().get() : nullptr;
    if (world && parent == world)
        return world;
    return dynamic_cast<EffectManager*>(parent);
}

std::uint64_t elapsedOf(Effect& effect)
{
    return effect.time() - effect.BeginTime;
}

// The frame's flight along the direction, after the start of the move was
// remembered: the tiles crossed and the new-position follow-up.
void recordMove(Effect& effect, TileCoord startTile, PointF startOffset)
{
    effect.recordPassedTiles(startTile, effect.tile(), startOffset, effect.offset());
    effect.applyMagicWhenNewPos();
}

}  // namespace

void Effect::finish()
{
    Doing = 2;
    flags = kFinishedState;
}

void Effect::gainEffectExperience()
{
    const LiveWorld* game = LiveWorld::current();
    if (MagicManager* manager = game ? game->magicManager() : nullptr)
        manager->gainEffectExperience(*this);
}

void Effect::update()
{
    // The effects before this one in the list have asked for its lines;
    // without them (the first ones, or an update out of list order) it asks
    // itself.
    EffectManager* manager = owningManager(parent);
    if (!manager || !manager->prefetchFollowing(*this))
        EffectPrefetch::frameState(*this);
    // What the update sets off (follow-ups, hits) is inside the manager's pass.
    const EffectManager::PassScope pass(manager);
    frameStartTile = tile();
    frameStartOffset = offset();
    frameStartValid = true;
    const std::uint64_t delta = frameDelta();

    // The phase first: a waiting effect does not read its level record.
    if (Doing != 2 && !Vanishing && moveKind() == 22) {
        followSummonedNpc();
        updateSoundPosition();
        return;
    }
    if (!ParasiticTarget.expired()) {
        applyParasiticMagic(delta);
        updateSoundPosition();
        return;
    }

    Next next = Next::Tail;
    switch (Doing) {
    case 0:
        next = EffectUpdateSteps::updateFlying(*this, delta);
        break;
    case 1:
        next = EffectUpdateSteps::updateStanding(*this);
        break;
    case 2:
        next = EffectUpdateSteps::updateWaiting(*this, delta);
        break;
    case 3:
        next = EffectUpdateSteps::updateHolding(*this);
        break;
    case 4:
        next = EffectUpdateSteps::updateOnPath(*this, delta);
        break;
    default:
        // A damaged save may hold any value; an effect that cannot be in
        // any phase ends instead of living forever.
        finish();
        break;
    }
    if (next == Next::Return)
        return;
    if (next == Next::FlyMagic && (Doing == 0 || Doing == 4) && !Vanishing)
        applyFlyMagic(delta);
    EffectUpdateSteps::runCommonTail(*this, delta);
}

namespace EffectUpdateSteps {

bool isLifeOver(Effect& effect)
{
    return effect.lifeTiming.mode != 0 ? effect.timingRanOut : effect.isLifeTimeOver();
}

Next endFlight(Effect& effect, bool fullRules)
{
    if (effect.MoveBackActive || !isLifeOver(effect))
        return Next::FlyMagic;
    if (fullRules) {
        if (effect.running) {
            effect.running = 0;
            return Next::FlyMagic;
        }
        if (effect.magic.MoveBack > 0 && effect.User) {
            effect.MoveBackActive = true;
            effect.flags = 0;
            return Next::FlyMagic;
        }
        effect.MoveBackActive = false;
    }
    const std::int32_t kind = effect.moveKind();
    if (kind == 11) {
        effect.FlightExpirationPending = true;
        return Next::FlyMagic;
    }
    if (effect.magic.NoExplodeWhenLifeFrameEnd > 0) {
        effect.finish();
        return Next::Tail;
    }
    if (effect.magic.ExplodeWhenLifeFrameEnd > 0 || kind == 1 || kind == 999)
        return vanishHere(effect);
    effect.finish();
    return Next::Tail;
}

Next vanishHere(Effect& effect)
{
    effect.beginVanish(effect.tile());
    effect.flags = Effect::kVanishingState;
    if (effect.LifeTime == 0) {
        effect.finish();
        return Next::Tail;
    }
    return Next::FlyMagic;
}

Next updateStanding(Effect& effect)
{
    const std::int32_t kind = effect.moveKind();
    if (elapsedOf(effect) < effect.LifeTime) {
        if (followsUser(kind))
            followUser(effect);
        return Next::FlyMagic;
    }
    if (followsUser(kind) && !effect.Vanishing) {
        // A shield's second phase: its vanish animation, still on the user.
        effect.Vanishing = true;
        if (kind == 13)
            effect.gainEffectExperience();
        effect.BeginTime = effect.time();
        effect.LifeTime = effect.vanishDuration();
        effect.playSound(1);
        if (effect.LifeTime == 0)
            effect.finish();
        followUser(effect);
        return Next::FlyMagic;
    }
    effect.finish();
    if (followsUser(kind))
        followUser(effect);
    return Next::Tail;
}

Next updateWaiting(Effect& effect, std::uint64_t delta)
{
    const double overshoot = effect.waitRemainder(delta);
    if (overshoot < 0.0)
        return Next::FlyMagic;
    const LiveWorld* game = LiveWorld::current();
    if (const EffectManager* manager = game ? game->effectManager().get() : nullptr)
        effect.flightStartFrameSerial = manager->frameSerial();
    // Formed from 64-bit milliseconds: fits.
    const auto late = static_cast<std::uint64_t>(overshoot);
    const std::int32_t kind = effect.moveKind();
    effect.Doing = kind == 17 ? 4 : 0;
    effect.BeginTime = effect.time() - late;
    effect.WaitTime = 0;
    effect.MagicWhenNewPositionInitialized = true;
    effect.MagicWhenNewPositionLastTileX = effect.tileX;
    effect.MagicWhenNewPositionLastTileY = effect.tileY;
    if (kind != 17)
        effect.buildMeteorPath();

    if (effect.LifeTime == 0) {
        if (kind == 11) {
            effect.FlightExpirationPending = true;
            return Next::FlyMagic;
        }
        effect.beginVanish(effect.tile());
        if (kind == 13 && effect.isFinished() && !effect.Vanishing) {
            effect.Vanishing = true;
            effect.gainEffectExperience();
        }
        if (followsUser(kind))
            followUser(effect);
        return Next::FlyMagic;
    }

    // The first move, with the part of the frame after the wait.
    const TileCoord startTile = effect.tile();
    const PointF startOffset = effect.offset();
    const MagicTimingStep step = effect.lifeTiming.advance(flyingFrameInterval(effect), overshoot, timingScale());
    effect.timingRanOut = step.ranOut;
    if (effect.speed > 0 && step.frames > 0.0)
        effect.moveAlongDirection(step.frames, static_cast<float>(effect.speed));
    recordMove(effect, startTile, startOffset);
    if (effect.MeteorMoveActive || effect.MoveBackActive)
        return Next::FlyMagic;
    return endFlight(effect, false);
}

Next updateHolding(Effect& effect)
{
    if (elapsedOf(effect) < effect.LifeTime)
        return Next::Tail;
    // Whoever runs the strike modally decides what follows; outside such a
    // run (a restored save) nobody would, so the strike ends here.
    if (effect.running)
        effect.running = 0;
    else
        effect.finish();
    return Next::Tail;
}

Next updateOnPath(Effect& effect, std::uint64_t delta)
{
    const TileCoord startTile = effect.tile();
    const PointF startOffset = effect.offset();
    effect.movePathStep(delta, static_cast<float>(effect.speed));
    recordMove(effect, startTile, startOffset);

    const TileCoord source{effect.SrcX, effect.SrcY};
    const PointF sourceOffset{effect.SrcOffsetX, effect.SrcOffsetY};
    const TileCoord destination{effect.DestX, effect.DestY};
    const PointF destinationOffset{effect.DestOffsetX, effect.DestOffsetY};
    const bool arrived = effect.tile() == destination ||
                         tileDistance(source, effect.tile(), sourceOffset, effect.offset()) >=
                             tileDistance(source, destination, sourceOffset, destinationOffset);
    if (arrived) {
        effect.finishPathMovement();
        return Next::FlyMagic;
    }
    if (elapsedOf(effect) > effect.LifeTime) {
        effect.running = 0;
        effect.finish();
        return Next::Tail;
    }
    return Next::FlyMagic;
}

void runCommonTail(Effect& effect, std::uint64_t delta)
{
    effect.placeCarriedUser();
    if ((effect.Doing == 0 || effect.Doing == 4) && !effect.Vanishing)
        effect.sweepAroundCarried();
    effect.moveAttachedCharacters();
    if (effect.Doing != 2 && !effect.Vanishing)
        effect.applyRangeEffect(delta);
    if (effect.isFinished()) {
        effect.finishTransportEffect();
        effect.endNpcControl();
    }
    effect.updateSoundPosition();
}

}  // namespace EffectUpdateSteps
