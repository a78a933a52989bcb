#include "script/api/CommandTable.h"

// Weather, interface, input, notices and the countdown timer.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> interfaceCommands()
{
    static constexpr CommandEntry table[] = {
        {"TalkSelfTip", unbuiltCommand},
        {"ShowMessage", unbuiltCommand},
        {"ShowSystemMsg", unbuiltCommand}, {"ShowSystemMessage", unbuiltCommand},
        {"ReturnToTitle", unbuiltCommand},
        {"EnableInput", unbuiltCommand},
        {"DisableInput", unbuiltCommand},
        {"SetInputEnabled", unbuiltCommand},
        {"HideInterface", unbuiltCommand},
        {"SetInterfaceVisible", unbuiltCommand},
        {"HideBottomWnd", unbuiltCommand}, {"HideBottomWindow", unbuiltCommand},
        {"ShowBottomWnd", unbuiltCommand}, {"ShowBottomWindow", unbuiltCommand},
        {"HideMouseCursor", unbuiltCommand},
        {"ShowMouseCursor", unbuiltCommand},
        {"ShowSnow", unbuiltCommand},
        {"ShowRandomSnow", unbuiltCommand},
        {"ShowRain", unbuiltCommand},
        {"BeginRain", unbuiltCommand},
        {"EndRain", unbuiltCommand},
        {"ShowInterface", unbuiltCommand},
        {"OpenTimeLimit", unbuiltCommand}, {"OpenTimer", unbuiltCommand},
        {"CloseTimeLimit", unbuiltCommand}, {"CloseTimer", unbuiltCommand},
        {"HideTimerWnd", unbuiltCommand}, {"HideTimer", unbuiltCommand},
    };
    return table;
}
