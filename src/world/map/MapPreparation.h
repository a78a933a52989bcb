#pragma once

#include "world/map/MapParser.h"
#include "world/map/PreparedMap.h"

#include <cstdint>
#include <string_view>

// The first phase of loading a map: bytes or a file become a PreparedMap
// with its tile sets loaded where a folder is known. Touches no element,
// texture or world object, so the loading worker may run it; the map's
// commit then swaps the result in on the main thread.

// Empties `out`, then parses with tile-set loading on. A failed preparation
// leaves `out` empty.
bool prepareMapFromBytes(const std::uint8_t* bytes, std::int32_t size, PreparedMap& out, const MapKeepGoing& keepGoing,
                         std::string_view fallbackFolder);

// Empties `out`, reads the resource whole (at most 16 MiB; a larger file
// is refused, never cut) and prepares it. A failed read or an empty file
// fails without a message of its own (the file layer logs a miss).
bool prepareMapFile(std::string_view path, PreparedMap& out, const MapKeepGoing& keepGoing,
                    std::string_view fallbackFolder);
