#pragma once

#include "world/map/PreparedMap.h"

#include "platform/files/reading/WholeFileRead.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// What a parse finds in the tiles besides the tiles themselves: which
// tile-set and frame byte pairs their layers hold, and the first and last
// column with content (`last` -1 while none has).
struct MapTileFindings {
    std::vector<std::uint8_t> layerPairs;
    std::int32_t first = 0;
    std::int32_t last = -1;
    // The layer bytes of the tile whose pairs were noted last: a run of
    // tiles drawn alike (most of a map's ground) notes its pairs once.
    std::uint64_t notedLayers = ~std::uint64_t{0};

    // Nothing found yet in a grid of `columns` columns.
    void start(std::int32_t columns);
    // Adds the findings of one row.
    void addRow(std::span<const MapTile> tiles);
};

// The tiles of a MAP file gone over row by row while the file is read (see
// ReadSteps), each row as soon as its bytes are in, while they are still in
// the cache: the parse then takes the findings instead of reading the whole
// grid from memory again. A file the parse would refuse is not scanned.
class MapTileScan {
public:
    // Shown the buffer with the bytes read so far; another buffer starts
    // the scan again.
    void see(const char* data, std::size_t done, std::size_t length);
    // The findings when the scan went over every tile row of exactly these
    // `size` bytes, their tiles `tilesAt` bytes in, in a grid of `columns`
    // x `rows`; null otherwise.
    MapTileFindings* findingsFor(const char* data, std::size_t size, std::size_t tilesAt, std::int32_t columns,
                                 std::int32_t rows);

private:
    const char* data_ = nullptr;
    std::size_t length_ = 0;
    std::size_t seen_ = 0;
    bool unusable_ = false;
    std::size_t tilesAt_ = 0;
    std::int32_t columns_ = 0;
    std::int32_t rows_ = 0;
    std::int32_t rowsDone_ = 0;
    MapTileFindings findings_;
};

// The same for a file of `size` bytes read whole into `file`. An accepted
// map's grid may keep the file and show its tiles where they lie instead of
// copying them; `file` is then emptied, whatever the outcome. With a `scan`
// that saw these bytes read, its findings stand for the grid's own.
bool parseMapFile(FileBuffer& file, std::int32_t size, PreparedMap& out, const MapKeepGoing& keepGoing,
                  std::string_view fallbackFolder, bool loadTileSets, MapTileScan* scan = nullptr);
