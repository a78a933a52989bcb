#pragma once

#include "world/geometry/WorldCoords.h"

class MapOccupancyIndex;
class NPC;

// Whether a character other than `character` holds the tile: one standing
// on it or stepping into it, or the player by its own position. False
// without a game manager or map and for a tile outside the map. Knock-back,
// forced moves and the blocking script moves ask it.
bool isTileHeldByOther(TileCoord tile, const NPC* character);

// Whether a character other than `asker` (may be null) blocks walking onto
// the tile: registered on it or stepping into it, alive, present, not
// withdrawn, not invisible by a magic, not of Kind 7 and not carried by a
// transport. Consults only the index and the characters' own state; the
// map's passability queries take this over.
bool hasBlockingNpcOnTile(const MapOccupancyIndex& index, TileCoord tile, const NPC* asker);
