#pragma once

// The controller world on open ground with the touch panels of the sample
// pack built, laid out and shown. Fingers and the mouse are pushed as SDL
// events and pumped as a frame does; the panels' buttons are found where
// the layout placed them.
#include "ControllerWorld.h"
#include "MagicListBuilder.h"

#include "actors/actions/NPCActionKind.h"
#include "game/controller/touch/JoystickPanel.h"
#include "game/controller/touch/MedicineTouchButton.h"
#include "game/controller/touch/MinimapToggleButton.h"
#include "game/controller/touch/SkillsPanel.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"
#include "ui/components/buttons/DragRoundButton.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/input/Joystick.h"
#include "world/geometry/MapGeometry.h"

#include <cmath>

namespace ControllerTest {

class TouchWorldTest : public ControllerWorldTest {
protected:
    void SetUp() override
    {
        ControllerWorldTest::SetUp();
        if (HasFatalFailure())
            return;
        MapTileGrid& tiles = world->map->mapData()->tiles;
        for (std::int32_t row = 0; row < tiles.rows(); ++row)
            for (MapTile& tile : tiles[static_cast<std::size_t>(row)])
                tile.barrier = 0;
        Config::settings().touchLayout.medicineCount = 3;
        controller->createTouchPanels();
        controller->setTouchControlsVisible(true);
        ASSERT_TRUE(controller->joystickPanel && controller->skillsPanel);
        ASSERT_TRUE(controller->joystickPanel->joystick);
        pump();
        player->nextAction.reset();
        player->touchRequests.clear();
    }
    void TearDown() override
    {
        for (SDL_FingerID held : {kFinger, kOtherFinger})
            if (fingerHeld(held))
                finger(SDL_EVENT_FINGER_UP, held, {0, 0});
        ControllerWorldTest::TearDown();
    }

    static constexpr SDL_FingerID kFinger = 7;
    static constexpr SDL_FingerID kOtherFinger = 8;

    Joystick& joystick() { return *controller->joystickPanel->joystick; }
    SkillsPanel& skills() { return *controller->skillsPanel; }
    static PointI centreOf(const Element& element) { return {element.x + element.w / 2, element.y + element.h / 2}; }
    bool fingerHeld(SDL_FingerID id)
    {
        for (const AEvent& held : engine.getTouchFingers())
            if (held.id == id)
                return true;
        return false;
    }

    // One finger event, pumped as a frame.
    void fingerFrame(Uint32 type, PointI at, SDL_FingerID id = kFinger)
    {
        finger(type, id, at);
        pump();
    }
    // Down in one frame, up in the next, at the element's centre.
    void tapFinger(const Element& element, SDL_FingerID id = kFinger)
    {
        fingerFrame(SDL_EVENT_FINGER_DOWN, centreOf(element), id);
        fingerFrame(SDL_EVENT_FINGER_UP, centreOf(element), id);
    }
    void clickMouse(const Element& element)
    {
        press(centreOf(element));
        pump();
        release(centreOf(element));
        pump();
    }
    // A finger pressed on the button and dragged by (dx, dy): the drag
    // starts inside the button, 15 pixels along the way.
    void startDrag(const Element& element, int dx, int dy)
    {
        const PointI from = centreOf(element);
        const double length = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
        const PointI start{from.x + static_cast<int>(std::lround(15.0 * dx / length)),
                           from.y + static_cast<int>(std::lround(15.0 * dy / length))};
        fingerFrame(SDL_EVENT_FINGER_DOWN, from);
        fingerFrame(SDL_EVENT_FINGER_MOTION, start);
        fingerFrame(SDL_EVENT_FINGER_MOTION, {from.x + dx, from.y + dy});
    }
    // The same, lifted at the end.
    void dragFinger(const Element& element, int dx, int dy)
    {
        const PointI from = centreOf(element);
        startDrag(element, dx, dy);
        fingerFrame(SDL_EVENT_FINGER_UP, {from.x + dx, from.y + dy});
    }
    // The joystick held by a finger with the thumb (dx, dy) from its centre.
    void holdJoystick(int dx, int dy)
    {
        const PointI centre = centreOf(joystick());
        fingerFrame(SDL_EVENT_FINGER_DOWN, centre);
        fingerFrame(SDL_EVENT_FINGER_MOTION, {centre.x + dx, centre.y + dy});
    }

    std::int32_t queuedKind() const { return player->nextAction ? player->nextAction->kind : -1; }
    TileCoord queuedTile() const { return player->nextAction ? player->nextAction->tile : TileCoord{-1, -1}; }

    // A listed character `steps` single steps from the player.
    std::shared_ptr<NPC> npcAt(std::int32_t direction, std::int32_t steps, std::int32_t kind, std::int32_t relation,
                               std::string name, std::string script = "talk.lua", std::string rightScript = {})
    {
        const std::shared_ptr<NPC> npc = world->addNpc(InteractionTest::stepsFrom(kStartTile, direction, steps), kind);
        npc->Relation = relation;
        npc->Life = 100;
        npc->LifeMax = 100;
        npc->Name = std::move(name);
        npc->ScriptFile = std::move(script);
        npc->ScriptFileRight = std::move(rightScript);
        return npc;
    }
    std::shared_ptr<Object> objectAt(std::int32_t direction, std::int32_t steps, std::string name,
                                     std::string script = "use.lua", std::string rightScript = {})
    {
        const std::shared_ptr<Object> object =
            objects->add(InteractionTest::stepsFrom(kStartTile, direction, steps), std::move(script),
                         std::move(rightScript));
        object->ObjName = std::move(name);
        return object;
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
    void wallAt(TileCoord tile)
    {
        world->map->mapData()->tiles[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)].barrier = 0x80;
    }
};

}  // namespace ControllerTest
