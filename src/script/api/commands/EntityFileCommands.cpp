#include "script/api/CommandTable.h"

// Editing the saved character and object lists.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> entityFileCommands()
{
    static constexpr CommandEntry table[] = {
        {"SetMapNpcAttr", unbuiltCommand},
        {"SetNpcTalkContent", unbuiltCommand},
    };
    return table;
}
