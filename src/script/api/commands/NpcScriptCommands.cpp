#include "script/api/CommandTable.h"

// Character scripts and magic lists.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> npcScriptCommands()
{
    static constexpr CommandEntry table[] = {
        {"SetNpcScript", unbuiltCommand},
        {"SetNpcDeathScript", unbuiltCommand},
        {"SetAllNpcScript", unbuiltCommand},
        {"SetAllNpcDeathScript", unbuiltCommand},
        {"SetNpcDestination", unbuiltCommand},
        {"ChangeFlyIni", unbuiltCommand}, {"ChangeNpcFlyIni", unbuiltCommand},
        {"ChangeFlyIni2", unbuiltCommand}, {"ChangeNpcFlyIni2", unbuiltCommand},
        {"AddFlyInis", unbuiltCommand}, {"AddNpcFlyInis", unbuiltCommand},
        {"AddNpcMagic", unbuiltCommand},
        {"SetKeepAttack", unbuiltCommand}, {"SetNpcKeepAttack", unbuiltCommand},
        {"SetNpcMagicFile", unbuiltCommand},
        {"SetNpcMagicLevel", unbuiltCommand},
        {"SetNpcMagicToUseWhenBeAttacked", unbuiltCommand}, {"SetNpcMagicWhenAttacked", unbuiltCommand}, {"SetNpcMagicToUseWhenBeatacked", unbuiltCommand},
        {"SetNpcPartner", unbuiltCommand},
    };
    return table;
}
