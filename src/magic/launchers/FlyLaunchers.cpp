// The launchers of single projectiles and standing hits: MoveKind 1, 2, 3,
// 16 and 17.

#include "LaunchCommon.h"

#include "actors/npcmanager/NPCRelations.h"
#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"

#include <variant>

// Turns a launch into flying or standing effects, each made by createLaunchEffect, which appends
// it to `result`. The launchers differ in the placement they pass on; a launch without a magic
// adds nothing. The homing and target-tile variants run launchSingle first, then overwrite fields
// of the new effects, found by the size `result` had before because it may already hold others.
void Magic::launchAtTarget(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    EffectPlacement placement;
    placement.tile = arguments.destination;
    // The sprite faces away from where the magic came from.
    placement.direction = flyingDirectionBetween(*arguments.magic, arguments.origin, arguments.destination);
    placement.doubleDirectionY = true;
    createLaunchEffect(result, arguments, placement);
}

void Magic::launchSingle(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    createLaunchEffect(result, arguments, flyStartPlacement(arguments, true));
}

// Makes one effect per level from a single placement, each 15 ms after the last: level 3 gives
// delays of 0, 15 and 30, level 0 gives no effect. Even a carrying magic starts one tile out here.
void Magic::launchLine(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    EffectPlacement placement = flyStartPlacement(arguments, false);
    const EffectClockPause pause(currentEffectManager());
    for (std::int32_t k = 0; k < arguments.level; ++k) {
        placement.delay = static_cast<std::uint64_t>(k) * 15;
        createLaunchEffect(result, arguments, placement);
    }
}

namespace {

// The aimed-at character is kept only while a homing effect may chase it.
bool mayHomeOn(const MagicLaunchArguments& arguments, const std::shared_ptr<NPC>& target)
{
    if (target->isWithdrawn || !target->isPresent || target->isInTransport() || target->specialStateRemaining > 0)
        return false;
    return isHostileTarget(arguments.launcher, std::dynamic_pointer_cast<NPC>(arguments.user), target);
}

}  // namespace

void Magic::launchHoming(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    std::shared_ptr<GameElement> target;
    if (const auto* held = std::get_if<std::shared_ptr<GameElement>>(&arguments.extra))
        target = *held;
    // A target that is not an NPC skips the test and is kept. An NPC that fails it is dropped,
    // leaving the new effects with a null Target but still with the destination tile.
    if (const auto npc = std::dynamic_pointer_cast<NPC>(target); npc && !mayHomeOn(arguments, npc))
        target.reset();
    const std::size_t first = result.size();
    launchSingle(result, arguments);
    for (std::size_t i = first; i < result.size(); ++i) {
        result[i]->Target = target;
        result[i]->DestX = arguments.destination.x;
        result[i]->DestY = arguments.destination.y;
    }
}

void Magic::launchToTargetTile(EffectList& result, const MagicLaunchArguments& arguments)
{
    const std::size_t first = result.size();
    launchSingle(result, arguments);
    for (std::size_t i = first; i < result.size(); ++i) {
        Effect& effect = *result[i];
        // createLaunchEffect sets Doing to 2 when a wait is left, so such an effect keeps that
        // state and the destination along its direction.
        if (effect.Doing == 2)
            continue;
        effect.Doing = 4;
        effect.DestX = arguments.destination.x;
        effect.DestY = arguments.destination.y;
    }
}
