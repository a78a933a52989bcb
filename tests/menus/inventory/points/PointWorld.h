#pragma once

// The attribute point window in a running game world: the menu fixture
// with the real AttributePointMenu in place of its double, the sample
// pack's point rules and the real player with three points to spend. The
// equipment window's double stands for the window whose allocation button
// opens it: its one slot plays the button. An element behind the menus
// notes the events that reach the world.
//
//   PointTest::PointWorld points;
//   ASSERT_TRUE(points.openFromEquipment());
//   points.menu().adjust(0, +1);
//
// The windows go with the end of runFrames: read them in the frames.
#include "MenuWorld.h"
#include "SdlInput.h"
#include "WorldEventSpy.h"

#include "menus/inventory/points/AttributePointMenu.h"
#include "player/core/Player.h"
#include "player/points/AttributePointRules.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/core/BaseComponent.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PointTest {

class PointWorld {
public:
    static constexpr std::int32_t kStartPoints = 3;

    PointWorld() : world(options())
    {
        BaseComponent::purgeImageCache();
        player().attributePoints = AttributePoints();
        player().attributePoints.totalPoint = kStartPoints;
        global().playerCharacterIndex = 0;
        spy = std::make_shared<TestSupport::WorldEventSpy>(std::initializer_list<std::uint32_t>{
            AEventType::KeyDown, AEventType::MouseButtonDown, AEventType::MouseWheel});
        world.game().addChild(spy);
    }
    ~PointWorld()
    {
        world.controller().freeResource();
        BaseComponent::purgeImageCache();
    }
    PointWorld(const PointWorld&) = delete;
    PointWorld& operator=(const PointWorld&) = delete;

    AttributePointMenu& menu() { return *world.controller().attributePointMenu; }
    Player& player() { return *world.game().player(); }
    Global& global() { return world.global(); }
    std::shared_ptr<Item> equipSlot() { return world.equip()->slots.at(0).item; }

    // Shows the equipment window and opens the point window from its
    // slot, as its allocation button does.
    bool openFromEquipment()
    {
        MenuController& menus = world.controller();
        if (!world.equip()->visible)
            menus.toggleMenu(MenuController::kEquipMenuId);
        return menus.openAttributePointMenu(menus.equipMenu, equipSlot());
    }

    // A new logical screen size; the loop hears of it in its next frame.
    void resizeScreen(int width, int height) { world.resizeScreen(width, height); }

    // The rows whose buttons show, and those whose "+" / "−" can be pressed.
    std::vector<std::int32_t> shownRows()
    {
        std::vector<std::int32_t> rows;
        for (std::int32_t row = 0; row < kAttributePointRowCount; ++row)
            if (menu().plusButtons[row]->visible)
                rows.push_back(row);
        return rows;
    }
    std::vector<std::int32_t> pressableRows(bool plus)
    {
        std::vector<std::int32_t> rows;
        for (std::int32_t row = 0; row < kAttributePointRowCount; ++row) {
            const auto& button = plus ? menu().plusButtons[row] : menu().minusButtons[row];
            if (button->visible && button->inputEnabled)
                rows.push_back(row);
        }
        return rows;
    }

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
    static std::vector<TestSupport::MenuWorld::Frame> click(const Element& element)
    {
        return click(centreX(element), centreY(element));
    }

    TestSupport::MenuWorld world;
    std::shared_ptr<TestSupport::WorldEventSpy> spy;  // keys, clicks and wheel steps the world hears

private:
    static TestSupport::MenuWorld::Options options()
    {
        TestSupport::MenuWorld::Options made;
        made.adjust = [](MenuController::WindowFactories& factories) {
            factories.attributePointMenu = &AttributePointMenu::createDefault;
        };
        // The sample pack's "ini/other/Point.ini".
        made.configure = [](Global& global) { loadAttributePointRules(global.attributePointRules); };
        return made;
    }
};

// Each channel within `tolerance` of the expected colour.
inline bool nearPointColour(std::uint32_t actual, std::uint32_t expected, int tolerance = 3)
{
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance)
            return false;
    }
    return true;
}

}  // namespace PointTest
