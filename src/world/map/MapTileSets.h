#pragma once

#include "world/map/MapParser.h"
#include "world/map/PreparedMap.h"

#include <string>
#include <string_view>

// Loading a map's tile sets: one image per MPC record, read from the folder
// the map names (or the caller's fallback folder). The names come from the
// MAP file, perhaps a downloaded one, so every composed path must pass the
// resource path rules; a refused path leaves its slot empty like a missing
// file. Loading only decodes into memory and may run on the loading worker.

// The path of a tile set before the path rules: `folder`, a "\" when the
// folder is longer than one character and does not end in a separator, then
// `name`; ASCII letters lower-cased.
std::string mapTileSetPath(std::string_view folder, std::string_view name);

// The 255 slots of the map's records from the map's folder, or
// `fallbackFolder` when the map names none. Records that name the same file
// (after lower-casing and separator folding) share one image. Empty for no
// map data, or when `keepGoing` answers false (it is asked before each
// record; an empty one never cancels). A missing or undecodable file is no
// failure.
MapMpcPtr loadMapTileSets(const MapDataPtr& mapData, std::string_view fallbackFolder, const MapKeepGoing& keepGoing);
