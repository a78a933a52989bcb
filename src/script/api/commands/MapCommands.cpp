#include "script/api/CommandTable.h"

// Maps, traps, saving and loading.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> mapCommands()
{
    static constexpr CommandEntry table[] = {
        {"LoadMap", unbuiltCommand},
        {"LoadGame", unbuiltCommand},
        {"GetCurrentMapPath", unbuiltCommand},
        {"SetMapTrap", unbuiltCommand},
        {"SaveMapTrap", unbuiltCommand}, {"SaveTrap", unbuiltCommand},
        {"ClearEffect", unbuiltCommand},
        {"SaveGame", unbuiltCommand},
        {"ClearAllSave", unbuiltCommand}, {"ClearAllSaves", unbuiltCommand},
        {"EnableSave", unbuiltCommand},
        {"DisableSave", unbuiltCommand},
        {"SetSaveEnabled", unbuiltCommand},
        {"SetTrap", unbuiltCommand},
        {"FreeMap", unbuiltCommand},
    };
    return table;
}
