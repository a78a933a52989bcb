#pragma once

#include "MagicLaunchTable.h"

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <optional>

class GameElement;
class Magic;
struct MagicDispatchContext;
struct MagicLevelData;
struct MagicLevelLinks;

// One launch as Magic::use has shaped it so far: the magic and chain after
// a possible ChangeMagic, the level clamped to 1..10, the launch's effect
// value, and the origin and destination after the range clamp and the
// start-position options. The tail reads it as the launch left it. The
// launcher arguments' further argument stays empty here: each row sets its
// own.
struct MagicUseRequest : MagicLaunchArguments {
    std::shared_ptr<GameElement> target;
    std::shared_ptr<MagicDispatchContext> context;

    const MagicLevelData& levelData() const;
    const MagicLevelLinks& levelLinks() const;
    // The launcher arguments of this request, without the further one.
    MagicLaunchArguments launchArguments() const;
};

// The bodies options of a launch (MagicBodies.cpp). Each answers the
// launch's result when its option took the launch over, and nothing when
// the launch goes on: the option is off or the world lacks a manager.

// Casts the magic again from every body near the destination, the bodies
// consumed (BodyRadius, with a target).
std::optional<EffectList> castFromBodies(const MagicUseRequest& request);
// Raises characters from the bodies near the destination (ReviveBodyRadius).
std::optional<EffectList> reviveBodies(const MagicUseRequest& request);
