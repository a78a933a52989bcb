#include "script/api/CommandTable.h"

// The steal window.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> stealCommands()
{
    static constexpr CommandEntry table[] = {
        {"ShowStealWin", unbuiltCommand},
    };
    return table;
}
