#include "menus/hud/npcinfo/NpcInfoPanel.h"

std::shared_ptr<NpcInfoPanel> NpcInfoPanel::createDefault()
{
    return nullptr;
}

NpcInfoPanel::NpcInfoPanel()
{
    name = "NpcInfoPanel";
}

NpcInfoPanel::~NpcInfoPanel() = default;
