#pragma once

#include <cstdint>
#include <memory>

class NPC;

// A character an effect carries along, with where it stood relative to the
// effect when it was attached. The field names are the keys of the entry in
// the effect's save section.
struct AttachedCharacter {
    std::weak_ptr<NPC> character;
    std::int32_t TileOffsetX = 0;  // character tile minus effect tile (0 unless the offset is kept)
    std::int32_t TileOffsetY = 0;
    float OffsetDeltaX = 0.0f;  // character offset minus effect offset (0 unless kept)
    float OffsetDeltaY = 0.0f;
    std::int32_t InitialMapX = 0;  // the character's position when attached
    std::int32_t InitialMapY = 0;
    float InitialOffsetX = 0.0f;
    float InitialOffsetY = 0.0f;
    bool HasMoved = false;  // carried more than half a tile away since
    bool PreserveOffset = false;
    bool DestroyOnObstacle = false;
};
