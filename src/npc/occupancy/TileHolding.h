#pragma once

#include "world/geometry/WorldCoords.h"

class NPC;

// Whether a character other than `character` holds the tile: one that
// blocks walking there (Map::hasBlockingNpc), or the player by its own
// position. False without a game manager or map and for a tile outside the
// map. Knock-back, forced moves and the blocking script moves ask it.
bool isTileHeldByOther(TileCoord tile, const NPC* character);
