#include "script/api/CommandTable.h"

// Characters moving and acting.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> npcMotionCommands()
{
    static constexpr CommandEntry table[] = {
        {"GetNpcPos", unbuiltCommand},
        {"InteractNearestNpc", unbuiltCommand}, {"InteractNearestNPC", unbuiltCommand},
        {"NpcGoto", unbuiltCommand}, {"NpcWalkTo", unbuiltCommand},
        {"NpcRunTo", unbuiltCommand},
        {"NpcGotoEx", unbuiltCommand}, {"NpcWalkToNonBlocking", unbuiltCommand},
        {"NpcGotoDir", unbuiltCommand}, {"NpcWalkToDir", unbuiltCommand},
        {"FollowNpc", unbuiltCommand}, {"NpcFollow", unbuiltCommand},
        {"FollowPlayer", unbuiltCommand}, {"NpcFollowPlayer", unbuiltCommand},
        {"NpcAttack", unbuiltCommand},
        {"NpcUseMagic", unbuiltCommand},
        {"SetNpcPos", unbuiltCommand},
        {"SetNpcDir", unbuiltCommand},
        {"SetNpcState", unbuiltCommand},
        {"NpcSpecialAction", unbuiltCommand},
        {"NpcSpecialActionEx", unbuiltCommand},
        {"NpcSpecialActionNonBlocking", unbuiltCommand},
    };
    return table;
}
