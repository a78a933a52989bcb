// The trail and delayed-launch queues. The manager owns them and runs them
// from its update; their rules are in effects/trails/EffectQueuePasses.cpp.
#include "effects/EffectManager.h"

#include "effects/Effect.h"
#include "effects/trails/EffectQueuePasses.h"
#include "world/element/GameElement.h"

// The manager lends its own trails_ list as the storage and passes the arguments on unchanged;
// queueTrail decides what is appended.
void EffectManager::addTrail(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& user,
                             std::int32_t level, std::int32_t effectValue, std::int32_t evade, std::int32_t launcher,
                             const std::shared_ptr<MagicDispatchContext>& context)
{
    queueTrail(trails_, magic, user, level, effectValue, evade, launcher, context);
}

// Works like addTrail on delayedEffects_. The target comes as a weak pointer, so a waiting launch
// does not keep its target alive, while the record does own its user.
void EffectManager::addDelayedEffect(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& user,
                                     TileCoord fromTile, TileCoord destinationTile, std::int32_t level,
                                     std::int32_t launcher, const std::weak_ptr<GameElement>& target,
                                     std::uint64_t delayMs, const std::shared_ptr<MagicDispatchContext>& context)
{
    queueDelayedEffect(delayedEffects_, magic, user, fromTile, destinationTile, level, launcher, target, delayMs,
                       context);
}

void EffectManager::updateDelayedEffects()
{
    // The delays run down by the manager's frame time, so this belongs once in a frame; a second
    // call would count the same time twice.
    runDelayedEffectPass(delayedEffects_, frameDelta());
}

void EffectManager::updateTrails()
{
    // The pass knows only the queue, so new effects come back through this callback and enter the
    // manager by addEffect.
    runTrailPass(trails_, frameDelta(), [this](const std::shared_ptr<Effect>& effect) { addEffect(effect); });
}

std::shared_ptr<GameElement> EffectManager::trailUser(std::size_t index) const
{
    // An index past the end gives null instead of reading outside the list.
    return index < trails_.size() ? trails_[index].user : nullptr;
}

std::shared_ptr<GameElement> EffectManager::delayedEffectUser(std::size_t index) const
{
    return index < delayedEffects_.size() ? delayedEffects_[index].user : nullptr;
}
