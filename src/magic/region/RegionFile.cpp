// Reading a region file: a tile map whose layers "0" to "7" draw the cells
// to hit for each of the eight directions and whose layer "8" marks the
// origin cell; a tile with an animation hits once per frame, delayed by the
// frame's duration. The points are pixel offsets from the origin cell on
// the staggered grid: tiles 64 pixels wide, rows 16 pixels apart, every
// other row shifted by half a tile.
#include "RegionJson.h"
#include "RegionPattern.h"

#include "platform/files/reading/WholeFileRead.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

// Limits of a region file; each is checked before the data grows past it.
constexpr std::int32_t kRegionFileLimit = 4'194'304;
constexpr std::size_t kMaxTilesets = 64;
constexpr std::size_t kMaxTilesPerSet = 65'536;
constexpr std::size_t kMaxAnimationFrames = 4'096;
constexpr std::size_t kMaxLayers = 16;
constexpr std::int32_t kMaxLayerSide = 512;
// Counts points over all direction layers together, after animated cells are multiplied by their
// frames. One full 512 by 512 layer of still tiles gives 262,144 points and just fits; one more
// point anywhere rejects the file.
constexpr std::size_t kMaxPoints = 262'144;
constexpr std::int32_t kDirectionLayers = 8;
constexpr std::int32_t kOriginLayer = 8;

// Any broken part of the file; caught by loadRegionPattern.
[[noreturn]] void reject()
{
    throw std::runtime_error("invalid region file");
}

using Animations = std::map<std::int32_t, std::vector<std::int32_t>>;

// readLayers guarantees that cells holds exactly width * height entries. collectPoints walks it
// with a bare pointer and relies on that.
struct RegionLayer {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::int32_t> cells;  // row by row from the top
};

// A missing key arrives here as null and is rejected like a value of the wrong kind. The returned
// reference points into the parsed document, so it must not outlive it.
const RegionJson::Value& requireArray(const RegionJson::Value* value, std::size_t maxSize)
{
    if (!value || value->kind != RegionJson::Value::Kind::Array || value->array().size() > maxSize)
        reject();
    return *value;
}

std::int32_t requireInt32(const RegionJson::Value* value, std::int32_t low, std::int32_t high)
{
    std::int32_t number = 0;
    if (!value || !value->toInt32(number) || number < low || number > high)
        reject();
    return number;
}

// An empty result stands for a still tile, whether the "animation" key is absent or its array has
// no frames.
std::vector<std::int32_t> readAnimation(const RegionJson::Value& tile)
{
    std::vector<std::int32_t> durations;
    const RegionJson::Value* animation = tile.find("animation");
    if (!animation)
        return durations;
    for (const RegionJson::Value& frame : requireArray(animation, kMaxAnimationFrames).array()) {
        if (frame.kind != RegionJson::Value::Kind::Object)
            reject();
        durations.push_back(requireInt32(frame.find("duration"), 0, std::numeric_limits<std::int32_t>::max()));
    }
    return durations;
}

// Cells name a tile by its set's firstgid plus its id in the set, so that sum is the key: firstgid
// 1 and tile "3" give key 4. Still tiles get no entry, and absence from the map is what later
// marks them as single hits.
void readTileset(const RegionJson::Value& tileset, Animations& animations)
{
    const std::int32_t firstGid = requireInt32(tileset.find("firstgid"), 0, std::numeric_limits<std::int32_t>::max());
    const RegionJson::Value* tiles = tileset.find("tiles");
    if (!tiles)
        return;
    if (tiles->kind != RegionJson::Value::Kind::Object || tiles->object().size() > kMaxTilesPerSet)
        reject();
    for (const RegionJson::Member& member : tiles->object()) {
        std::int32_t id = 0;
        // The sum is formed in 64 bits, so it is checked before the 32-bit addition below could
        // overflow.
        if (!RegionJson::readInt32Text(member.key, id) || id < 0 ||
            static_cast<std::int64_t>(firstGid) + id > std::numeric_limits<std::int32_t>::max())
            reject();
        if (member.value.kind != RegionJson::Value::Kind::Object)
            continue;
        std::vector<std::int32_t> durations = readAnimation(member.value);
        if (durations.empty())
            continue;
        // Two sets whose ranges overlap can give the same key. A second animated tile under one
        // key rejects the file instead of letting one silently win.
        if (!animations.emplace(firstGid + id, std::move(durations)).second)
            reject();
    }
}

