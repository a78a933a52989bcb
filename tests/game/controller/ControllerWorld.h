#pragma once

// The game controller in a running world: the engine on the offscreen
// driver (1280 x 720), the sample map under a still camera, the real
// controller, a player that can walk and run, characters and objects shown
// by one opaque sprite so the pointer meets them, and a weather element
// behind the controller that notes every raw event the controller let
// through. Input is pushed as SDL events and pumped the way a frame does.
#include "Headless.h"
#include "SavedRouting.h"
#include "SdlInput.h"
#include "TestActionState.h"
#include "WorldFixture.h"
#include "interaction/InteractionWorld.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "engine/sprites/IMPImage.h"
#include "game/GameController.h"
#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "npc/core/NPC.h"
#include "npc/update/NPCUpdateSteps.h"
#include "platform/config/Config.h"
#include "platform/routing/RoutingState.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/map/MapPreparation.h"
#include "world/weather/Weather.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ControllerTest {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
constexpr int kShownSide = 16;
constexpr TileCoord kViewTile{12, 20};
constexpr TileCoord kStartTile{12, 20};

// Notes the raw events that reach it: the ones nobody in front took.
class EventSpyWeather : public Weather {
public:
    bool onEvent(AEvent& event) override
    {
        passed.push_back(event);
        return false;
    }
    void draw() override {}
    // Whether an event of the type came through since the last clear.
    bool saw(std::uint32_t type) const
    {
        for (const AEvent& event : passed)
            if (event.type == type)
                return true;
        return false;
    }
    std::vector<AEvent> passed;
};

// A menu controller whose window queries a test sets.
class SwitchedMenus : public MenuController {
public:
    bool isAnyWindowOpen() override { return windowOpen || MenuController::isAnyWindowOpen(); }
    bool isAnyMenuOpen() override { return menuOpen || MenuController::isAnyMenuOpen(); }
    void showMessageBox(const std::string& text, std::int32_t) override { messages.push_back(text); }
    void draw() override {}
    // The window operations the gamepad asks for, noted instead of run.
    void openSystemMenu(std::int32_t mode) override { calls.push_back("system " + std::to_string(mode)); }
    void toggleMapThumbnail() override { calls.push_back("map"); }
    bool toggleMemoMenu() override { return note("memo"); }
    bool toggleEquipMenu() override { return note("equip"); }
    bool toggleGoodsMenu() override { return note("goods"); }
    void cancelTransferAndHideToolTip() override
    {
        ++transferCancels;
        MenuController::cancelTransferAndHideToolTip();
    }
    bool note(const char* call)
    {
        calls.emplace_back(call);
        return true;
    }
    bool windowOpen = false;
    bool menuOpen = false;
    std::vector<std::string> messages;
    std::vector<std::string> calls;
    int transferCancels = 0;
};

class SuperModeEffects : public EffectManager {
public:
    bool isSuperModeActive() override { return superMode; }
    bool superMode = false;
};

// A player that notes its touch requests and may refuse everything.
class RecordingPlayer : public InteractionTest::InteractingPlayer {
public:
    bool requestNextAction(const std::shared_ptr<NextAction>& record) override
    {
        if (refuse)
            return false;
        return InteractingPlayer::requestNextAction(record);
    }
    bool refuse = false;
};

inline IMPImagePtr shownSprite()
{
    auto image = std::make_shared<IMPImage>();
    image->interval = 100;
    IMPFrame& frame = image->frames.emplace_back();
    frame.width = kShownSide;
    frame.height = kShownSide;
    frame.offsetX = kShownSide / 2;
    frame.offsetY = kShownSide;
    frame.pixels.assign(static_cast<std::size_t>(kShownSide) * kShownSide, 0xFF40C080u);
    return image;
}

class ShownState : public TestSupport::TestActionState {
public:
    ShownState(NPC* owner, IMPImagePtr image) : TestActionState(owner, 0), image_(std::move(image)) {}
    ActionFrame draw(std::int32_t& fx, std::int32_t& fy) override
    {
        return ActionFrame::atTime(image_, 0, 0, fx, fy, false);
    }

private:
    IMPImagePtr image_;
};

