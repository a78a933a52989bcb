#pragma once

#include "magic/dispatch/MagicLaunchTable.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

class EffectManager;

// What one launcher decides about one effect; the shared creation sequence
// does the rest in a fixed order.
struct EffectPlacement {
    TileCoord tile;
    PointF offset;
    std::int32_t directionX = 0;
    std::int32_t directionY = 0;
    int direction = 0;
    bool directionFromVector = false;  // take the sprite direction from the vector
    bool doubleDirectionY = false;     // launchers that aim by tile offsets
    std::uint64_t delay = 0;           // ms added to the level's wait
    double speedFactor = 0.0;          // 0: the level's speed stands
    std::int32_t roundMoveIndex = -1;  // >= 0: circles the user as this effect
    std::uint64_t fallbackLifeTime = 0;  // ms, when the level's life computes to 0
};

// The effect manager of the running world; null without one.
EffectManager* currentEffectManager();

// Makes one effect of the launch as placed, hands it to the manager (when
// there is one) and appends it to `result`.
std::shared_ptr<Effect> createLaunchEffect(EffectList& result, const MagicLaunchArguments& arguments,
                                           const EffectPlacement& placement);

// An effect of the launch standing still at `tile` and `offset`: the user,
// level, magic, launcher, damage and evade of the launch, no direction.
// Its doing and life are the caller's.
std::shared_ptr<Effect> makeStillEffect(const MagicLaunchArguments& arguments, TileCoord tile, PointF offset,
                                        const std::shared_ptr<MagicDispatchContext>& context);

// Holds the effect manager's own clock while one launch creates its
// effects, so that they all begin at the same instant; resumes it on every
// way out, an exception included.
class EffectClockPause {
public:
    explicit EffectClockPause(EffectManager* manager);
    ~EffectClockPause();
    EffectClockPause(const EffectClockPause&) = delete;
    EffectClockPause& operator=(const EffectClockPause&) = delete;

private:
    EffectManager* manager_;
};

// A launch aimed at its own tile goes two rows down, unless the magic
// begins at its user.
TileCoord sameTileDestination(const Magic& magic, TileCoord origin, TileCoord destination);

// The sprite direction from one tile toward another among the flying
// sprite's directions (16 sectors without a flying sprite).
int flyingDirectionBetween(const Magic& magic, TileCoord from, TileCoord to);

// The placement of a projectile that leaves the origin toward the
// destination; `keepOriginWhenCarrying` lets a carrying magic start on the
// origin itself.
EffectPlacement flyStartPlacement(const MagicLaunchArguments& arguments, bool keepOriginWhenCarrying);

// The pixel vector of one tile step in `direction`, its y doubled.
void oneStepVector(int direction, std::int32_t& x, std::int32_t& y);

// The launchers of the flying and standing patterns, put into the table.
void registerPatternLaunchers(MagicLaunchTable& table);
