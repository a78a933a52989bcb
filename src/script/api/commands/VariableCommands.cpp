#include "script/api/CommandTable.h"

// Script variables and random numbers.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> variableCommands()
{
    static constexpr CommandEntry table[] = {
        {"Assign", unbuiltCommand}, {"SetVar", unbuiltCommand}, {"Assing", unbuiltCommand},
        {"GetVar", unbuiltCommand},
        {"Add", unbuiltCommand},
        {"Sub", unbuiltCommand},
        {"CheckYear", unbuiltCommand},
        {"GetRandNum", unbuiltCommand},
    };
    return table;
}
