// The launcher of magics that circle their user, whatever their MoveKind.

#include "LaunchCommon.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "world/element/GameElement.h"

#include <algorithm>

namespace {

// RoundMoveCount comes from the pack; one cast never makes more effects
// than an effect file can hold.
constexpr std::int32_t kMaxRoundMoveEffects = 4096;

}  // namespace

void Magic::launchRoundMove(EffectList& result, const MagicLaunchArguments& arguments)
{
    EffectManager* manager = currentEffectManager();
    if (!arguments.magic || !manager)
        return;
    const std::int32_t count = std::clamp(arguments.magic->RoundMoveCount, 1, kMaxRoundMoveEffects);
    EffectPlacement placement;
    placement.tile = arguments.origin;
    if (arguments.user) {
        placement.tile = arguments.user->tile();
        placement.offset = arguments.user->offset();
    }
    const EffectClockPause pause(manager);
    for (std::int32_t i = 0; i < count; ++i) {
        placement.roundMoveIndex = i;
        createLaunchEffect(result, arguments, placement);
    }
}
