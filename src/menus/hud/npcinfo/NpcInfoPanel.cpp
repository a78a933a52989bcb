/*
 * Shows the life bar of a single character on the HUD. The bar's geometry is read once, at
 * construction, and each draw then picks the character afresh, so no choice is carried from frame
 * to frame. pickCharacter also reports whether its answer came from the controller target, and
 * that flag alone decides whether a cross follows the bar.
 */
#include "menus/hud/npcinfo/NpcInfoPanel.h"

#include "actors/NPCManager.h"
#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// A plain cast would wrap: 4294967297 would become 1, while the clamp gives 2147483647.
std::int32_t saturatedInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// A hovered character shows when it is a fighter, or a partner while
// partners fight; never a neutral one.
bool showsWhenHovered(const NPC& npc, const Global* global)
{
    if (npc.Relation == NPCRelation::Neutral)
        return false;
    if (npc.Kind == NPCKind::Fighter)
        return true;
    // Without a global state a partner counts as not fighting.
    return npc.Kind == NPCKind::Partner && global && global->partnerCombat;
}

}  // namespace

std::shared_ptr<NpcInfoPanel> NpcInfoPanel::createDefault()
{
    return std::make_shared<NpcInfoPanel>();
}

NpcInfoPanel::NpcInfoPanel()
{
    name = kElementName;
    // Pointer input passes through the bar to the world behind it.
    hitTestable = 0;
    enabled = 0;
    FileBuffer buffer;
    // The buffer ends in a NUL after the file's bytes.
    if (File::readResourceFile(kLayoutFile, buffer) > 0 && buffer)
        applyLayoutText(buffer.get());
}

NpcInfoPanel::~NpcInfoPanel()
{
    nameText.clear();
}

void NpcInfoPanel::applyLayoutText(std::string_view text)
{
    // The copy supplies the terminating NUL that a string_view does not promise.
    const INIReader reader = INIReader::fromText(std::string(text).c_str());
    // The size goes into locals first, so a rejected file leaves the fields untouched. The current
    // values serve as fallbacks for missing keys.
    const std::int32_t width = saturatedInt32(reader.getInteger("Init", "Width", barWidth));
    const std::int32_t height = saturatedInt32(reader.getInteger("Init", "Height", barHeight));
    // A broken file or a bar without size keeps all four values.
    if (reader.parseError() != 0 || width <= 0 || height <= 0)
        return;
    barWidth = width;
    barHeight = height;
    alignX = saturatedInt32(reader.getInteger("Init", "AlignX", alignX));
    alignY = saturatedInt32(reader.getInteger("Init", "AlignY", alignY));
}

void NpcInfoPanel::freeResource()
{
    nameText.clear();
    Element::freeResource();
}

std::shared_ptr<NPC> NpcInfoPanel::pickCharacter(bool& targeted) const
{
    targeted = false;
    const LiveWorld* game = LiveWorld::current();
    if (!game)
        return nullptr;
    // A controller target skips showsWhenHovered, so even a neutral one gets the bar.
    if (std::shared_ptr<NPC> target = game->controllerTarget()) {
        targeted = true;
        return target;
    }
    std::shared_ptr<NPC> hovered;
    if (const std::shared_ptr<NPCManager>& npcs = game->npcManager()) {
        const auto found = std::find_if(npcs->npcs().begin(), npcs->npcs().end(),
                                        [](const std::shared_ptr<NPC>& npc) { return npc && npc->isHovered; });
        if (found != npcs->npcs().end())
            hovered = *found;
    }
    // The player is considered only when no listed character is hovered, and must pass the same
    // test.
    if (!hovered && game->player() && game->player()->isHovered)
        hovered = game->player();
    if (!hovered || !showsWhenHovered(*hovered, game->global()))
        return nullptr;
    return hovered;
}

void NpcInfoPanel::draw()
{
    if (!engine)
        return;
    bool targeted = false;
    const std::shared_ptr<NPC> npc = pickCharacter(targeted);
    if (!npc)
        return;
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    // Only alignY is applied here; drawLifeBar adds alignX itself.
    drawLifeBar(*npc, width / 2, alignY);
    if (targeted)
        drawTargetCross(*npc);
}
