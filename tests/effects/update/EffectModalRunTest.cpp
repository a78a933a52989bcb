// Effects on the running offscreen engine: one waited for by its own modal
// loop (the real element loop runs the world frame by frame with a fake
// clock until the effect's update ends the loop at the end of its life), and
// one that follows the mouse the platform reports.
#include "EffectUpdateFixture.h"

#include "FakeClock.h"

#include "engine/Engine.h"
#include "game/GameManager.h"
#include "ui/element/Element.h"
#include "world/camera/Camera.h"
#include "world/map/Map.h"

#include <SDL3/SDL.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint64_t kModalRunFrameMs = 20;
// A loop past this many frames is stuck: the program is made to quit.
constexpr int kModalRunFrameLimit = 500;

class EffectModalRun : public EffectUpdateTest::EffectUpdateWorld {
protected:
    // One engine for the suite: starting it is slow.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(Engine::getInstance().init("effect modal run test", 640, 480, FullScreenMode::Windowed,
                                             FullScreenSolutionMode::FixedResolution, 0),
                  0);
    }
    static void TearDownTestSuite() { Engine::getInstance().shutdown(); }

    void SetUp() override
    {
        Element::resetGlobals();
        EffectUpdateWorld::SetUp();
        world->manager->resetTimeTree();
        // Nothing here looks at the screen: frames skip the draw.
        world->manager->drawable = 0;
        Element::setBeforeUpdateHook([this](Engine*) {
            clock_.advance(kModalRunFrameMs);
            if (++frames > kModalRunFrameLimit) {
                ADD_FAILURE() << "the loop did not end";
                Element::requestQuit();
            }
        });
    }

    void TearDown() override
    {
        Element::setBeforeUpdateHook({});
        manager.reset();
        world.reset();
        Element::resetGlobals();
    }

    // Moves the platform's mouse to the window point (the engine reads the
    // platform's pointer state at each frame start) and starts a frame.
    static void pointAt(float x, float y)
    {
        int count = 0;
        SDL_Window** windows = SDL_GetWindows(&count);
        SDL_Window* window = (windows && count > 0) ? windows[0] : nullptr;
        SDL_free(windows);
        ASSERT_NE(window, nullptr);
        SDL_WarpMouseInWindow(window, x, y);
        ASSERT_TRUE(Engine::getInstance().prepareFrame());
    }

    EngineTest::FakeClock clock_;
    int frames = 0;
};

TEST_F(EffectModalRun, TheLoopEndsWithTheLifeAndKeepsTheFlightState)
{
    auto effect = launch(EffectUpdateTest::updateMagic(2, 10), {10, 0});
    ASSERT_GT(effect->LifeTime, 2 * kModalRunFrameMs) << "a life of several frames";
    const TileCoord start = effect->tile();

    const std::uint32_t result = effect->waitUntilFinished();

    EXPECT_EQ(result, 0u);
    EXPECT_EQ(effect->running, 0);
    EXPECT_EQ(effect->Doing, 0) << "still flying: the caller decides what follows";
    EXPECT_EQ(effect->flags, 0u) << "the state word is kept";
    EXPECT_FALSE(effect->isFinished());
    EXPECT_GE(frames, 2) << "the world ran frames";
    EXPECT_LE(static_cast<std::uint64_t>(frames) * kModalRunFrameMs, effect->LifeTime + 3 * kModalRunFrameMs)
        << "the loop ended with the life, not later";
    EXPECT_NE(effect->tile(), start) << "the effect flew while the loop ran";
}

TEST_F(EffectModalRun, FollowMouseSteersOnlyTowardATileOfTheMap)
{
    const std::shared_ptr<Camera> camera = world->manager->camera();
    ASSERT_NE(camera, nullptr);
    auto magic = EffectUpdateTest::updateMagic(2, 100, 0);
    magic->FollowMouse = 1;
    auto effect = launch(magic, {1000, 0}, {10, 40});
    int width = 0;
    int height = 0;
    Engine::getInstance().getLogicalSize(width, height);
    ASSERT_GT(width, 0);

    // The view's centre near tile (10, 20): the pointer there is on the
    // map, north of the effect.
    camera->tileX = 10;
    camera->tileY = 20;
    pointAt(static_cast<float>(width / 2), static_cast<float>(height / 2));
    int x = -1;
    int y = -1;
    Engine::getInstance().getMousePosition(x, y);
    const TileCoord pointed = world->manager->screenToTile(x, y);
    ASSERT_TRUE(world->map->isInside(pointed));
    ASSERT_LT(pointed.y, 30) << "well north of the effect";
    EXPECT_TRUE(effect->followMouse());
    EXPECT_LT(effect->directionVectorY, 0) << "turned toward the pointer";

    // The view's centre on tile (0, 0): the upper left corner lies off the map.
    camera->tileX = 0;
    camera->tileY = 0;
    pointAt(1.0f, 1.0f);
    Engine::getInstance().getMousePosition(x, y);
    ASSERT_GE(x, 0);
    ASSERT_FALSE(world->map->isInside(world->manager->screenToTile(x, y)));
    effect->directionVectorX = 1000;
    effect->directionVectorY = 0;
    EXPECT_FALSE(effect->followMouse());
    EXPECT_EQ(effect->directionVectorX, 1000);
    EXPECT_EQ(effect->directionVectorY, 0) << "a pointer off the map does not steer";
}

}  // namespace
