#pragma once

// The NPC information bar in the menu world: the real panel on the sample
// pack over the world's open-ground map, characters with a body sprite (so
// the pointer can hover them), and the pad for the controller target.
// Header-only.
#include "MenuWorld.h"
#include "SdlInput.h"
#include "SpriteFixtures.h"

#include "engine/sprites/IMPImageTextures.h"
#include "game/GameController.h"
#include "menus/hud/npcinfo/NpcInfoPanel.h"
#include "npc/core/NPC.h"
#include "npc/records/NPCActionResource.h"
#include "player/core/Player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace NpcInfoTest {

using TestSupport::MenuWorld;

// The bar of the default layout on the 640 x 480 screen.
inline constexpr int kBarLeft = 320 - 70;
inline constexpr int kBarTop = 50;
inline constexpr int kBarWidth = 140;
inline constexpr int kBarHeight = 18;

// A 40 x 60 opaque body, one frame, one direction.
inline IMPImagePtr bodySprite()
{
    SpriteFixtures::SpriteFrame frame{40, 60, {}};
    frame.pixels.assign(40u * 60u, 0xFF806040u);
    const auto bytes = SpriteFixtures::encodeAsf(40, 60, {frame}).bytes;
    return IMP::createIMPImageFromMemory(bytes.data(), bytes.size(), true);
}

class NpcInfoWorld {
public:
    NpcInfoWorld() : world(options()) {}
    ~NpcInfoWorld() { world.controller().freeResource(); }
    NpcInfoWorld(const NpcInfoWorld&) = delete;
    NpcInfoWorld& operator=(const NpcInfoWorld&) = delete;

    // The menu world's own windows: the information bar is the real one.
    static MenuWorld::Options options() { return {}; }

    NpcInfoPanel& panel() { return *world.controller().npcInfoPanel; }
    GameController& gameController() { return *world.game().gameController(); }

    // A character with a body sprite standing near the player, with full
    // life; the pointer can hover it once a frame has placed it.
    std::shared_ptr<NPC> add(const std::string& name, std::int32_t kind, std::int32_t relation, TileCoord tile)
    {
        // Through the manager itself: its children are updated and hit-tested.
        auto npc = world.game().npcManager()->createNpc();
        npc->Name = name;
        npc->Kind = kind;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        world.game().npcManager()->addNpc(npc, false);
        npc->actionResources[ActionResourceIndex::Stand].image = bodySprite();
        npc->LifeMax = 900;
        npc->Life = 900;
        npc->lifeRatio = 1.0f;
        return npc;
    }

    // The pad plugged in and an enemy fighter beside the player, to be
    // targeted.
    std::shared_ptr<NPC> addPadTargetEnemy(const std::string& name)
    {
        world.connectPad();
        const Player& player = *world.game().player();
        return add(name, 1, 1, {player.tileX + 1, player.tileY + 4});
    }

    // The middle of the character's body on the screen.
    static PointI bodyCentre(const NPC& npc) { return {npc.x + npc.w / 2, npc.y + npc.h / 2}; }

    // The pad in gamepad mode, the character as its remembered target.
    void target(const std::shared_ptr<NPC>& npc)
    {
        gameController().rememberedTarget = npc;
        setGlobalInputMode(InputMode::Gamepad);
    }

    MenuWorld world;
};

}  // namespace NpcInfoTest
