#include "script/api/CommandTable.h"

// Music, sound and video.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> mediaCommands()
{
    static constexpr CommandEntry table[] = {
        {"PlayMusic", unbuiltCommand},
        {"PlayRandomMusic", unbuiltCommand},
        {"StopMusic", unbuiltCommand},
        {"PlaySound", unbuiltCommand},
        {"StopSound", unbuiltCommand},
        {"PlayMovie", unbuiltCommand},
        {"StopMovie", unbuiltCommand},
    };
    return table;
}
