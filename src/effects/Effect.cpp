#include "effects/Effect.h"

#include "effects/EffectManager.h"
#include "magic/dispatch/MagicDispatchContext.h"

#include <algorithm>

Effect::Effect()
{
    name = "Effect";
    // Pointer hit tests never pick an effect.
    hitTestable = 0;
}

Effect::~Effect()
{
    // The magic's sprites and links go with the copy itself; releasing them
    // first would only walk them twice.
    releaseAll();
}

void Effect::freeResource()
{
    releaseAll();
    magic.releaseResources();
}

std::uint32_t Effect::waitUntilFinished()
{
    return run();
}

void Effect::setMagic(const std::shared_ptr<Magic>& newMagic, const std::shared_ptr<MagicDispatchContext>& context)
{
    if (newMagic) {
        // Held here: the argument may be one of this copy's own links, which
        // the copy overwrites (and may be all that keeps the magic alive).
        const std::shared_ptr<Magic> source = newMagic;
        if (source.get() != &magic)
            magic.copyValuesFrom(*source);
        AdditionalEffect = source->AdditionalEffect;
        dispatchContext = context ? context : makeMagicDispatchContext(source);
    } else {
        magic.reset();
        AdditionalEffect = 0;
        dispatchContext.reset();
    }
    resetRuntimeState();
    applyLevelTiming();
}

void Effect::startFlight()
{
    lifeTiming = makeMagicTiming(magic, Level);
    timingRanOut = false;
    FlightExpirationPending = false;
    MagicWhenNewPositionLastTileX = tileX;
    MagicWhenNewPositionLastTileY = tileY;
    MagicWhenNewPositionInitialized = true;
    const bool onPath = moveKind() == 17;
    Doing = onPath ? 4 : 0;
    BeginTime = time();
    LifeTime = computeLifeTime();
    if (!onPath)
        buildMeteorPath();
}

void Effect::resetRuntimeState()
{
    lifeTiming = MagicTiming{};
    MagicWaitTimingMode = 0;
    MagicWaitFramesRemaining = -1.0;
    timingRanOut = false;
    FlightExpirationPending = false;

    Magic::applyLevelOverrides(magic, Level);
    FileName = magic.fileName;
    const MagicLevelData& level = clampedLevelData();
    speed = level.Speed;
    Damage2 = Magic::damage2ForUser(magic, Level, User);
    Damage3 = Magic::damage3ForUser(magic, Level, User);

    FlyMagicElapsedMilliseconds = 0;
    DamageMana = level.EffectMana;
    // The first range pulse comes with the first update.
    RangeElapsedMilliseconds = static_cast<std::uint64_t>(std::max<std::int64_t>(magic.RangeTimeInterval, 0));
    LeapTimesRemaining = level.LeapTimes;
    LeapFlying = false;

    summonedNpc.reset();
    VibrationTriggered = false;
    MagicWhenNewPositionInitialized = false;
    ExplodeMagicTriggered = false;
    MagicWhenNewPositionLastTileX = 0;
    MagicWhenNewPositionLastTileY = 0;
    userPositionKnown = false;
    lastUserTile = {};
    lastUserOffset = {};
    MoveBackActive = false;

    releaseCarriedUser();
    releaseHeldCharacters();

    ParasiticTarget.reset();
    ParasiticTotalEffect = 0;
    ParasiticElapsedMilliseconds = 0;
    CircleMoveBaseDirectionInitialized = false;
    CircleMoveBaseDirectionX = 0;
    CircleMoveBaseDirectionY = 0;

    if (magic.MoveImitateUser > 0 && User) {
        userPositionKnown = true;
        lastUserTile = User->tile();
        lastUserOffset = User->offset();
    }
    LeapHitTarget.clear();
    PassThroughHitTarget.clear();
    // The magic copy may be new: a listing manager looks at its levels again.
    if (auto* manager = dynamic_cast<EffectManager*>(parent))
        manager->effectMagicChanged(*this);
}

