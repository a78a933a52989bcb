#include "script/api/CommandTable.h"

// Magics.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> magicCommands()
{
    static constexpr CommandEntry table[] = {
        {"SetMagicLevel", unbuiltCommand},
        {"GetPlayerMagicLevel", unbuiltCommand},
        {"GetLeechcraftDifference", unbuiltCommand},
        {"MoveMagic", unbuiltCommand},
        {"AddMagic", unbuiltCommand},
        {"AddTalent", unbuiltCommand},
        {"AddOneMagic", unbuiltCommand}, {"AddOneMogic", unbuiltCommand},
        {"DelMagic", unbuiltCommand}, {"DeleteMagic", unbuiltCommand},
        {"AddMagicExp", unbuiltCommand},
        {"ClearMagic", unbuiltCommand},
        {"CheckFreeMagicSpace", unbuiltCommand},
        {"HasMagicFreeSpace", unbuiltCommand},
        {"GetMagicLevel", unbuiltCommand},
    };
    return table;
}
