// The trail and delayed-launch queues. The manager owns them and runs them
// from its update; queueing and the passes join with the trails and the
// linked-magic follow-ups, until then the queues stay empty.
#include "effects/EffectManager.h"

#include "world/element/GameElement.h"

void EffectManager::addTrail(const std::shared_ptr<Magic>&, const std::shared_ptr<GameElement>&, std::int32_t,
                             std::int32_t, std::int32_t, std::int32_t, const std::shared_ptr<MagicDispatchContext>&)
{
}

void EffectManager::addDelayedEffect(const std::shared_ptr<Magic>&, const std::shared_ptr<GameElement>&, TileCoord,
                                     TileCoord, std::int32_t, std::int32_t, const std::weak_ptr<GameElement>&,
                                     std::uint64_t, const std::shared_ptr<MagicDispatchContext>&)
{
}

void EffectManager::updateDelayedEffects() {}

void EffectManager::updateTrails() {}

std::shared_ptr<GameElement> EffectManager::trailUser(std::size_t index) const
{
    return index < trails_.size() ? trails_[index].user : nullptr;
}

std::shared_ptr<GameElement> EffectManager::delayedEffectUser(std::size_t index) const
{
    return index < delayedEffects_.size() ? delayedEffects_[index].user : nullptr;
}