class ControllerWorldTest : public testing::Test {
protected:
    void SetUp() override
    {
        Config::settings() = ConfigSettings{};
        Element::resetGlobals();
        ASSERT_EQ(engine.init("controller test", kScreenWidth, kScreenHeight, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((TestSupport::sampleAssetsRoot() / "sample").string() + "/");
        world = std::make_unique<TestSupport::GameWorld>(4, 4, [this](GameManager::ChildFactories& factories) {
            factories.weather = [this] { return spy = std::make_shared<EventSpyWeather>(); };
            factories.menuController = [this] { return menus = std::make_shared<SwitchedMenus>(); };
            factories.player = [] { return std::make_shared<RecordingPlayer>(); };
            factories.objectManager = [] { return std::make_shared<InteractionTest::PlacedObjects>(); };
            factories.effectManager = [] { return std::make_shared<SuperModeEffects>(); };
        });
        manager = world->manager;
        controller = manager->gameController();
        player = std::static_pointer_cast<RecordingPlayer>(manager->player());
        objects = std::static_pointer_cast<InteractionTest::PlacedObjects>(manager->objectManager());
        PreparedMap prepared;
        ASSERT_TRUE(prepareMapFile("map\\sample.map", prepared, {}, ""));
        ASSERT_TRUE(world->map->commitPreparedMap(std::move(prepared), {}, {}));
        Camera& camera = *manager->camera();
        camera.followPlayer = false;
        camera.tileX = kViewTile.x;
        camera.tileY = kViewTile.y;
        camera.offsetX = 0.0f;
        camera.offsetY = 0.0f;
        InteractionTest::giveMoveSprites(*player);
        player->setTime(100000);
        placePlayer(kStartTile);
        player->Thew = 100;
        player->ThewMax = 100;
        draw();
        // The first frame takes the engine's reset serial as seen.
        pump();
        player->nextAction.reset();
        spy->passed.clear();
    }
    void TearDown() override
    {
        // The engine outlives the test: it must not keep anything held.
        releaseHeld();
        if (manager)
            pump();
        for (IMPFrame& made : sprite->frames)
            made.image.reset();
        player.reset();
        objects.reset();
        controller.reset();
        manager.reset();
        spy.reset();
        menus.reset();
        world.reset();
        engine.shutdown();
        savedRouting_.restore();
        Element::resetGlobals();
        Config::settings() = ConfigSettings{};
    }

    // One drawn frame: the pointer mapping becomes current.
    void draw()
    {
        ASSERT_TRUE(engine.prepareFrame());
        manager->drawFrame();
    }
    // The engine reads what was pushed, then the world's event step runs it
    // and the per-frame steps follow, as in one frame.
    void pump()
    {
        ASSERT_TRUE(engine.prepareFrame());
        manager->pumpEvents();
    }

    // Stands the player on the tile, without the trap check of an arrival.
    void placePlayer(TileCoord tile)
    {
        player->moveToTile(tile, true, false);
        player->cancelPendingTrapCheck();
    }

    // ---- Input ----

    void key(SDL_Scancode scancode, bool down, bool repeat = false) { TestSupport::pushKey(scancode, down, repeat); }
    // The platform's pointer goes there too: every poll ends with it.
    void press(PointI at, Uint8 button = SDL_BUTTON_LEFT)
    {
        TestSupport::restMouseAt(at.x, at.y);
        TestSupport::pushMouseButton(true, at.x, at.y, button);
    }
    void release(PointI at, Uint8 button = SDL_BUTTON_LEFT)
    {
        TestSupport::restMouseAt(at.x, at.y);
        TestSupport::pushMouseButton(false, at.x, at.y, button);
    }
    void moveMouse(PointI at)
    {
        TestSupport::restMouseAt(at.x, at.y);
        TestSupport::pushMouseMotion(at.x, at.y);
    }
    void finger(Uint32 type, SDL_FingerID id, PointI at)
    {
        TestSupport::pushFinger(type, id, (static_cast<float>(at.x) + 0.5f) / kScreenWidth,
                                (static_cast<float>(at.y) + 0.5f) / kScreenHeight);
    }
    // A key pressed and pumped; whether the controller took it.
    bool tap(SDL_Scancode scancode)
    {
        spy->passed.clear();
        key(scancode, true);
        key(scancode, false);
        pump();
        return !spy->saw(AEventType::KeyDown);
    }
    // A click pressed and pumped (not released); whether the press was taken.
    bool click(PointI at, Uint8 button = SDL_BUTTON_LEFT)
    {
        spy->passed.clear();
        press(at, button);
        pump();
        return !spy->saw(AEventType::MouseButtonDown);
    }
    // Lets go of every key and button a test may have left down.
    void releaseHeld()
    {
        for (SDL_Scancode held : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LALT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_UP,
                                  SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT})
            if (engine.isKeyPressed(held))
                key(held, false);
        if (engine.isMouseButtonPressed(1))
            release({0, 0});
        if (engine.isMouseButtonPressed(3))
            release({0, 0}, SDL_BUTTON_RIGHT);
    }

    // ---- The world ----

    // A window point over open ground near the camera whose tile is
    // walkable and not the player's; `skip` finds a further one.
    PointI groundPoint(int skip = 0)
    {
        for (int dy = -120; dy <= 120; dy += 40)
            for (int dx = -200; dx <= 200; dx += 50) {
                const PointI at{kScreenWidth / 2 + dx, kScreenHeight / 2 + dy};
                const TileCoord tile = manager->screenToTile(at.x, at.y);
                if (tile == player->tile() || !world->map->isWalkableFor(tile, player))
                    continue;
                if (skip-- == 0)
                    return at;
            }
        ADD_FAILURE() << "no walkable ground near the camera";
        return {kScreenWidth / 2, kScreenHeight / 2};
    }
    TileCoord tileAt(PointI at) const { return manager->screenToTile(at.x, at.y); }

    // A listed character shown by the sprite two steps from the player.
    std::shared_ptr<NPC> character(std::int32_t kind, std::int32_t relation, std::string script,
                                   std::string rightScript = {}, std::int32_t direction = 0)
    {
        auto npc = std::make_shared<NPC>();
        const TileCoord tile = InteractionTest::stepsFrom(kStartTile, direction, 2);
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->Kind = kind;
        npc->Relation = relation;
        npc->Life = 100;
        npc->LifeMax = 100;
        npc->ScriptFile = std::move(script);
        npc->ScriptFileRight = std::move(rightScript);
        manager->npcManager()->addNpc(npc, false);
        npc->actionController->installAction(std::make_shared<ShownState>(npc.get(), sprite), false);
        return npc;
    }
    // Where the window shows the middle of the character's sprite.
    PointI shownMiddle(NPC& npc)
    {
        draw();
        NPCUpdateSteps::placeScreenRectangle(npc);
        const PointF window = manager->zoomCanvasToWindow(
            {static_cast<float>(npc.x + kShownSide / 2) + 0.5f, static_cast<float>(npc.y + kShownSide / 2) + 0.5f});
        return {static_cast<int>(window.x), static_cast<int>(window.y)};
    }
    // A listed object shown by the sprite at a screen place near the camera.
    std::shared_ptr<Object> shownObject(std::string script, std::string rightScript, PointI& middle)
    {
        const std::shared_ptr<Object> object =
            objects->add(InteractionTest::stepsFrom(kStartTile, 4, 2), std::move(script), std::move(rightScript));
        object->Kind = 3;
        object->image = sprite;
        object->x = 900;
        object->y = 200;
        object->w = kShownSide;
        object->h = kShownSide;
        middle = {object->x + 4, object->y + 4};
        return object;
    }

    std::shared_ptr<GameElement> queuedTarget() const
    {
        return player->nextAction ? player->nextAction->target.lock() : nullptr;
    }

    Engine& engine = Engine::getInstance();
    std::unique_ptr<TestSupport::GameWorld> world;
    std::shared_ptr<GameManager> manager;
    std::shared_ptr<GameController> controller;
    std::shared_ptr<RecordingPlayer> player;
    std::shared_ptr<InteractionTest::PlacedObjects> objects;
    std::shared_ptr<EventSpyWeather> spy;
    std::shared_ptr<SwitchedMenus> menus;
    IMPImagePtr sprite = shownSprite();

private:
    SavedRouting savedRouting_;
};

}  // namespace ControllerTest
