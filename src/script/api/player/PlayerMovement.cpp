// The scripted moves of the command character: blocking walks, runs and
// jumps that hold the script (and the user's input) until they end, and
// the moves that only start a walk or a run.
#include "script/api/player/PlayerOperations.h"

#include "actors/actions/NPCActionController.h"
#include "npc/core/NPC.h"
#include "npc/records/ScriptWait.h"
#include "script/api/InputPause.h"
#include "world/LiveWorld.h"

#include <array>

namespace {

// Pixels per unit of distance of an offset walk in directions 0 to 7: two
// across for every one down, the isometric ratio.
constexpr std::array<float, 8> kPixelStepX{0.0f, -2.0f, -2.0f, -2.0f, 0.0f, 2.0f, 2.0f, 2.0f};
constexpr std::array<float, 8> kPixelStepY{1.0f, 1.0f, 0.0f, -1.0f, -1.0f, -1.0f, 0.0f, 1.0f};

TileCoord tileOrCurrent(const NPC& character, std::int32_t x, std::int32_t y)
{
    return {x < 0 ? character.tileX : x, y < 0 ? character.tileY : y};
}

}  // namespace

// Each blocking move keeps its character alive until it returns: a script
// running inside the wait may remove it from the world.

void PlayerOperations::playerWalkTo(LiveWorld& world, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<NPC> character = playerCommandTarget(world);
    if (!character)
        return;
    const ScopeGuard input = pauseWorldInput(world);
    character->scriptWalkTo(tileOrCurrent(*character, x, y));
}

void PlayerOperations::playerRunTo(LiveWorld& world, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<NPC> character = playerCommandTarget(world);
    if (!character)
        return;
    const ScopeGuard input = pauseWorldInput(world);
    character->scriptRunTo(tileOrCurrent(*character, x, y));
}

void PlayerOperations::playerJumpTo(LiveWorld& world, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<NPC> character = playerCommandTarget(world);
    if (!character)
        return;
    const ScopeGuard input = pauseWorldInput(world);
    character->jumpToAndWait(tileOrCurrent(*character, x, y));
}

void PlayerOperations::playerWalkInDirection(LiveWorld& world, std::int32_t direction, std::int32_t steps)
{
    const std::shared_ptr<NPC> character = playerCommandTarget(world);
    if (!character)
        return;
    const ScopeGuard input = pauseWorldInput(world);
    character->walkInDirection(direction < 0 ? character->direction : direction, steps < 0 ? 0 : steps);
}

void PlayerOperations::playerWalkByPixels(LiveWorld& world, std::int32_t direction, std::int32_t distance)
{
    const std::shared_ptr<NPC> character = playerCommandTarget(world);
    if (!character || direction < 0 || direction > 7 || distance < 1)
        return;
    const auto index = static_cast<std::size_t>(direction);
    const auto units = static_cast<float>(distance);
    const PointF goal{character->offsetX + kPixelStepX[index] * units, character->offsetY + kPixelStepY[index] * units};
    const ScopeGuard input = pauseWorldInput(world);
    if (character->actionController && character->actionController->startOffsetWalk(direction, goal))
        character->waitForScriptAction(ScriptWaitKind::UntilIdle);
}

void PlayerOperations::playerWalkToDestination(LiveWorld& world, std::int32_t x, std::int32_t y)
{
    if (const std::shared_ptr<NPC> character = playerCommandTarget(world))
        character->walkToDestination(tileOrCurrent(*character, x, y));
}

void PlayerOperations::playerStartRun(LiveWorld& world, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<NPC> character = playerCommandTarget(world);
    if (!character)
        return;
    character->followElement.reset();
    character->destinationWalkActive = false;
    const TileCoord target = tileOrCurrent(*character, x, y);
    if (!(target == character->tile()))
        character->runTo(target, true);
}
