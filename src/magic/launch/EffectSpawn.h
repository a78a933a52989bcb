#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

class Effect;
class GameElement;
class Magic;
struct MagicDispatchContext;

// A new effect, owned by a shared pointer (it hands out shared pointers to
// itself once in the world).
std::shared_ptr<Effect> makeEffect();

// A new effect of `magic` standing at `tile` + `pixelOffset`, set up for
// `user` at `level` and started (or left waiting when its level has a
// WaitFrame). Not yet handed to the effect manager: the caller does that.
// `effectValue` becomes its Damage after the user's magic-effect bonus; a
// life time that computes to 0 becomes 80 ms, so the effect is seen once.
std::shared_ptr<Effect> spawnEffect(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& user,
                                    TileCoord tile, std::int32_t level, std::int32_t effectValue,
                                    PointF pixelOffset, std::int32_t evade, std::int32_t launcher,
                                    const std::shared_ptr<MagicDispatchContext>& context);
