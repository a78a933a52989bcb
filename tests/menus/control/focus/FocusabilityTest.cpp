// Which elements can take controller focus.
#include "menus/control/focus/Focusability.h"

#include "ui/element/Element.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Checks which elements can take focus, by placing an element in a three-level tree, applying one
// change and comparing the answer. An element needs a positive size and at least one pixel on the
// logical screen, and a flag switched off on it or on an ancestor rules it out. The last test
// covers the modal check when no modal loop is running.
constexpr int kFocusScreenWidth = 640;
constexpr int kFocusScreenHeight = 480;
// With these limits x + w leaves the 32-bit range: 100 + 2147483647 is 2147483747, while the
// smallest x plus the largest width is -1, just off the left edge.
constexpr std::int32_t kLimitMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLimitMin = std::numeric_limits<std::int32_t>::min();

TEST(FocusabilityTest, WhatCanTakeFocus)
{
    struct Case {
        const char* what;
        Rect rect;
        // Gets all three levels, so a case can switch a flag off on the element, its parent or the
        // root and show that the whole chain counts.
        std::function<void(Element& self, Element& parent, Element& root)> change;
        bool focusable;
        // Cases that leave the size out get 640 x 480. A size of 0 lifts the limit on that axis: x
        // = 5000 is accepted with width 0.
        int screenWidth = kFocusScreenWidth;
        int screenHeight = kFocusScreenHeight;
    };
    const auto none = [](Element&, Element&, Element&) {};
    const Case cases[] = {
        {"on screen", {100, 100, 40, 40}, none, true},
        {"zero width", {100, 100, 0, 40}, none, false},
        {"zero height", {100, 100, 40, 0}, none, false},
        {"negative width", {100, 100, -5, 40}, none, false},
        {"not drawable itself", {100, 100, 40, 40}, [](Element& e, Element&, Element&) { e.drawable = 0; }, false},
        {"hidden parent", {100, 100, 40, 40}, [](Element&, Element& p, Element&) { p.visible = 0; }, false},
        {"disabled root", {100, 100, 40, 40}, [](Element&, Element&, Element& r) { r.enabled = 0; }, false},
        {"non-interactive parent", {100, 100, 40, 40}, [](Element&, Element& p, Element&) { p.inputEnabled = 0; },
         false},
        {"non-drawable root", {100, 100, 40, 40}, [](Element&, Element&, Element& r) { r.drawable = 0; }, false},
        {"hidden itself", {100, 100, 40, 40}, [](Element& e, Element&, Element&) { e.visible = 0; }, false},
        {"wholly left: x + w = 0", {-40, 100, 40, 40}, none, false},
        {"one pixel in on the left", {-39, 100, 40, 40}, none, true},
        {"wholly above: y + h = 0", {100, -40, 40, 40}, none, false},
        {"left edge at the screen width", {kFocusScreenWidth, 100, 40, 40}, none, false},
        {"last column", {kFocusScreenWidth - 1, 100, 40, 40}, none, true},
        {"top edge at the screen height", {100, kFocusScreenHeight, 40, 40}, none, false},
        {"last row", {100, kFocusScreenHeight - 1, 40, 40}, none, true},
        // 64-bit sums: a 32-bit sum would wrap negative and miss the screen.
        {"wide from the middle", {100, 100, kLimitMax, kLimitMax}, none, true},
        {"wide from far left", {kLimitMin, kLimitMin, kLimitMax, kLimitMax}, none, false},
        {"at the far right", {kLimitMax, 100, kLimitMax, 40}, none, false},
        {"reaching in from far left", {-kLimitMax, -kLimitMax, kLimitMax, kLimitMax}, none, false},
        {"no logical size", {-1000, -1000, 40, 40}, none, true, 0, 0},
        {"no logical width", {5000, 100, 40, 40}, none, true, 0, kFocusScreenHeight},
    };
    for (const Case& c : cases) {
        // A new tree for each case, so a flag cleared by one case cannot reach the next.
        auto root = std::make_shared<Element>();
        auto parent = std::make_shared<Element>();
        auto element = std::make_shared<Element>();
        root->addChild(parent);
        parent->addChild(element);
        element->x = c.rect.x;
        element->y = c.rect.y;
        element->w = c.rect.w;
        element->h = c.rect.h;
        c.change(*element, *parent, *root);
        EXPECT_EQ(isElementFocusableOnScreen(element, c.screenWidth, c.screenHeight), c.focusable) << c.what;
    }
    // A null element is simply not focusable, with or without the screen test.
    EXPECT_FALSE(isElementFocusableOnScreen(nullptr, kFocusScreenWidth, kFocusScreenHeight));
    EXPECT_FALSE(isElementFocusable(nullptr));
}

// With no modal loop there is nothing to be outside of, so even a null element and one without a
// parent pass.
TEST(FocusabilityTest, WithoutAModalLoopEverythingIsUnderIt)
{
    EXPECT_TRUE(isUnderTopModal(nullptr));
    EXPECT_TRUE(isUnderTopModal(std::make_shared<Element>()));
}

}  // namespace
