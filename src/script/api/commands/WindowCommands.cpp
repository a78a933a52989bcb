#include "script/api/CommandTable.h"

// Game windows and mini-games.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> windowCommands()
{
    static constexpr CommandEntry table[] = {
        {"Gamble", unbuiltCommand},
        {"ShowGamble", unbuiltCommand},
        {"ShowDiceGame", unbuiltCommand},
        {"ShowFishGame", unbuiltCommand},
        {"ShowMiniGame", unbuiltCommand},
        {"OpenPaper", unbuiltCommand},
    };
    return table;
}