// A document without "tilesets" is valid: the map stays empty and each filled cell hits once.
Animations readTilesets(const RegionJson::Value& document)
{
    Animations animations;
    const RegionJson::Value* tilesets = document.find("tilesets");
    if (!tilesets)
        return animations;
    for (const RegionJson::Value& tileset : requireArray(tilesets, kMaxTilesets).array())
        readTileset(tileset, animations);
    return animations;
}

std::map<std::int32_t, RegionLayer> readLayers(const RegionJson::Value& document)
{
    const RegionJson::Value& layers = requireArray(document.find("layers"), kMaxLayers);
    if (layers.array().empty())
        reject();
    std::map<std::int32_t, RegionLayer> byNumber;
    for (const RegionJson::Value& entry : layers.array()) {
        std::int32_t number = 0;
        // The name may be a number or a numeric string. Any other name rejects the whole file,
        // while a number outside 0 to 8 is accepted and its layer then goes unused.
        if (!RegionJson::readInt32(entry.find("name"), number))
            reject();
        RegionLayer layer;
        layer.width = requireInt32(entry.find("width"), 1, kMaxLayerSide);
        layer.height = requireInt32(entry.find("height"), 1, kMaxLayerSide);
        // With both sides at most 512 the product cannot overflow. It serves as the upper limit
        // for the array, so the comparison after it only has to catch data that is too short.
        const auto cellCount = static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
        const RegionJson::Value& data = requireArray(entry.find("data"), cellCount);
        if (data.array().size() != cellCount)
            reject();
        layer.cells.reserve(cellCount);
        for (const RegionJson::Value& cell : data.array())
            layer.cells.push_back(requireInt32(&cell, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
        // Names are compared as numbers, so "1" and "01" count as the same layer and reject the
        // file.
        if (!byNumber.emplace(number, std::move(layer)).second)
            reject();
    }
    return byNumber;
}

struct OriginCell {
    std::int32_t row = 0;
    std::int32_t column = 0;
};

// The first positive cell in row order wins. In a layer 5 wide, index 13 gives row 2, column 3.
// With no positive cell the origin falls back to row 0, column 0.
OriginCell findOrigin(const RegionLayer& layer)
{
    for (std::size_t i = 0; i < layer.cells.size(); ++i)
        if (layer.cells[i] > 0)
            return {static_cast<std::int32_t>(i / static_cast<std::size_t>(layer.width)),
                    static_cast<std::int32_t>(i % static_cast<std::size_t>(layer.width))};
    return {};
}

// The pixel offset of a cell from the origin cell. Rows of the other
// parity than the origin's sit half a tile to the side.
RegionPoint cellPoint(std::int32_t row, std::int32_t column, const OriginCell& origin)
{
    std::int32_t shift = 0;
    // Odd rows lie half a tile to the right of even ones. From an origin at row 2, column 3, the
    // cell at row 3, column 4 is at x = 64 + 32 = 96, y = 16; from an odd origin row, an even row
    // shifts by -32 instead.
    if (((row ^ origin.row) & 1) != 0)
        shift = (origin.row & 1) != 0 ? -32 : 32;
    RegionPoint point;
    point.x = static_cast<float>((column - origin.column) * 64 + shift);
    point.y = static_cast<float>((row - origin.row) * 16);
    return point;
}

// The frame durations of the tile a cell shows, null for a tile without
// animation. Neighbouring cells mostly show the same tile, so the last
// answer is kept.
class AnimationLookup {
public:
    explicit AnimationLookup(const Animations& animations) : animations_(animations) {}

    const std::vector<std::int32_t>* find(std::int32_t tile)
    {
        if (!known_ || tile != tile_) {
            const auto found = animations_.find(tile);
            // A null answer is remembered too, so runs of still tiles skip the search as well. The
            // pointer leads into the map, which must stay alive and unchanged while it is used.
            durations_ = found == animations_.end() ? nullptr : &found->second;
            tile_ = tile;
            known_ = true;
        }
        return durations_;
    }

private:
    const Animations& animations_;
    const std::vector<std::int32_t>* durations_ = nullptr;
    std::int32_t tile_ = 0;
    // Separates a remembered answer from the initial state; without it a first query for tile 0
    // would match tile_ and return null without a search.
    bool known_ = false;
};

bool isDirectionLayer(std::int32_t number)
{
    return number >= 0 && number < kDirectionLayers;
}

// The points each direction layer gives; the total is capped, so the count
// stops once past the limit.
std::vector<std::size_t> countPoints(const std::map<std::int32_t, RegionLayer>& layers, AnimationLookup& lookup)
{
    std::vector<std::size_t> counts(kDirectionLayers, 0);
    std::size_t total = 0;
    for (const auto& [number, layer] : layers) {
        if (!isDirectionLayer(number))
            continue;
        std::size_t& count = counts[static_cast<std::size_t>(number)];
        for (const std::int32_t value : layer.cells) {
            if (value <= 0)
                continue;
            const std::vector<std::int32_t>* durations = lookup.find(value);
            const std::size_t points = durations ? durations->size() : 1;
            count += points;
            total += points;
            // Tested after each cell. A cell adds at most 4,096 points, so the total never gets
            // far past the limit.
            if (total > kMaxPoints)
                reject();
        }
    }
    return counts;
}

std::vector<RegionPattern::List> collectPoints(const std::map<std::int32_t, RegionLayer>& layers,
                                               const Animations& animations, const OriginCell& origin)
{
    AnimationLookup lookup(animations);
    // Counting first rejects an oversized file before any point is stored, and lets each list
    // reserve its exact size.
    const std::vector<std::size_t> counts = countPoints(layers, lookup);
    // There are always eight lists, indexed by layer number; a direction without a layer keeps an
    // empty one.
    std::vector<RegionPattern::List> lists(kDirectionLayers);
    for (std::size_t list = 0; list < lists.size(); ++list)
        lists[list].reserve(counts[list]);
    for (const auto& [number, layer] : layers) {
        if (!isDirectionLayer(number))
            continue;
        RegionPattern::List& points = lists[static_cast<std::size_t>(number)];
        const std::int32_t* cell = layer.cells.data();
        for (std::int32_t row = 0; row < layer.height; ++row) {
            // The cell pointer advances in the loop header, so the continue statements below
            // cannot leave it behind the column.
            for (std::int32_t column = 0; column < layer.width; ++column, ++cell) {
                if (*cell <= 0)
                    continue;
                RegionPoint point = cellPoint(row, column, origin);
                const std::vector<std::int32_t>* durations = lookup.find(*cell);
                if (!durations) {
                    points.push_back(point);
                    continue;
                }
                // Each frame's own duration becomes the delay, with no running sum: frames of 100
                // and 200 give two points at the same offset, delayed by 100 and 200.
                for (const std::int32_t duration : *durations) {
                    point.delay = duration;
                    points.push_back(point);
                }
            }
        }
    }
    return lists;
}

std::vector<RegionPattern::List> readRegionDocument(FileBuffer text, std::size_t size)
{
    const RegionJson::Document parsed(std::move(text), size);
    const RegionJson::Value& document = parsed.root();
    // Only white space may follow the top-level object.
    if (!parsed.endsAfterValue() || document.kind != RegionJson::Value::Kind::Object)
        reject();
    const Animations animations = readTilesets(document);
    const std::map<std::int32_t, RegionLayer> layers = readLayers(document);
    // The origin layer must exist even if it is blank, since offsets are measured from the cell
    // found in it.
    const auto originLayer = layers.find(kOriginLayer);
    if (originLayer == layers.end())
        reject();
    return collectPoints(layers, animations, findOrigin(originLayer->second));
}

}  // namespace

bool loadRegionPattern(std::string_view path, RegionPattern& pattern)
{
    // Cleared before anything can fail, so a false result leaves an empty pattern and not the
    // previous one.
    pattern.clear();
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, kRegionFileLimit) || !buffer || size <= 0)
        return false;
    try {
        // The lists are complete before the pattern is touched, so a file rejected halfway never
        // leaves some directions filled.
        std::vector<RegionPattern::List> lists = readRegionDocument(std::move(buffer), static_cast<std::size_t>(size));
        pattern.assign(std::move(lists));
        return true;
    } catch (const std::exception&) {
        // A broken region file leaves the magic without a pattern, silently.
        return false;
    }
}
