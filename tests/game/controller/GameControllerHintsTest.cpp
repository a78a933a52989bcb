// The game's hint bar outside and around a world: a virtual gamepad arriving
// shows "手柄已连接" at the top of the screen for 4000 ms from its first
// drawn frame, the last pad leaving hides it at once, and a world appearing
// or vanishing ends a showing. The bar's rows are read back from the screen.
#include "FakeClock.h"
#include "Headless.h"
#include "HintBandProbe.h"
#include "SavedRouting.h"
#include "VirtualGamepad.h"
#include "WorldFixture.h"

#include "engine/Engine.h"
#include "engine/input/ControllerInput.h"
#include "game/start/GameInputRegistration.h"
#include "menus/control/hints/ControllerHintRequest.h"
#include "menus/control/hints/ControllerHintState.h"
#include "platform/config/Config.h"
#include "platform/routing/RoutingState.h"
#include "ui/element/Element.h"
#include "ui/element/ElementState.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GameControllerHintsTests {
namespace {

using HintBandProbe::Rows;

constexpr const char* kPadConnected = "手柄已连接";

class GameControllerHintsTest : public testing::Test {
protected:
    void SetUp() override
    {
        Config::settings() = ConfigSettings{};
        Element::resetGlobals();
        ASSERT_EQ(engine.init("hint bar test", 1280, 720, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        engine.setFontFile(VESKARA_SAMPLE_FONT);
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((TestSupport::sampleAssetsRoot() / "sample").string() + "/");
        registration = std::make_unique<ScopedGameInputRegistration>(true, true);
    }
    void TearDown() override
    {
        world.reset();
        pad.reset();
        engine.pumpEvents();
        registration.reset();
        engine.shutdown();
        savedRouting_.restore();
        Element::resetGlobals();
    }

    // The start of a frame: the engine's poll and the frame-begin hook.
    void beginFrame()
    {
        ASSERT_TRUE(engine.prepareFrame());
        if (const auto hook = ElementState::globals().hooks.frameBegin)
            hook(&engine);
    }
    // The drawn part of the frame begun last; where the bar showed.
    Rows drawFrame()
    {
        HintBandProbe::drawOnWhite(engine);
        return HintBandProbe::darkRows(engine);
    }
    Rows frame()
    {
        beginFrame();
        return drawFrame();
    }
    Rows padConnectedRows() { return HintBandProbe::expectedRows(engine, {kPadConnected}, 8); }

    void plugPad()
    {
        pad = std::make_unique<EngineTest::VirtualGamepad>("Hint Pad");
        ASSERT_TRUE(pad->ok()) << SDL_GetError();
    }
    static std::vector<std::string> shownTexts()
    {
        std::vector<std::string> texts;
        for (const CachedText& text : controllerHintState().labelCache)
            texts.push_back(text.text);
        return texts;
    }

    Engine& engine = Engine::getInstance();
    EngineTest::FakeClock clock;
    std::unique_ptr<ScopedGameInputRegistration> registration;
    std::unique_ptr<EngineTest::VirtualGamepad> pad;
    std::unique_ptr<TestSupport::GameWorld> world;

private:
    SavedRouting savedRouting_;
};

TEST_F(GameControllerHintsTest, APadArrivingShowsItsLabelAtTheTopFor4000MsFromTheFirstDrawnFrame)
{
    EXPECT_EQ(frame(), Rows{}) << "no pad, no bar";
    plugPad();
    beginFrame();
    EXPECT_TRUE(controllerHintState().requested);
    // The window draws nothing for a while: the showing has not begun.
    clock.advance(700);
    const std::uint64_t firstDrawn = clock.now();
    EXPECT_EQ(drawFrame(), padConnectedRows());
    EXPECT_EQ(padConnectedRows().first, 8 + (52 - 24) / 2) << "one row of 14-pixel text centred in the 52 at y = 8";
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kPadConnected});
    EXPECT_EQ(controllerHintState().hideAtMs, firstDrawn + 4000);

    clock.advance(3999);
    EXPECT_EQ(frame(), padConnectedRows());
    clock.advance(1);
    EXPECT_EQ(frame(), Rows{});
    EXPECT_EQ(frame(), Rows{}) << "one showing per arrival";
}

TEST_F(GameControllerHintsTest, TheLastPadLeavingHidesTheLabelAtOnce)
{
    plugPad();
    ASSERT_EQ(frame(), padConnectedRows());
    pad->unplug();
    EXPECT_EQ(frame(), Rows{});
    EXPECT_EQ(controllerHintState().hideAtMs, 0u);
    EXPECT_FALSE(controllerHintState().requested);
    // With no pad open a request is ignored.
    requestControllerHints();
    EXPECT_FALSE(controllerHintState().requested);
}

TEST_F(GameControllerHintsTest, AWorldAppearingOrVanishingEndsAShowing)
{
    plugPad();
    ASSERT_EQ(frame(), padConnectedRows());
    world = std::make_unique<TestSupport::GameWorld>(8, 8);
    // The title's label ends with the world's start; the world's first look
    // at the pad already open asks for the world's own showing.
    const Rows inWorld = frame();
    ASSERT_NE(inWorld, Rows{}) << "the world's own showing";
    EXPECT_TRUE(controllerHintState().inWorld);
    EXPECT_EQ(inWorld.first, 8 + (52 - 24) / 2);
    world.reset();
    EXPECT_EQ(frame(), Rows{}) << "and it ends with the world";
    EXPECT_EQ(controllerHintState().hideAtMs, 0u);
    EXPECT_FALSE(controllerHintState().requested);
}

}  // namespace
}  // namespace GameControllerHintsTests
