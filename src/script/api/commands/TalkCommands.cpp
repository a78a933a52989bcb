#include "script/api/CommandTable.h"

// Talk and speech.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> talkCommands()
{
    static constexpr CommandEntry table[] = {
        {"Talk", unbuiltCommand},
        {"ShowTalk", unbuiltCommand},
        {"Say", unbuiltCommand},
        {"DisplayMessage", unbuiltCommand}, {"MessageBox", unbuiltCommand}, {"Message", unbuiltCommand},
    };
    return table;
}
