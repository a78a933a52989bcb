#include "script/api/CommandTable.h"

// Characters acting by action profile.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> npcActionProfileCommands()
{
    static constexpr CommandEntry table[] = {
        {"SetNpcAction", unbuiltCommand}, {"NpcAction", unbuiltCommand},
        {"SetNpcActionType", unbuiltCommand},
    };
    return table;
}
