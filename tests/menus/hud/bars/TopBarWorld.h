#pragma once

// The top bar in the menu world: the real bar (the menu world keeps a
// double of it otherwise) built from the sample pack, or from a temporary
// pack that a test writes, with the top-buttons layout switched on through
// Global, and a controller that notes the system menu instead of running
// its loop. The other windows are the menu world's doubles.
#include "MenuWorld.h"
#include "SdlInput.h"

#include "SampleTopBar.h"

#include "menus/hud/bars/TopMenu.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/core/BaseComponent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TopBarTest {

using TestSupport::MenuWorld;

// Notes the mode of each system menu it is asked to open.
class NotingController : public MenuController {
public:
    using MenuController::MenuController;
    void openSystemMenu(std::int32_t mode) override { systemMenuModes.push_back(mode); }
    std::vector<std::int32_t> systemMenuModes;
};

// The world state set before the windows are made.
using Configure = std::function<void(Global&)>;

inline MenuWorld::Options topBarOptions(const Configure& configure = {}, bool createMenus = true)
{
    MenuWorld::Options options;
    options.adjust = [](MenuController::WindowFactories& factories) { factories.topMenu = &TopMenu::createDefault; };
    options.configure = [configure](Global& global) {
        global.topButtonsLayout = true;
        if (configure)
            configure(global);
    };
    options.createMenus = createMenus;
    options.makeController = [](MenuController::WindowFactories factories) {
        return std::make_shared<NotingController>(std::move(factories));
    };
    return options;
}

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class TopBarTest : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

// The menu world with the real top bar on the sample pack.
class TopBarWorld {
public:
    explicit TopBarWorld(const Configure& configure = {}, bool createMenus = true)
        : world(topBarOptions(configure, createMenus))
    {
    }

    MenuController& menus() { return world.controller(); }
    TopMenu& bar() { return *world.controller().topMenu; }
    TestSupport::MenuCallLog& log() { return world.log; }
    std::vector<std::int32_t>& systemMenuModes()
    {
        return dynamic_cast<NotingController&>(world.controller()).systemMenuModes;
    }

    // The centre of the sample bar's box `index` (0 the state button, 6 the
    // option button) on the 640 x 480 screen: the bar is centred at the top.
    static int buttonX(int index)
    {
        const int barLeft = (MenuWorld::kScreenWidth - SampleGen::kSampleTopBarWidth) / 2;
        return barLeft + SampleGen::kSampleTopButtonLeft + index * SampleGen::kSampleTopButtonStep +
               SampleGen::kSampleTopButtonSize / 2;
    }
    static int buttonY() { return SampleGen::kSampleTopButtonTop + SampleGen::kSampleTopButtonSize / 2; }

    // Frames that click at the point: rest the mouse there, press, release.
    static std::vector<MenuWorld::Frame> clickFrames(int x, int y)
    {
        return {
            {[x, y] { TestSupport::restMouseAt(x, y); }, {}},
            {[x, y] { TestSupport::pushMouseButton(true, x, y); }, {}},
            {[x, y] { TestSupport::pushMouseButton(false, x, y); }, {}},
        };
    }
    static std::vector<MenuWorld::Frame> clickButtonFrames(int index) { return clickFrames(buttonX(index), buttonY()); }

    // The pixel (0xRRGGBB) the frame drew there; read in a frame's check.
    static std::uint32_t pixel(int x, int y) { return TestSupport::readScreenPixel(x, y); }

    MenuWorld world;
};

}  // namespace TopBarTest
