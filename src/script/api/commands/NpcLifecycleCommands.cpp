#include "script/api/CommandTable.h"

// Characters entering and leaving the map.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> npcLifecycleCommands()
{
    static constexpr CommandEntry table[] = {
        {"LoadNpc", unbuiltCommand}, {"LoadMapNpc", unbuiltCommand},
        {"LoadOneNpc", unbuiltCommand},
        {"SaveNpc", unbuiltCommand},
        {"AddNpc", unbuiltCommand},
        {"DelNpc", unbuiltCommand}, {"DeleteNpc", unbuiltCommand},
        {"ShowNpc", unbuiltCommand},
        {"MergeNpc", unbuiltCommand},
    };
    return table;
}
