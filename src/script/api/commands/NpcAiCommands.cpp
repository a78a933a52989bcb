#include "script/api/CommandTable.h"

// Character AI and watching.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> npcAiCommands()
{
    static constexpr CommandEntry table[] = {
        {"EnableNpcAI", unbuiltCommand},
        {"DisableNpcAI", unbuiltCommand},
        {"SetNpcAIEnabled", unbuiltCommand},
        {"SetAllNpcIsEnemy", unbuiltCommand},
        {"Watch", unbuiltCommand}, {"NpcWatch", unbuiltCommand},
    };
    return table;
}
