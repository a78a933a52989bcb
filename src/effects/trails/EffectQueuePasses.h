#pragma once

#include "effects/manager/EffectQueueRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Effect;

// The two queues the effect manager runs once per frame outside super
// mode: delayed launches first, then trails. The manager owns the lists;
// these functions are its rules for them.

// Appends a trail of `magic` at `level` (clamped to 1..10) following
// `user` from its current tile, for the level's KeepMilliseconds. Nothing
// without a magic or user, or when that time is 0. An empty `context`
// starts a chain of the magic's own. True when queued.
bool queueTrail(std::vector<TrailRecord>& trails, const std::shared_ptr<Magic>& magic,
                const std::shared_ptr<GameElement>& user, std::int32_t level, std::int32_t effectValue,
                std::int32_t evade, std::int32_t launcher, const std::shared_ptr<MagicDispatchContext>& context);

// Appends a launch of `magic` that fires after `delayMilliseconds`.
// Nothing without a magic or user. True when queued.
bool queueDelayedEffect(std::vector<DelayedEffectRecord>& delays, const std::shared_ptr<Magic>& magic,
                        const std::shared_ptr<GameElement>& user, TileCoord origin, TileCoord destination,
                        std::int32_t level, std::int32_t launcher, const std::weak_ptr<GameElement>& target,
                        std::uint64_t delayMilliseconds, const std::shared_ptr<MagicDispatchContext>& context);

// One frame of the trails, `delta` ms long: a trail whose user changed tile
// drops one effect on its last tile, handed to `addEffect`; a trail whose
// time runs out in this frame is erased after its drop.
void runTrailPass(std::vector<TrailRecord>& trails, std::uint64_t delta,
                  const std::function<void(const std::shared_ptr<Effect>&)>& addEffect);

// One frame of the delayed launches, `delta` ms long: each launch whose
// remaining time is not above `delta` leaves the list and fires. Launches
// queued while the pass runs wait for the next pass.
void runDelayedEffectPass(std::vector<DelayedEffectRecord>& delays, std::uint64_t delta);
