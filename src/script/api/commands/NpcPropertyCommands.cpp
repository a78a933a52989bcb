#include "script/api/CommandTable.h"

// Character properties.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> npcPropertyCommands()
{
    static constexpr CommandEntry table[] = {
        {"SetNpcRes", unbuiltCommand}, {"SetNpcResource", unbuiltCommand},
        {"ChangeNpcRes", unbuiltCommand},
        {"EnablePartnerCombat", unbuiltCommand},
        {"DisablePartnerCombat", unbuiltCommand},
        {"SetNpcKind", unbuiltCommand},
        {"SetNpcLevel", unbuiltCommand},
        {"SetNpcLevelEqualPlayer", unbuiltCommand},
        {"SetNpcRelation", unbuiltCommand},
        {"SetNpcActionFile", unbuiltCommand},
        {"ChangeLife", unbuiltCommand}, {"ChangeNpcLife", unbuiltCommand},
        {"ChangeMana", unbuiltCommand}, {"ChangeNpcMana", unbuiltCommand},
        {"ChangeThew", unbuiltCommand}, {"ChangeNpcThew", unbuiltCommand},
        {"AddKindValue", unbuiltCommand},
        {"SetDropIni", unbuiltCommand},
        {"EnableDrop", unbuiltCommand}, {"EnabelDrop", unbuiltCommand},
        {"DisableDrop", unbuiltCommand},
        {"SetDropEnabled", unbuiltCommand},
        {"ShowSignalTip", unbuiltCommand},
        {"SetSignalTipHidden", unbuiltCommand},
        {"GetNpcCount", unbuiltCommand},
        {"SetPartnerLevel", unbuiltCommand},
    };
    return table;
}
