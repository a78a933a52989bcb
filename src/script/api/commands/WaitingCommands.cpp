#include "script/api/CommandTable.h"

// Waiting, parallel and timer scripts.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> waitingCommands()
{
    static constexpr CommandEntry table[] = {
        {"RunParallelScript", unbuiltCommand},
        {"Sleep", unbuiltCommand},
        {"RandRun", unbuiltCommand},
        {"SetNpcClickScript", unbuiltCommand},
        {"SetTimeScript", unbuiltCommand}, {"SetTimerScript", unbuiltCommand},
    };
    return table;
}
