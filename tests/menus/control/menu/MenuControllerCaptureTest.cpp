// Pointers whose press began on the menus stay captured until they are
// lifted or cancelled, so that the world ignores them; presses over the
// menus are taken from the world; resets forget every capture.
#include "RoutingWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace MenuCaptureTest {

using TestSupport::RoutingWorld;

constexpr SDL_FingerID kFinger = 5;

float normalX(int x)
{
    return (static_cast<float>(x) + 0.5f) / static_cast<float>(TestSupport::MenuWorld::kScreenWidth);
}

float normalY(int y)
{
    return (static_cast<float>(y) + 0.5f) / static_cast<float>(TestSupport::MenuWorld::kScreenHeight);
}

struct Point {
    int x;
    int y;
};

Point centreOf(const Element& element)
{
    return {element.x + element.w / 2, element.y + element.h / 2};
}

// Over no window: the strip between the windows and the bars.
constexpr Point kEmpty{300, 390};

TEST(MenuControllerCapture, AMousePressOnAMenuStaysCapturedUntilItsRelease)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    const Point slot = centreOf(*world.world.goods()->slots.front().item);
    std::vector<bool> captured;
    const auto note = [&] { captured.push_back(menus.isPointerCaptured(Element::kMousePointer)); };
    world.world.runFrames({
        {[&] {
             TestSupport::restMouseAt(slot.x, slot.y);
             TestSupport::pushMouseButton(true, slot.x, slot.y);
         },
         note},
        {[&] { TestSupport::pushMouseMotion(kEmpty.x, kEmpty.y); }, note},
        {[&] { TestSupport::pushMouseButton(false, kEmpty.x, kEmpty.y); }, note},
        // A press over no window while no menu takes over: not captured.
        {[&] {
             TestSupport::restMouseAt(kEmpty.x, kEmpty.y);
             TestSupport::pushMouseButton(true, kEmpty.x, kEmpty.y);
         },
         note},
        {[&] { TestSupport::pushMouseButton(false, kEmpty.x, kEmpty.y); }, note},
    });
    EXPECT_EQ(captured, (std::vector<bool>{true, true, false, false, false}));
}

TEST(MenuControllerCapture, AFingerStaysCapturedUntilLiftedOrCancelled)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    const Point slot = centreOf(*world.world.goods()->slots.front().item);
    std::vector<bool> captured;
    const auto note = [&] { captured.push_back(menus.isPointerCaptured(kFinger)); };
    world.world.runFrames({
        {[&] { TestSupport::pushFinger(SDL_EVENT_FINGER_DOWN, kFinger, normalX(slot.x), normalY(slot.y)); }, note},
        {[&] { TestSupport::pushFinger(SDL_EVENT_FINGER_MOTION, kFinger, normalX(kEmpty.x), normalY(kEmpty.y)); },
         note},
        {[&] { TestSupport::pushFinger(SDL_EVENT_FINGER_UP, kFinger, normalX(kEmpty.x), normalY(kEmpty.y)); }, note},
        {[&] { TestSupport::pushFinger(SDL_EVENT_FINGER_DOWN, kFinger, normalX(slot.x), normalY(slot.y)); }, note},
        {[&] { TestSupport::pushFinger(SDL_EVENT_FINGER_CANCELED, kFinger, normalX(slot.x), normalY(slot.y)); }, note},
    });
    EXPECT_EQ(captured, (std::vector<bool>{true, true, false, true, false}));
}

TEST(MenuControllerCapture, WhileAMenuTakesOverAnyPressIsCapturedAndTaken)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    // The raw press is taken from the world while a menu takes over.
    AEvent press;
    press.type = AEventType::MouseButtonDown;
    press.id = 1;
    press.x = kEmpty.x;
    press.y = 1;
    EXPECT_FALSE(menus.onEvent(press)) << "over nothing with no menu up";
    menus.dialog->visible = 1;
    EXPECT_TRUE(menus.onEvent(press));
    menus.dialog->visible = 0;
    // A right press over a window is taken.
    ASSERT_TRUE(menus.toggleGoodsMenu());
    const Point slot = centreOf(*world.world.goods()->slots.front().item);
    press.id = 3;
    press.x = slot.x;
    press.y = slot.y;
    EXPECT_TRUE(menus.onEvent(press));
    menus.toggleGoodsMenu();

    menus.dialog->visible = 1;
    bool captured = false;
    world.world.runFrames({
        {[] { TestSupport::pushFinger(SDL_EVENT_FINGER_DOWN, kFinger, normalX(kEmpty.x), normalY(1)); },
         [&] { captured = menus.isPointerCaptured(kFinger); }},
        {[] { TestSupport::pushFinger(SDL_EVENT_FINGER_UP, kFinger, normalX(kEmpty.x), normalY(1)); }, {}},
    });
    EXPECT_TRUE(captured);
}

TEST(MenuControllerCapture, ResetsForgetTheCaptures)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    menus.capturePointer(Element::kMousePointer);
    menus.capturePointer(kFinger);
    menus.onPointersReset();
    EXPECT_FALSE(menus.isPointerCaptured(Element::kMousePointer));
    EXPECT_FALSE(menus.isPointerCaptured(kFinger));

    // The engine's reset serial moves: the next pointer event forgets them.
    menus.capturePointer(kFinger);
    ControllerInput& input = world.world.engine.getControllerInput();
    input.suspend();
    input.resume();
    AEvent motion;
    motion.type = AEventType::MouseMotion;
    motion.id = kMousePointerId;
    menus.onPointerEvent(motion);
    EXPECT_FALSE(menus.isPointerCaptured(kFinger));
}

}  // namespace MenuCaptureTest
