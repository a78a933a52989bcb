#include "script/api/CommandTable.h"

// State queries.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> stateQueryCommands()
{
    static constexpr CommandEntry table[] = {
        {"GetObjState", unbuiltCommand},
        {"GetNpcState", unbuiltCommand},
        {"AddNpcProperty", unbuiltCommand},
        {"GetMagicState", unbuiltCommand},
        {"GetEffectState", unbuiltCommand},
        {"GetMapState", unbuiltCommand},
        {"GetPlayerStat", unbuiltCommand},
        {"GetPlayerState", unbuiltCommand},
    };
    return table;
}
