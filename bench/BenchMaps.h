#pragma once

// Maps built in memory for the passability and path benchmarks, and the
// headless engine the characters on them need (a game element reads the
// engine's sound volume when it is made).

#include "engine/Engine.h"
#include "engine/sprites/IMPImage.h"
#include "world/map/Map.h"
#include "world/map/MapData.h"
#include "world/map/MapFileFormat.h"
#include "world/map/PreparedMap.h"

#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

namespace BenchMaps {

// A 64 x 32 ground tile as packs draw them: a diamond of `colour` whose
// corners are see-through, so it is drawn blended like real ground.
inline IMPImagePtr diamondGroundTile(std::uint32_t colour)
{
    auto image = std::make_shared<IMPImage>();
    IMPFrame& frame = image->frames.emplace_back();
    frame.width = 64;
    frame.height = 32;
    frame.offsetX = 32;
    frame.offsetY = 16;
    frame.pixels.assign(64u * 32u, 0u);
    for (int y = 0; y < 32; ++y) {
        const int halfRow = y < 16 ? 2 * y + 2 : 2 * (32 - y);
        for (int x = 32 - halfRow; x < 32 + halfRow; ++x)
            frame.pixels[static_cast<std::size_t>(y) * 64u + static_cast<std::size_t>(x)] = colour;
    }
    return image;
}

// Open ground of `width` x `height` tiles, the header saying the same.
inline std::shared_ptr<MapData> openGround(std::int32_t width, std::int32_t height)
{
    auto data = std::make_shared<MapData>();
    for (std::size_t i = 0; i < 4; ++i) {
        data->header[MapFile::kColumnsOffset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (8 * i));
        data->header[MapFile::kRowsOffset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
    }
    data->tiles.resize(width, height);
    return data;
}

inline void setBarrier(MapData& data, std::int32_t x, std::int32_t y, std::uint8_t barrier)
{
    data.tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)].barrier = barrier;
}

// Open ground with a wall (barrier 0x80) on every tile where `isWall(x, y)`
// says so, asked row by row.
template <class IsWall>
std::shared_ptr<MapData> walledGround(std::int32_t width, std::int32_t height, IsWall&& isWall)
{
    std::shared_ptr<MapData> ground = openGround(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            if (isWall(x, y))
                setBarrier(*ground, x, y, 0x80);
    return ground;
}

// Commits `ground` (`width` x `height` tiles) to `map` as a loaded map
// without tile images: its occupancy index sized to it, its empty tile sets
// ready.
inline void commitGround(Map& map, std::shared_ptr<MapData> ground, std::int32_t width, std::int32_t height)
{
    PreparedMap prepared;
    prepared.mapData = std::move(ground);
    prepared.occupancy.resize(width, height);
    prepared.tileSets = std::make_shared<MapMpc>();
    prepared.tileSetsReady = true;
    map.commitPreparedMap(std::move(prepared), {}, {});
}

// Offscreen video and dummy audio; false when the engine does not start.
inline bool startHeadlessEngine(const char* title)
{
    setenv("SDL_VIDEO_DRIVER", "offscreen", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    return Engine::getInstance().init(title, 640, 480, FullScreenMode::Windowed,
                                      FullScreenSolutionMode::FixedResolution, 0) == 0;
}

}  // namespace BenchMaps
