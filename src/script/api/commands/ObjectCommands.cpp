#include "script/api/CommandTable.h"

// Objects on the map.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> objectCommands()
{
    static constexpr CommandEntry table[] = {
        {"LoadObj", unbuiltCommand}, {"LodaObj", unbuiltCommand},
        {"SaveObj", unbuiltCommand},
        {"AddObj", unbuiltCommand},
        {"DelObj", unbuiltCommand}, {"DeleteObj", unbuiltCommand},
        {"SetObjPos", unbuiltCommand},
        {"SetObjOfs", unbuiltCommand}, {"SetObjOffset", unbuiltCommand},
        {"SetObjKind", unbuiltCommand},
        {"SetObjScript", unbuiltCommand},
        {"RunObjScript", unbuiltCommand},
        {"RunObjRightScript", unbuiltCommand},
        {"InteractNearestObj", unbuiltCommand}, {"InteractNearestObject", unbuiltCommand},
        {"ClearBody", unbuiltCommand},
        {"OpenBox", unbuiltCommand},
        {"CloseBox", unbuiltCommand},
        {"DelCurObj", unbuiltCommand}, {"DeleteCurrentObj", unbuiltCommand},
        {"GetObjPos", unbuiltCommand},
        {"OpenObj", unbuiltCommand},
    };
    return table;
}
