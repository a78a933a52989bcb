#pragma once

// The controller world on open ground with a virtual gamepad plugged in and
// made the active one. A frame here is the engine's poll followed by the
// controller's gamepad step, as the game's before-update hook runs it.
#include "ControllerWorld.h"
#include "MagicListBuilder.h"
#include "VirtualGamepad.h"

#include "engine/input/ControllerInput.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"
#include "ui/element/ElementState.h"
#include "world/geometry/MapGeometry.h"

#include <functional>
#include <initializer_list>

namespace ControllerTest {

class GamepadWorldTest : public ControllerWorldTest {
protected:
    void SetUp() override
    {
        ControllerWorldTest::SetUp();
        if (HasFatalFailure())
            return;
        // Only a running frame updates the modal latch; a modal loop of an
        // earlier test in this process may have left it set.
        ElementState::globals().modalInputLatch = false;
        MapTileGrid& tiles = world->map->mapData()->tiles;
        for (std::int32_t row = 0; row < tiles.rows(); ++row)
            for (MapTile& tile : tiles[static_cast<std::size_t>(row)])
                tile.barrier = 0;
        pad = std::make_unique<EngineTest::VirtualGamepad>("Play Pad");
        ASSERT_TRUE(pad->ok()) << SDL_GetError();
        // Window and device events still on their way would reset the
        // action states in the middle of a test: let them land first.
        std::uint64_t serial = input().getResetSerial();
        for (int quiet = 0, polls = 0; quiet < 3 && polls < 50; ++polls) {
            SDL_Delay(5);
            engine.pumpEvents();
            quiet = input().getResetSerial() == serial ? quiet + 1 : 0;
            serial = input().getResetSerial();
        }
        ASSERT_TRUE(input().isWindowFocused());
        // The first use of a pad at rest makes it the active one.
        pad->setButton(SDL_GAMEPAD_BUTTON_BACK, true);
        engine.pumpEvents();
        pad->setButton(SDL_GAMEPAD_BUTTON_BACK, false);
        ASSERT_EQ(input().getActiveGamepadId(), pad->id());
        frame();
        player->nextAction.reset();
        menus->calls.clear();
        menus->messages.clear();
    }
    void TearDown() override
    {
        pad.reset();
        engine.pumpEvents();
        ControllerWorldTest::TearDown();
    }

    ControllerInput& input() { return engine.getControllerInput(); }

    // One poll after `change` and the controller's gamepad step.
    void frame(const std::function<void()>& change = {})
    {
        if (change)
            change();
        engine.pumpEvents();
        controller->applyGamepadFrame();
    }
    // After the world's input changed: the frame that resets the action
    // states, then one that shows the pad at rest, which a reset waits for.
    void settle()
    {
        frame();
        frame();
    }
    // The buttons pressed together in one frame, then let go in the next.
    void pressButtons(std::initializer_list<SDL_GamepadButton> buttons)
    {
        frame([&] {
            for (SDL_GamepadButton button : buttons)
                pad->setButton(button, true);
        });
        frame([&] {
            for (SDL_GamepadButton button : buttons)
                pad->setButton(button, false);
        });
    }
    // A chord of the right shoulder: held first, the button pressed under it.
    void pressChord(SDL_GamepadButton button)
    {
        frame([&] { pad->setButton(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true); });
        frame([&] { pad->setButton(button, true); });
        frame([&] {
            pad->setButton(button, false);
            pad->setButton(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, false);
        });
    }

    // A listed character `steps` single steps from the player.
    std::shared_ptr<NPC> npcAt(std::int32_t direction, std::int32_t steps, std::int32_t kind,
                               std::int32_t relation, std::string name, std::string script = {})
    {
        const std::shared_ptr<NPC> npc =
            world->addNpc(InteractionTest::stepsFrom(kStartTile, direction, steps), kind);
        npc->Relation = relation;
        npc->Life = 100;
        npc->LifeMax = 100;
        npc->Name = std::move(name);
        npc->ScriptFile = std::move(script);
        return npc;
    }

    // Bar position 0 holds a support magic, position 1 an attack magic.
    void equipMagics()
    {
        MagicManager& magics = *manager->magicManager();
        auto heal = TestSupport::MagicListBuilder::definition("heal.ini");
        heal->levels[1].MoveKind = 13;
        heal->levels[1].SpecialKind = 1;
        auto strike = TestSupport::MagicListBuilder::definition("strike.ini");
        TestSupport::MagicListBuilder(magics).active(static_cast<std::size_t>(magics.bottomSlotToIndex(0)), heal);
        TestSupport::MagicListBuilder(magics).active(static_cast<std::size_t>(magics.bottomSlotToIndex(1)), strike);
    }

    void wallAt(std::int32_t direction)
    {
        const TileCoord tile = neighborTile(kStartTile, direction);
        world->map->mapData()->tiles[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)].barrier =
            0x80;
    }

    std::int32_t queuedKind() const { return player->nextAction ? player->nextAction->kind : -1; }
    TileCoord queuedTile() const { return player->nextAction ? player->nextAction->tile : TileCoord{-1, -1}; }

    std::unique_ptr<EngineTest::VirtualGamepad> pad;
};

}  // namespace ControllerTest
