#pragma once

#include "world/geometry/WorldCoords.h"

#include <memory>
#include <optional>

class GameElement;
class Magic;
class NPC;

// Whether a character may cast now on another's behalf: a fighting
// character (Kind 1 or 3) of the player's side, alive, shown, not held by a
// transport, a special state, death, hiding or a hiding carrier, and in the
// live world.
bool canActAsCaster(const std::shared_ptr<NPC>& character);

// Where the FlyingSound of `magic` cast by `user` plays, relative to the
// listener: the user's pixel vector from the camera scaled to the mixer's
// units. None when nothing is to be heard (no magic, no sound name, no
// user, no world or camera).
std::optional<PointF> flyingSoundPosition(const Magic* magic, const std::shared_ptr<GameElement>& user);
