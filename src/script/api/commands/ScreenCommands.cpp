#include "script/api/CommandTable.h"

// Screen, camera, colour and fades.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> screenCommands()
{
    static constexpr CommandEntry table[] = {
        {"FadeIn", unbuiltCommand},
        {"FadeOut", unbuiltCommand},
        {"SetFadeLum", unbuiltCommand},
        {"SetMainLum", unbuiltCommand},
        {"MoveScreen", unbuiltCommand}, {"CameraMove", unbuiltCommand},
        {"SetMapPos", unbuiltCommand}, {"SetCameraPos", unbuiltCommand},
        {"SetMapTime", unbuiltCommand},
        {"ChangeASFColor", unbuiltCommand}, {"ChangeSpriteColor", unbuiltCommand},
        {"ChangeMapColor", unbuiltCommand},
        {"ChangeMapColorPlus", unbuiltCommand},
        {"SetPlayerScn", unbuiltCommand}, {"CenterCamera", unbuiltCommand},
        {"DrawBackground", unbuiltCommand},
        {"OpenWaterEffect", unbuiltCommand},
        {"CloseWaterEffect", unbuiltCommand},
        {"MoveScreenEx", unbuiltCommand}, {"CameraMoveTo", unbuiltCommand},
        {"DisableMapScroll", unbuiltCommand},
        {"EnableMapScroll", unbuiltCommand},
        {"SetShowMapPos", unbuiltCommand},
    };
    return table;
}
