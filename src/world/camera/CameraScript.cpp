/*
 * Gives scripts their camera commands: blocking moves, instant placement and the choice of what to
 * follow. The blocking ones check their arguments, switch input off through InputPause, and start
 * a move that runs to its end before input is restored. The others take effect at once and clear
 * lastScroll, except disableMapScroll, which just stops following.
 */
#include "world/camera/Camera.h"

#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

// The world's input switch off for the length of a blocking move, then back
// to what it was (also when it was off already).
class InputPause {
public:
    InputPause()
    {
        const LiveWorld* world = LiveWorld::current();
        global_ = world ? world->global() : nullptr;
        if (!global_)
            return;
        previous_ = global_->canInput;
        global_->canInput = false;
    }
    ~InputPause()
    {
        // The world may have ended during the move; its state is gone then.
        const LiveWorld* world = LiveWorld::current();
        // Comparing the pointers keeps the old value from being written into another world's
        // Global.
        if (global_ && world && world->global() == global_)
            global_->canInput = previous_;
    }
    // A copy would restore the switch a second time, possibly too early.
    InputPause(const InputPause&) = delete;
    InputPause& operator=(const InputPause&) = delete;

private:
    Global* global_ = nullptr;
    bool previous_ = true;
};

bool usesNormalizedMoveScreen()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() && world->global()->moveScreenProfile == 1;
}

}  // namespace

void Camera::moveScreen(std::int32_t heading, std::int32_t distance, std::optional<std::int32_t> rate)
{
    // Without a rate the plain move runs at speed 1, whatever the profile. The guards come before
    // the pause, so a rejected call leaves input alone.
    if (rate && usesNormalizedMoveScreen()) {
        if (distance <= 0)
            return;
        InputPause pause;
        moveInDirectionNormalized(heading, distance, *rate);
        return;
    }
    const std::int32_t plainSpeed = rate.value_or(1);
    if (distance < 0 || plainSpeed < 0)
        return;
    InputPause pause;
    moveInDirection(heading, distance, plainSpeed);
}

void Camera::moveScreenTo(std::int32_t column, std::int32_t row, std::int32_t rate)
{
    if (rate < 0)
        return;
    InputPause pause;
    // A negative coordinate keeps the camera's own: (-1, 20) from tile (7, 5) heads for (7, 20).
    // The offset is still dropped on both axes, as the goal is the tile's pixel position. When
    // already there, moveToTile returns false and nothing runs.
    if (moveToTile(column < 0 ? tileX : column, row < 0 ? tileY : row, rate))
        run();
}

void Camera::placeAtTile(std::int32_t column, std::int32_t row)
{
    setFollowPlayer(false);
    tileX = column;
    tileY = row;
    offsetX = kPlacedOffset.x;
    offsetY = kPlacedOffset.y;
    clampToMap();
    lastScroll = {};
}

void Camera::enableMapScroll()
{
    followPlayer = true;
    snapToPlayer();
    lastScroll = {};
}

void Camera::disableMapScroll()
{
    setFollowPlayer(false);
}

void Camera::centerOnControlled(const std::shared_ptr<GameElement>& controlled, bool snap)
{
    setFollowPlayer(true);
    // The given element wins, then the world's player, then no target; the snap waits until this
    // is settled.
    if (controlled) {
        followTarget = controlled;
    } else if (const LiveWorld* world = LiveWorld::current(); world && world->player()) {
        followTarget = std::static_pointer_cast<GameElement>(world->player());
    } else {
        followTarget.reset();
    }
    if (snap)
        snapToPlayer();
    lastScroll = {};
}
