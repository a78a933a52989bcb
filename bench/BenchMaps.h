#pragma once

// Maps built in memory for the passability and path benchmarks, and the
// headless engine the characters on them need (a game element reads the
// engine's sound volume when it is made).

#include "engine/Engine.h"
#include "world/map/MapData.h"
#include "world/map/MapFileFormat.h"

#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace BenchMaps {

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
