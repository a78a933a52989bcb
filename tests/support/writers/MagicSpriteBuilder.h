#pragma once

// Sprites made in memory for the picture slots of a magic definition, so
// that the effect tests can give a magic a flying, vanish or super-mode
// animation of a known length without image files. Frames are blank: only
// their number, the directions and the interval count.

#include "engine/sprites/IMPImage.h"
#include "magic/definition/Magic.h"

#include <cstddef>
#include <memory>

namespace TestSupport {

// `frames` blank frames over `directions` directions, `interval` ms each.
inline IMPImagePtr memorySprite(int frames, int directions = 1, int interval = 100)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = interval;
    image->frames.resize(static_cast<std::size_t>(frames > 0 ? frames : 0));
    return image;
}

// Fills the sprite slots of one definition.
class MagicSpriteBuilder {
public:
    explicit MagicSpriteBuilder(Magic& magic) : magic_(magic) {}

    MagicSpriteBuilder& flying(int frames, int directions = 1, int interval = 100)
    {
        magic_.sprites.flying = memorySprite(frames, directions, interval);
        return *this;
    }
    MagicSpriteBuilder& vanish(int frames, int directions = 1, int interval = 100)
    {
        magic_.sprites.vanish = memorySprite(frames, directions, interval);
        return *this;
    }
    MagicSpriteBuilder& superMode(int frames, int directions = 1, int interval = 100)
    {
        magic_.sprites.superMode = memorySprite(frames, directions, interval);
        return *this;
    }
    MagicSpriteBuilder& leap(int frames, int directions = 1, int interval = 100)
    {
        magic_.sprites.leap = memorySprite(frames, directions, interval);
        return *this;
    }

private:
    Magic& magic_;
};

}  // namespace TestSupport
