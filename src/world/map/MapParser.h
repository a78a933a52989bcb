#pragma once

#include "world/map/PreparedMap.h"

#include "platform/files/reading/WholeFileRead.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Reading MAP files. A map comes from a pack, perhaps a downloaded one, so
// every size and count in it is checked against its limit and against the
// bytes really present before anything is allocated or read; memory never
// exceeds what the file's length justifies. Parsing touches no element,
// texture or world object and may run on the loading worker.

// Asked before each tile row: true goes on, false cancels the parse.
using MapKeepGoing = std::function<bool()>;

// A text field of the file: the text ends at the first NUL or after
// `maxLength` bytes, must be strict UTF-8 (no overlong form, surrogate, code
// point above U+10FFFF, cut sequence or stray continuation byte) and has its
// ASCII letters lower-cased. `text` is written only on success.
bool readMapTextField(const std::uint8_t* bytes, std::size_t maxLength, std::string& text);

// The 16 bytes equal "MAP File Ver3.0" and its NUL; false for null.
bool isMapFileMagic(const std::uint8_t* bytes);

// Parses a whole MAP file of `size` bytes (at most 16 MiB) into `out`:
// the map data, an occupancy index sized to columns x rows with nothing
// registered, and, with `loadTileSets` and a folder in the file or in
// `fallbackFolder`, the tile sets (`tileSetsReady`); otherwise no tile sets,
// and the commit loads them. `out` is written only on success. Only a wrong
// magic is logged; every other malformed file, and a `keepGoing` that
// answers false (asked before each tile row and each tile-set record), fails
// silently. An empty `keepGoing` never cancels. Bytes after the last tile
// are ignored.
bool parseMapData(const std::uint8_t* bytes, std::int32_t size, PreparedMap& out, const MapKeepGoing& keepGoing,
                  std::string_view fallbackFolder, bool loadTileSets);

// The same for a file of `size` bytes read whole into `file`. An accepted
// map's grid may keep the file and show its tiles where they lie instead of
// copying them; `file` is then emptied, whatever the outcome.
bool parseMapFile(FileBuffer& file, std::int32_t size, PreparedMap& out, const MapKeepGoing& keepGoing,
                  std::string_view fallbackFolder, bool loadTileSets);
