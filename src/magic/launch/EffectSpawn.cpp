/*
 * Builds an effect from the pool and fills it in a fixed order: user and level, the definition,
 * the values computed from them, the position, then the start of flight or the wait.
 */
#include "EffectSpawn.h"

#include "effects/Effect.h"
#include "effects/EffectPool.h"
#include "magic/definition/Magic.h"

std::shared_ptr<Effect> makeEffect()
{
    return EffectPool::make();
}

std::shared_ptr<Effect> spawnEffect(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& user,
                                    TileCoord tile, std::int32_t level, std::int32_t effectValue,
                                    PointF pixelOffset, std::int32_t evade, std::int32_t launcher,
                                    const std::shared_ptr<MagicDispatchContext>& context)
{
    std::shared_ptr<Effect> effect = makeEffect();
    effect->User = user;
    effect->Level = level;
    // Level is already set at this point because the definition's level overrides are applied to
    // the effect's own copy.
    effect->setMagic(magic, context);
    effect->direction = 0;
    effect->directionVectorX = 0;
    effect->directionVectorY = 0;
    effect->Launcher = launcher;
    effect->Damage = Magic::applyEffectBonusForUser(user, magic.get(), effectValue);
    effect->Evade = evade;
    effect->LifeTime = effect->computeLifeTime();
    effect->tileX = tile.x;
    effect->tileY = tile.y;
    effect->offsetX = pixelOffset.x;
    effect->offsetY = pixelOffset.y;
    effect->SrcX = tile.x;
    effect->SrcY = tile.y;
    effect->SrcOffsetX = pixelOffset.x;
    effect->SrcOffsetY = pixelOffset.y;
    if (effect->WaitTime != 0)
        effect->Doing = 2;
    else
        effect->startFlight();
    // The fallback comes after the start, so startFlight still sees a computed life time of 0.
    if (effect->LifeTime == 0)
        effect->LifeTime = 80;
    effect->setDestinationAlongDirection();
    return effect;
}
