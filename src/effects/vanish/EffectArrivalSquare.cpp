// Where a path effect lands it leaves a square of still copies of itself,
// which act at once.
#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicLaunchTable.h"

#include <memory>

void Effect::launchArrivalSquare()
{
    MagicLaunchArguments arguments;
    arguments.magic = std::make_shared<Magic>(magic);
    arguments.user = User;
    arguments.origin = {DestX, DestY};
    arguments.destination = arguments.origin;
    arguments.level = Level;
    arguments.effectValue = Damage;
    arguments.evade = Evade;
    arguments.launcher = Launcher;
    EffectList copies;
    Magic::launchArrivalSquare(copies, arguments);
    for (const std::shared_ptr<Effect>& copy : copies) {
        copy->AdditionalEffect = AdditionalEffect;
        if (copy->magic.NoExplodeWhenLifeFrameEnd < 1)
            copy->applyExplodeMagic(copy->tile());
    }
}
