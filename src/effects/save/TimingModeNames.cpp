/*
 * Looks a mode number up in the profile's table, where the first match wins.
 */
#include "effects/save/TimingModeNames.h"

#include "resources/profile/GameProfile.h"

std::string magicTimingModeName(std::int32_t mode)
{
    for (const ModeName& entry : magicTimingModeNames()) {
        if (entry.value == mode)
            return entry.name;
    }
    return "FixedMilliseconds";
}
