#pragma once

#include "world/element/GameElement.h"
#include "world/geometry/WorldCoords.h"
#include "world/map/MapData.h"

#include <cstdint>
#include <memory>
#include <optional>

// The world point shown at the centre of the view: a GameElement whose tile
// and offset everything that draws the world, or turns screen points into
// tiles, reads. One exists per game manager, a child of its game controller.
//
// Each frame it follows a character (normally the player), carries out a
// scripted move (to a tile, or in a direction), or stands; it is kept inside
// the map's content, and a short random shake may be laid over it. Script
// commands drive it through the operations below; a blocking move runs the
// camera's own modal loop until the move's end stops it.
//
// Main thread only. The implementation is split by concern:
//   Camera.cpp        element slots, following, the follow subject, shake, clamping
//   CameraMoves.cpp   the tile move and the directional move
//   CameraScript.cpp  what the script commands do to the camera
class Camera : public GameElement {
public:
    static constexpr std::uint8_t kPriority = 160;
    // Where SetMapPos puts the view's centre relative to the named tile, so
    // that tile's diamond sits in the upper left corner of a 640 x 480 view.
    static constexpr PointF kPlacedOffset{288.0f, 224.0f};

    Camera();
    ~Camera() override;

    // ---- Element slots ----

    // Once per frame after the event pump: the characters go into draw order.
    void onEventsDone() override;
    // The frame step: follow, or one step of a move; then the shake.
    void update() override;
    // Takes the shake off (its count stays) and follows or clamps again.
    // Also called by the game manager after the world zoom changed.
    void relayout(int width, int height) override;

    // ---- Operations ----

    // Keeps the view inside the map's content: a view larger than the map
    // centres it on that axis. Nothing without a game manager or a map with
    // data.
    void clampToMap();
    // Starts a move toward the tile at speed `rate` (1 to 1000). False, nothing
    // started and the camera's loop stopped, when the camera point is within
    // 0.0001 pixel of the tile already.
    bool moveToTile(std::int32_t column, std::int32_t row, std::int32_t rate);
    // Starts a move in direction `heading` (modulo 8) of `distance` units (below 0
    // counts as 0); the normalised form moves along the screen's diagonals.
    void startDirectionalMove(std::int32_t heading, std::int32_t rate, bool normalized, double distance);
    // Blocking: a move of distance + 1 units with the speed clamped to
    // 0..1000. Nothing for a negative distance.
    void moveInDirection(std::int32_t heading, std::int32_t distance, std::int32_t rate);
    // Blocking: a normalised move of exactly `distance` units, speed as
    // given. Nothing for a distance of 0 or less.
    void moveInDirectionNormalized(std::int32_t heading, std::int32_t distance, std::int32_t rate);
    void setFollowPlayer(bool on);
    // Jumps onto the follow subject and clamps, when there is a map with data.
    void snapToPlayer();
    // No shake, no move, following the player again, there at once.
    void resetToPlayer();
    // The element followed: the follow target while it is a character the
    // NPC manager reports active, else the player; empty without a world.
    std::shared_ptr<GameElement> followSubject();
    // Before a script places `element`: when it is the follow subject, the
    // view stops jumping with it and only trails it (see updateFollow).
    void noteRepositioned(const std::shared_ptr<GameElement>& element);
    // When the view follows and `character` is its subject: onto the
    // character's position at once instead of gliding there, clamped.
    void snapToFollowedCharacter(const std::shared_ptr<GameElement>& character);
    // Shakes the view for `frames` frames (a running shake restarts).
    void shake(std::int32_t frames);
    // The follow step: snaps to the subject, or after noteRepositioned moves
    // only on the axes where the subject is at or past the centre and moving
    // away.
    void updateFollow();

    // ---- Script commands (the script host only converts arguments) ----

    // MoveScreen: normalised when the pack's MoveScreenProfile is 1 and a
    // speed is given, else distance + 1 units at the speed (1 when none).
    // Blocks with the world's input off; the previous input switch returns.
    void moveScreen(std::int32_t heading, std::int32_t distance, std::optional<std::int32_t> rate);
    // MoveScreenEx: a negative column or row keeps the camera's column or row.
    // Blocks like moveScreen; nothing for a negative speed.
    void moveScreenTo(std::int32_t column, std::int32_t row, std::int32_t rate);
    // SetMapPos: following off, the view placed at the tile and clamped.
    void placeAtTile(std::int32_t column, std::int32_t row);
    // EnableMapScroll and DisableMapScroll.
    void enableMapScroll();
    void disableMapScroll();
    // SetPlayerScn: follows `controlled` (empty: the player) and, with
    // `snap`, jumps there. Restoring a saved game passes no snap.
    void centerOnControlled(const std::shared_ptr<GameElement>& controlled, bool snap = true);

    // ---- Fields ----

    PointF moveVector;          // tile move: pixel vector from the start point to the target
    PointF moveProgress;        // tile move: part of the vector covered so far
    std::int32_t moveSpeed = 1;  // tile move: 1 to 1000
    TileCoord moveStartTile;
    PointF moveStartOffset;
    std::int32_t scrollDirection = 0;  // directional move, used modulo 8
    double scrollRemaining = 0.0;      // units still to go; the move is active while above 0
    std::int32_t scrollSpeed = 0;
    double scrollFractionX = 0.0;  // sub-pixel remainders carried between frames
    double scrollFractionY = 0.0;
    bool scrollNormalized = false;
    std::weak_ptr<GameElement> repositionMarker;  // the followed element when a script placed it
    PointF repositionMarkerPixel;                 // its absolute map pixel when last seen
    std::weak_ptr<GameElement> followTarget;      // followed instead of the player
    bool followPlayer = true;
    PointF lastScroll;  // pixels moved in the last update, shake included (the weather reads it)
    bool moving = false;  // a tile move is active
    std::int32_t shakeCount = 0;
    PointF shakeOffset;  // shake displacement currently in the offset

protected:
    // The loaded map of the world's map element, or empty (tests hand in
    // generated maps here).
    virtual MapDataPtr loadedMapData() const;

private:
    // The world's map data when a game manager with a map exists.
    MapDataPtr worldMapData() const;
    void stepTileMove();
    void stepDirectionalMove();
    void endDirectionalMove();
    void stepShake();
    void cancelMoves();
    void removeShake();
    // After a move ended: following again when the view rests on the player.
    void followAgainIfOnPlayer();
    // The distance unit of this frame: 16 x frame delta x game speed factor.
    double speedUnit();
};
