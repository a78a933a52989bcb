#pragma once

// Writes region files (tile maps of hand-drawn launch patterns) for the
// region tests, the region fuzz seeds and the region benchmark: layers of
// cells, tilesets with animated tiles, and files that sit exactly at or one
// past each limit of the reader. Header-only and free of game code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace RegionTest {

class RegionFileText {
public:
    struct Layer {
        std::string name;    // a JSON token: 3 or "3"
        std::string width;   // JSON tokens, so that 2.0 or "2" can be written
        std::string height;
        std::int32_t columns = 0;
        std::vector<std::int64_t> cells;  // row by row
        std::string dataOverride;         // written as "data" when set
    };
    struct Tileset {
        std::string firstGid;
        std::vector<std::pair<std::string, std::vector<std::int64_t>>> animatedTiles;  // key, durations
        std::string tilesOverride;  // written as "tiles" when set
    };

    // A layer of empty cells; the JSON name token as given.
    RegionFileText& layer(std::string name, std::int32_t width, std::int32_t height)
    {
        Layer added;
        added.name = std::move(name);
        added.width = std::to_string(width);
        added.height = std::to_string(height);
        added.columns = width;
        added.cells.assign(static_cast<std::size_t>(width > 0 && height > 0 ? width * height : 0), 0);
        layers.push_back(std::move(added));
        return *this;
    }
    // A layer named by its number, as a JSON number.
    RegionFileText& layer(int number, std::int32_t width, std::int32_t height)
    {
        return layer(std::to_string(number), width, height);
    }
    // Sets a cell of the last layer.
    RegionFileText& cell(std::int32_t row, std::int32_t column, std::int64_t value)
    {
        Layer& last = layers.back();
        last.cells[static_cast<std::size_t>(row * last.columns + column)] = value;
        return *this;
    }
    RegionFileText& fill(std::int64_t value)
    {
        for (std::int64_t& cell : layers.back().cells)
            cell = value;
        return *this;
    }
    RegionFileText& tileset(std::int64_t firstGid)
    {
        tilesets.push_back({std::to_string(firstGid), {}, {}});
        return *this;
    }
    // An animated tile of the last tileset.
    RegionFileText& animatedTile(std::string key, std::vector<std::int64_t> durations)
    {
        tilesets.back().animatedTiles.emplace_back(std::move(key), std::move(durations));
        return *this;
    }

    std::string text() const
    {
        std::string out = "{\"orientation\":\"staggered\",\"tilesets\":[";
        for (std::size_t i = 0; i < tilesets.size(); ++i)
            out += (i ? "," : "") + tilesetText(tilesets[i]);
        out += "],\"layers\":[";
        for (std::size_t i = 0; i < layers.size(); ++i)
            out += (i ? "," : "") + layerText(layers[i]);
        out += "]}";
        return out;
    }

    std::vector<Layer> layers;
    std::vector<Tileset> tilesets;

private:
    static std::string tilesetText(const Tileset& tileset)
    {
        std::string out = "{\"firstgid\":" + tileset.firstGid + ",\"tiles\":";
        if (!tileset.tilesOverride.empty())
            return out + tileset.tilesOverride + "}";
        out += "{";
        for (std::size_t i = 0; i < tileset.animatedTiles.size(); ++i) {
            const auto& [key, durations] = tileset.animatedTiles[i];
            out += (i ? ",\"" : "\"") + key + "\":{\"animation\":[";
            for (std::size_t f = 0; f < durations.size(); ++f)
                out += (f ? ",{\"tileid\":0,\"duration\":" : "{\"tileid\":0,\"duration\":") +
                       std::to_string(durations[f]) + "}";
            out += "]}";
        }
        return out + "}}";
    }

    static std::string layerText(const Layer& layer)
    {
        std::string out = "{\"name\":" + layer.name + ",\"type\":\"tilelayer\",\"width\":" + layer.width +
                          ",\"height\":" + layer.height + ",\"data\":";
        if (!layer.dataOverride.empty())
            return out + layer.dataOverride + "}";
        out += "[";
        for (std::size_t i = 0; i < layer.cells.size(); ++i) {
            if (i)
                out += ',';
            out += std::to_string(layer.cells[i]);
        }
        return out + "]}";
    }
};

// A small valid pattern: the origin at (originRow, originColumn) in layer 8
// of a 9 x 9 map and one cell per direction layer 0..7 at (row d, column 1).
inline RegionFileText smallPattern(std::int32_t originRow = 4, std::int32_t originColumn = 2)
{
    RegionFileText file;
    for (int direction = 0; direction < 8; ++direction)
        file.layer(direction, 9, 9).cell(direction, 1, 1);
    file.layer(8, 9, 9).cell(originRow, originColumn, 1);
    return file;
}

// Layer 0 of `side` x `side` cells with its first `points` cells set, and a
// one-cell origin layer 8.
inline RegionFileText fullPattern(std::int32_t side, std::size_t points)
{
    RegionFileText file;
    file.layer(0, side, side);
    for (std::size_t i = 0; i < points && i < file.layers[0].cells.size(); ++i)
        file.layers[0].cells[i] = 1;
    file.layer(8, 1, 1).cell(0, 0, 1);
    return file;
}

// `text` padded with trailing blanks to exactly `size` bytes (when longer
// already, it is returned as it is).
inline std::string paddedTo(std::string text, std::size_t size)
{
    if (text.size() < size)
        text.append(size - text.size(), ' ');
    return text;
}

// `depth` arrays nested in one another: "[[...]]".
inline std::string nestedArrays(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// A top-level array of `count` zeros: count + 1 values in all.
inline std::string arrayOfZeros(std::size_t count)
{
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i)
        out += i ? ",0" : "0";
    return out + "]";
}

}  // namespace RegionTest
