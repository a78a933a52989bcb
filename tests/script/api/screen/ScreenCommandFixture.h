#pragma once

// The Lua test world for the screen, camera, colour and fade commands: open
// ground wide and tall enough for long camera moves, the real camera and
// weather, and a player whose controlled character a test may choose.

#include "ScriptWorld.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "resources/profile/GameProfile.h"
#include "world/camera/Camera.h"
#include "world/camera/CameraGeometry.h"
#include "world/global/Global.h"
#include "world/weather/Weather.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ScreenCommandTest {

// The player controls `controlled` while it is set.
class SteeringPlayer : public Player {
public:
    std::shared_ptr<NPC> controlledNpc() const override { return controlled.lock(); }
    std::weak_ptr<NPC> controlled;
};

class ScreenCommandsTest : public TestSupport::ScriptWorldTest {
protected:
    static constexpr std::int32_t kColumns = 300;
    static constexpr std::int32_t kRows = 200;
    // Far from every edge of the map, so no clamp shortens a move.
    static constexpr TileCoord kMiddle{150, 100};
    static constexpr TileCoord kPlayerTile{60, 30};

    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.width = kColumns;
        options.height = kRows;
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.player = [] { return std::make_shared<SteeringPlayer>(); };
        };
        return options;
    }

    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        player().tileX = kPlayerTile.x;
        player().tileY = kPlayerTile.y;
        player().refreshOccupancy();
        standCameraAt(kMiddle);
    }

    GameManager& game() { return world->game(); }
    SteeringPlayer& player() { return static_cast<SteeringPlayer&>(*game().player()); }
    Global& global() { return *game().global(); }
    Camera& camera() { return *game().camera(); }
    Weather& weather() { return *game().weather(); }

    // The camera standing on the tile, following nothing.
    void standCameraAt(TileCoord tile, PointF offset = {})
    {
        camera().followPlayer = false;
        camera().followTarget.reset();
        camera().tileX = tile.x;
        camera().tileY = tile.y;
        camera().offsetX = offset.x;
        camera().offsetY = offset.y;
    }
    PointF cameraPixel() { return CameraGeometry::absolutePixel(camera()); }

    // The world's rules as a game_profile.ini with this [Script] section
    // body (empty: none) gives them.
    void useProfile(const std::string& scriptSection)
    {
        const std::string text = scriptSection.empty() ? std::string("[Game]\r\nId=screen\r\n")
                                                       : "[Game]\r\nId=screen\r\n[Script]\r\n" + scriptSection;
        GameProfile profile;
        ASSERT_TRUE(profile.parse(text.c_str(), static_cast<std::int32_t>(text.size())));
        global().applyGameProfile(profile);
    }

    // A listed character standing on the tile.
    std::shared_ptr<NPC> addCharacter(TileCoord tile)
    {
        auto character = std::make_shared<NPC>();
        character->Name = "steered";
        character->tileX = tile.x;
        character->tileY = tile.y;
        world->world.npcs->add(character);
        return character;
    }

    // Runs the chunk, which must succeed.
    TestSupport::ScriptRun run(const std::string& chunk)
    {
        TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        return outcome;
    }
};

}  // namespace ScreenCommandTest
