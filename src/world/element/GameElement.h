#pragma once

#include "engine/sound/SoundChannel.h"
#include "ui/element/Element.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <string>

// The base of everything placed on the map: the camera, effects, characters
// and scene objects. It adds a world position (a tile plus a sub-tile pixel
// offset, see MapGeometry.h), the facing direction, a few fields its
// subclasses time their actions with, and a time factor that slows down or
// speeds up the element's own clock (a slowing spell, a hasted character).
//
// Made with make_shared and owned like every Element; other objects refer to
// game elements by weak pointer. Main thread only.
class GameElement : public Element {
public:
    GameElement();
    ~GameElement() override;

    // Element time, then the frame delta scaled by `timeFactor`; the
    // element's time moves with the scaled delta while its children still
    // get the unscaled one through `childDelta`.
    void updateTime() override;

    // The tile whose diamond, centred on the tile's pixel position, holds
    // the position (tile, offset), and the offset from that tile, so the
    // world position does not move. Either output may be null. An offset
    // whose whole-pixel part stays inside the diamond changes nothing, its
    // fraction included.
    static void normalizePosition(PointF offset, TileCoord tile, TileCoord* outTile, PointF* outOffset);
    // The same on the element's own tile and offset, in place.
    void normalizeOwnPosition();

    // The element's pixel on the logical screen when the camera stands at
    // that tile and offset; the camera point is the logical screen's centre.
    PointI toScreenPosition(TileCoord cameraTile, PointF cameraOffset) const;
    // The element's pixel vector from the camera's position; (0, 0) without a camera.
    PointI offsetFromCamera(const std::shared_ptr<GameElement>& camera) const;

    // Plays the sound file at the listener-relative pixel (soundX, soundY); an empty
    // path plays nothing and returns the empty channel.
    SoundChannel playSound(const std::string& path, float soundX, float soundY, float volume);

    // Both exist and stand on the same tile; offsets do not count.
    static bool isOnSameTile(const std::shared_ptr<GameElement>& a, const std::shared_ptr<GameElement>& b);
    bool isOnSameTileAs(const std::shared_ptr<GameElement>& other) const;

    TileCoord tile() const { return {tileX, tileY}; }
    PointF offset() const { return {offsetX, offsetY}; }

    // ---- Fields ----

    std::int32_t speed = 1;                // speed level; effects keep their flight speed here
    std::uint64_t actionStartTime = 0;     // element time at which the current action began, ms
    std::uint64_t actionDuration = 0;      // length of the current timed action, ms
    std::int32_t state = 0;                // state number
    float timeFactor = 1.0f;               // scale of the frame delta
    float collisionRadius = 0.4f;          // tile units, for effect collisions
    std::int32_t tileX = 0;
    std::int32_t tileY = 0;
    float offsetX = 0.0f;                  // pixels from the tile's pixel position
    float offsetY = 0.0f;
    std::int32_t direction = 0;            // facing: 0-7 for characters, effects may use more
    std::int32_t directionVectorX = 0;     // movement vector; effects keep their flight vector here
    std::int32_t directionVectorY = 0;
    float soundVolume;                     // the engine's sound volume at construction
};
