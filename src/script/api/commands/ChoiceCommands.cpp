#include "script/api/CommandTable.h"

// Choices and their conditions.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> choiceCommands()
{
    static constexpr CommandEntry table[] = {
        {"Choose", unbuiltCommand},
        {"ChooseEx", unbuiltCommand},
        {"ChooseMultiple", unbuiltCommand},
        {"ChoosePlus", unbuiltCommand},
        {"Select", unbuiltCommand},
    };
    return table;
}
