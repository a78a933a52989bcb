#pragma once

// The paper reader in a running game world: the menu fixture with the real
// PaperMenu in place of its double, on the sample pack. The menu controller
// hands UI actions to the reader while it shows (what the game's routing
// does) and notes every action that gets past it; an element behind the
// menus notes the events that reach the world.
//
//   PaperTest::PaperWorld paper;
//   paper.world.runFrames({{[&] { paper.open(3, {"一", "二"}); }, [&] { ... }}});
//
// The windows go with the end of runFrames: read them in the frames.
#include "MenuWorld.h"
#include "SdlInput.h"
#include "WorldEventSpy.h"

#include "menus/dialogs/paper/PaperMenu.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/core/BaseComponent.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PaperTest {

// The real controller, noting the actions that reach it while no reader
// shows: those act on the world.
class PaperRoutingController : public MenuController {
public:
    using MenuController::MenuController;

    bool onHandleUIAction(UIAction action) override
    {
        if (!paperMenu || !paperMenu->visible)
            passedOn.push_back(action);
        return MenuController::onHandleUIAction(action);
    }

    std::vector<UIAction> passedOn;  // the actions that came while no reader showed
};

class PaperWorld {
public:
    PaperWorld() : world(options())
    {
        // Pictures cached by an earlier test belong to an engine that is gone.
        BaseComponent::purgeImageCache();
        world.recreateMenus();
        spy = std::make_shared<TestSupport::WorldEventSpy>(
            std::initializer_list<std::uint32_t>{AEventType::KeyDown, AEventType::MouseButtonDown});
        world.game().addChild(spy);
    }
    ~PaperWorld()
    {
        world.controller().freeResource();
        BaseComponent::purgeImageCache();
    }
    PaperWorld(const PaperWorld&) = delete;
    PaperWorld& operator=(const PaperWorld&) = delete;

    PaperMenu& paper() { return *world.controller().paperMenu; }
    PaperRoutingController& controller() { return static_cast<PaperRoutingController&>(world.controller()); }
    // Opens through the menu controller, as the script command does.
    void open(std::int32_t kind, const std::vector<std::string>& texts) { world.controller().openPaper(kind, texts); }

    // A new logical screen size; the loop hears of it in its next frame.
    void resizeScreen(int width, int height) { world.resizeScreen(width, height); }

    static int centreX(const Element& element) { return element.x + element.w / 2; }
    static int centreY(const Element& element) { return element.y + element.h / 2; }

    // A left click pressed in one frame and released in the next.
    static std::vector<TestSupport::MenuWorld::Frame> click(int px, int py)
    {
        return {{[=] {
                     TestSupport::restMouseAt(px, py);
                     TestSupport::pushMouseButton(true, px, py);
                 },
                 {}},
                {[=] { TestSupport::pushMouseButton(false, px, py); }, {}}};
    }

    TestSupport::MenuWorld world;
    std::shared_ptr<TestSupport::WorldEventSpy> spy;  // keys and clicks the world hears

private:
    static TestSupport::MenuWorld::Options options()
    {
        TestSupport::MenuWorld::Options made;
        made.adjust = [](MenuController::WindowFactories& factories) {
            factories.paperMenu = &PaperMenu::createDefault;
        };
        made.makeController = [](MenuController::WindowFactories factories) {
            return std::make_shared<PaperRoutingController>(factories);
        };
        made.createMenus = false;
        return made;
    }
};

// The pixel (0xRRGGBB) drawn so far in this frame.
inline std::uint32_t pixelAt(int px, int py)
{
    return TestSupport::readScreenPixel(px, py);
}

// Each channel within `tolerance` of the expected colour.
inline bool nearColour(std::uint32_t actual, std::uint32_t expected, int tolerance = 3)
{
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance)
            return false;
    }
    return true;
}

inline constexpr std::uint32_t kPaperEdge = 0x7E633Cu;  // 126, 99, 60
inline constexpr std::uint32_t kPaperFace = 0xF2E3C0u;  // 242, 227, 192

}  // namespace PaperTest
