// The end of a flight: where the vanish animation is shown, the restart of
// the clock for it, its sound, the linked explosion and the one screen shake
// of an effect's life; and the end of a path effect at its destination.

#include "effects/Effect.h"

#include "actors/npcmanager/NPCRelations.h"
#include "npc/core/NPC.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"

#include <cmath>

namespace {

// The vanish is shown where the body was when the flight ended: on the
// flight line through the tile, backed off along the flight so the body
// does not show past the point where it stopped.
void placeOnFlightLine(Effect& effect, TileCoord tile)
{
    PointF point = effect.flightLineOffsetAt(tile);
    const float length = std::hypot(point.x, point.y);
    if (length < 32.0f) {
        const double twiceX = 2.0 * static_cast<double>(effect.directionVectorX);
        const double y = static_cast<double>(effect.directionVectorY);
        const double d = std::hypot(twiceX, y);
        const double back = 32.0 - static_cast<double>(length);
        point.x = static_cast<float>(static_cast<double>(point.x) - twiceX * back / d);
        point.y = static_cast<float>(static_cast<double>(point.y) - y * back / d);
    }
    effect.tileX = tile.x;
    effect.tileY = tile.y;
    effect.offsetX = point.x;
    effect.offsetY = point.y;
    effect.normalizeOwnPosition();
}

void placeForVanish(Effect& effect, TileCoord tile, bool hasOffset, PointF offset)
{
    const std::int32_t kind = effect.moveKind();
    if (kind == 13 || kind == 23) {
        if (isLiveWorldNpc(effect.User)) {
            effect.tileX = effect.User->tileX;
            effect.tileY = effect.User->tileY;
            effect.offsetX = effect.User->offsetX;
            effect.offsetY = effect.User->offsetY;
        } else {
            effect.tileX = tile.x;
            effect.tileY = tile.y;
        }
        return;
    }
    effect.tileX = tile.x;
    effect.tileY = tile.y;
    if (hasOffset) {
        effect.offsetX = offset.x;
        effect.offsetY = offset.y;
        return;
    }
    const bool still = effect.directionVectorX == 0 && effect.directionVectorY == 0;
    if (still || (tile.x == effect.SrcX && tile.y == effect.SrcY)) {
        effect.offsetX = effect.SrcOffsetX;
        effect.offsetY = effect.SrcOffsetY;
        return;
    }
    placeOnFlightLine(effect, tile);
}

}  // namespace

void Effect::beginVanish(TileCoord tile, bool hasOffset, PointF offset)
{
    Doing = 1;
    if (moveKind() == 22) {
        // A summoning vanishes where its summon stands; the placement below
        // keeps that place rather than the tile the caller names.
        if (const std::shared_ptr<NPC> summoned = summonedNpc.lock()) {
            tile = summoned->tile();
            hasOffset = true;
            offset = {summoned->offsetX, summoned->offsetY};
        }
        releaseFollowedNpc(true);
    }
    placeForVanish(*this, tile, hasOffset, offset);
    // A plain flight (MoveKind 1) vanishes on the time it has left.
    if (moveKind() != 1) {
        BeginTime = time();
        LifeTime = vanishDuration();
        playSound(Doing);
    }
    applyExplodeMagic(this->tile());
    if (!VibrationTriggered && magic.VibratingScreen > 0) {
        const LiveWorld* game = LiveWorld::current();
        if (Camera* camera = game ? game->camera().get() : nullptr) {
            camera->shake(magic.VibratingScreen);
            VibrationTriggered = true;
        }
    }
    if (LifeTime == 0)
        finish();
}

void Effect::finishPathMovement()
{
    Doing = 2;
    LifeTime = 0;
    flags = kFinishedState;
    // The square of still effects at the destination joins with the region
    // launchers.
    launchArrivalSquare();
    playSound(1);
}
