// Moving the controller focus between windows: the candidate elements, the
// first direction pressed while nothing has the focus, directions the
// focused window leaves unused, pointer presses and windows asking for it.
#include "GoodsPickUp.h"
#include "MenuWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MenuNavigationTest {

using TestSupport::MenuWorld;
using TestSupport::startGoodsPickUp;

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The candidates as "<element>@<descriptor>", in order.
std::vector<std::string> describe(const std::vector<NavigationCandidate>& candidates)
{
    std::vector<std::string> described;
    for (const NavigationCandidate& candidate : candidates)
        described.push_back(candidate.target->name + "@" + std::to_string(candidate.descriptorId));
    return described;
}

std::string focusedName(MenuController& menus)
{
    const std::shared_ptr<Element> window = menus.controllerFocusElement();
    const ControllerMenuOwner owner = menus.menuOwnerOf(window);
    const std::shared_ptr<Element> element = owner.focus ? owner.focus->focusedElement() : nullptr;
    return element ? element->name : "none";
}

std::shared_ptr<Item> firstSlot(const auto& window)
{
    return window->slots.front().item;
}

// The focus frame an Item draws, blended over whatever lies below it.
bool isFocusFrameColour(std::uint32_t pixel)
{
    const std::uint32_t red = (pixel >> 16) & 0xFF;
    const std::uint32_t green = (pixel >> 8) & 0xFF;
    const std::uint32_t blue = pixel & 0xFF;
    return red >= 235 && green >= 195 && green <= 220 && blue >= 80 && blue <= 106;
}

// The pixel on the top bar of an Item's focus frame.
std::uint32_t focusFramePixel(const Element& slot)
{
    return TestSupport::readScreenPixel(slot.x + slot.w / 2, slot.y + 3);
}

// ---- Candidates ----

TEST(MenuControllerNavigation, CandidatesListEachShownElementOnceInRegistryOrder)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    world.state()->visible = 1;
    world.goods()->visible = 1;
    world.memo()->visible = 1;
    // The memo window lists the goods window's slot as well: the goods
    // window comes first in the registry and keeps it.
    world.memo()->slots.push_back({firstSlot(world.goods()), -1});
    // Neither a slot of a hidden window nor one without size takes part.
    world.state()->addSlot({40, 200, 0, 40});

    const std::vector<NavigationCandidate> candidates = menus.collectNavigationCandidates();
    EXPECT_EQ(describe(candidates), (std::vector<std::string>{"state-slot0@1", "partnerHeads-slot0@4",
                                                              "goods-slot0@6", "memo-slot0@8", "bottom-slot0@0"}));
    ASSERT_EQ(candidates.size(), 5u);
    EXPECT_EQ(candidates[2].owner.element, menus.goodsMenu);
    EXPECT_NE(candidates[2].owner.transfer, nullptr);
    EXPECT_EQ(candidates[3].owner.element, menus.memoMenu);
}

TEST(MenuControllerNavigation, TheShownMapCoversWhatLiesUnderItsMapArea)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    world.partnerHeads()->visible = 0;
    // The map's first element stands at {190, 100, 40, 40}.
    const auto overlapping = world.bottom()->addSlot({220, 130, 40, 40});
    const auto touchingRight = world.bottom()->addSlot({230, 100, 40, 40});
    const auto touchingBelow = world.bottom()->addSlot({190, 140, 40, 40});
    const auto cornerInside = world.bottom()->addSlot({150, 60, 41, 41});
    (void)overlapping;
    (void)touchingRight;
    (void)touchingBelow;
    (void)cornerInside;

    EXPECT_EQ(describe(menus.collectNavigationCandidates()),
              (std::vector<std::string>{"bottom-slot0@0", "bottom-slot1@0", "bottom-slot2@0", "bottom-slot3@0",
                                        "bottom-slot4@0"}))
        << "the hidden map covers nothing";

    world.map()->visible = 1;
    EXPECT_EQ(describe(menus.collectNavigationCandidates()),
              (std::vector<std::string>{"bottom-slot0@0", "bottom-slot2@0", "bottom-slot3@0", "map-slot0@0"}));

    // A map that takes no input covers nothing and offers nothing.
    world.map()->inputEnabled = 0;
    EXPECT_EQ(menus.collectNavigationCandidates().size(), 5u);
}

TEST(MenuControllerNavigation, ACandidatesDescriptorIsTheSectionThatClaimsItElseItsWindows)
{
    MenuWorld world({.configure = [](Global& global) {
        global.stateEquipIntegratedLayout = true;
        global.magicButtonOpensIntegratedEquip = true;
    }});
    MenuController& menus = world.controller();
    world.equip()->addStatusLabel();
    world.equip()->visible = 1;
    world.partnerHeads()->visible = 0;
    world.bottom()->visible = 0;
    world.equip()->addSlot({40, 150, 40, 40}, 4);  // the magic list, shown under descriptor 7
    world.equip()->addSlot({40, 200, 40, 40}, 3);  // the equipment slots

    EXPECT_EQ(describe(menus.collectNavigationCandidates()),
              (std::vector<std::string>{"equip-slot0@2", "equip-slot1@7", "equip-slot2@2"}));
}

// ---- Entering from the screen edge ----

struct EdgeCase {
    const char* what;
    UIFocusDirection direction;
    bool row;  // the bottom bar's row of slots; else a column of top bar, portraits and bottom bar
    const char* expected;
    std::int32_t descriptor;
};

TEST(MenuControllerNavigation, TheFirstDirectionLandsOnTheElementNearestTheSidePushedAwayFrom)
{
    const EdgeCase cases[] = {
        {"down: the topmost", UIFocusDirection::Down, false, "top-slot0", 0},
        {"up: the lowest", UIFocusDirection::Up, false, "bottom-slot0", 0},
        {"left: the rightmost", UIFocusDirection::Left, true, "bottom-slot1", 0},
        {"right: the leftmost", UIFocusDirection::Right, true, "bottom-slot2", 0},
    };
    for (const EdgeCase& c : cases) {
        MenuWorld world({.configure = [](Global& global) { global.topButtonsLayout = true; }});
        MenuController& menus = world.controller();
        ASSERT_NE(world.top(), nullptr);
        if (c.row) {
            world.top()->visible = 0;
            world.partnerHeads()->visible = 0;
            world.bottom()->addSlot({400, 430, 40, 40});
            world.bottom()->addSlot({20, 430, 40, 40});
        } else {
            // Portraits between the bars, in one column with them.
            firstSlot(world.partnerHeads())->x = 205;
        }
        EXPECT_TRUE(menus.enterNavigationFromEdge(c.direction)) << c.what;
        EXPECT_EQ(focusedName(menus), c.expected) << c.what;
        EXPECT_EQ(menus.controllerFocusDescriptorId(), c.descriptor) << c.what;
    }
}

TEST(MenuControllerNavigation, WithoutCandidatesTheEdgeEntryAnswersFalse)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    world.partnerHeads()->visible = 0;
    world.bottom()->visible = 0;
    for (const UIFocusDirection direction :
         {UIFocusDirection::Up, UIFocusDirection::Down, UIFocusDirection::Left, UIFocusDirection::Right})
        EXPECT_FALSE(menus.enterNavigationFromEdge(direction));
    EXPECT_EQ(menus.controllerFocusElement(), nullptr);
}

struct WideEdgeCase {
    const char* what;
    UIFocusDirection direction;
    Rect wide;
};

TEST(MenuControllerNavigation, TheEdgeStripBeyondRectanglesAtTheInt32LimitDoesNotWrap)
{
    // Their far edges lie past the 32-bit range: a strip computed in 32 bits
    // would wrap round to the other side and find nothing, or the other slot.
    const WideEdgeCase cases[] = {
        {"reaching past the right limit", UIFocusDirection::Left, {100, 100, kInt32Max, 20}},
        {"reaching past the bottom limit", UIFocusDirection::Up, {300, 50, 20, kInt32Max}},
    };
    for (const WideEdgeCase& c : cases) {
        MenuWorld world;
        MenuController& menus = world.controller();
        world.partnerHeads()->visible = 0;
        const auto wide = world.bottom()->addSlot(c.wide);
        EXPECT_TRUE(menus.enterNavigationFromEdge(c.direction)) << c.what;
        EXPECT_EQ(focusedName(menus), wide->name) << c.what;
    }
}

// ---- Moving across windows ----

TEST(MenuControllerNavigation, AMoveStartsFromTheFocusedElementElseFromTheWindow)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    world.partnerHeads()->visible = 0;
    world.bottom()->visible = 0;
    world.state()->visible = 1;
    world.goods()->visible = 1;
    const auto stateLow = world.state()->addSlot({40, 280, 40, 40});
    const auto goodsHigh = firstSlot(world.goods());  // {400, 80, 40, 40}
    const auto goodsLow = world.goods()->addSlot({400, 250, 40, 40});

    // From the state window's upper slot the goods window's upper slot is nearest.
    ASSERT_TRUE(menus.focusMenuElement(menus.stateMenu, firstSlot(world.state())));
    EXPECT_TRUE(menus.moveFocusAcrossWindows(menus.stateMenu, UIFocusDirection::Right));
    EXPECT_EQ(focusedName(menus), goodsHigh->name);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kGoodsMenuId);

    // From its lower slot, the lower one.
    ASSERT_TRUE(menus.focusMenuElement(menus.stateMenu, stateLow));
    EXPECT_TRUE(menus.moveFocusAcrossWindows(menus.stateMenu, UIFocusDirection::Right));
    EXPECT_EQ(focusedName(menus), goodsLow->name);

    // A window without a focused element moves from its own rectangle
    // (centre y 210): the lower goods slot (centre 270) is nearer than the
    // upper one (centre 100).
    ASSERT_TRUE(menus.focusMenuElement(menus.stateMenu, firstSlot(world.state())));
    world.state()->leaveControllerFocus();
    EXPECT_TRUE(menus.moveFocusAcrossWindows(menus.stateMenu, UIFocusDirection::Right));
    EXPECT_EQ(focusedName(menus), goodsLow->name);

    // Nothing further right; a window without size has no origin.
    EXPECT_FALSE(menus.moveFocusAcrossWindows(menus.goodsMenu, UIFocusDirection::Right));
    EXPECT_FALSE(menus.moveFocusAcrossWindows(std::shared_ptr<Element>(menus.npcInfoPanel), UIFocusDirection::Left));
    EXPECT_FALSE(menus.moveFocusAcrossWindows(nullptr, UIFocusDirection::Left));
    EXPECT_EQ(focusedName(menus), goodsLow->name);
}

TEST(MenuControllerNavigation, OfEqualScoresTheEarlierCandidateWinsAndItsDescriptorOpens)
{
    struct Case {
        const char* what;
        int goodsY;
        int memoY;
    };
    // The two slots lie mirrored about the origin's centre line (y 210).
    const Case cases[] = {{"goods above", 150, 230}, {"goods below", 230, 150}};
    for (const Case& c : cases) {
        MenuWorld world;
        MenuController& menus = world.controller();
        world.partnerHeads()->visible = 0;
        world.bottom()->visible = 0;
        world.state()->visible = 1;
        world.goods()->visible = 1;
        world.memo()->visible = 1;
        const auto origin = world.state()->addSlot({40, 190, 40, 40});
        const auto goods = world.goods()->addSlot({400, c.goodsY, 40, 40});
        world.memo()->addSlot({400, c.memoY, 40, 40});
        ASSERT_TRUE(menus.focusMenuElement(menus.stateMenu, origin));
        ASSERT_FALSE(TestSupport::isToolbarPressed(menus.bottomMenu.get(), "goodsBtn"));

        EXPECT_TRUE(menus.moveFocusAcrossWindows(menus.stateMenu, UIFocusDirection::Right)) << c.what;
        EXPECT_EQ(focusedName(menus), goods->name) << c.what;
        EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu) << c.what;
        EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kGoodsMenuId) << c.what;
        EXPECT_TRUE(TestSupport::isToolbarPressed(menus.bottomMenu.get(), "goodsBtn")) << c.what;
        EXPECT_FALSE(world.state()->hasControllerFocus()) << c.what;
    }
}

TEST(MenuControllerNavigation, NoMoveDuringAPickUpOrUnderAModalMenu)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    world.state()->visible = 1;
    startGoodsPickUp(world);
    EXPECT_FALSE(menus.moveFocusAcrossWindows(menus.goodsMenu, UIFocusDirection::Left));
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);

    menus.slotTransfer()->cancelPickUp();
    menus.dialog->visible = 1;
    EXPECT_FALSE(menus.moveFocusAcrossWindows(menus.goodsMenu, UIFocusDirection::Left));
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);

    menus.dialog->visible = 0;
    EXPECT_TRUE(menus.moveFocusAcrossWindows(menus.goodsMenu, UIFocusDirection::Left));
    EXPECT_EQ(menus.controllerFocusElement(), menus.stateMenu);
}

// ---- Windows asking for the focus ----

TEST(MenuControllerNavigation, AWindowGetsTheFocusOnlyOnItsOwnCandidates)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    world.goods()->visible = 1;
    world.state()->visible = 1;
    const auto goodsSlot = world.goods()->addSlot({400, 250, 40, 40});

    EXPECT_FALSE(menus.focusMenuElement(nullptr, goodsSlot));
    EXPECT_FALSE(menus.focusMenuElement(menus.goodsMenu, nullptr));
    EXPECT_FALSE(menus.focusMenuElement(menus.stateMenu, goodsSlot)) << "not the state window's";
    EXPECT_EQ(menus.controllerFocusElement(), nullptr);

    EXPECT_TRUE(menus.focusMenuElement(menus.goodsMenu, goodsSlot));
    EXPECT_EQ(focusedName(menus), goodsSlot->name);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kGoodsMenuId);

    // Under a modal menu only the partner equipment window may ask.
    world.partnerEquip()->visible = 1;
    EXPECT_FALSE(menus.focusMenuElement(menus.stateMenu, firstSlot(world.state())));
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);
    EXPECT_TRUE(menus.focusMenuElement(menus.partnerEquipMenu, firstSlot(world.partnerEquip())));
    EXPECT_EQ(menus.controllerFocusElement(), menus.partnerEquipMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kPartnerEquipId);

    // An element that cannot take the focus is no candidate.
    world.partnerEquip()->visible = 0;
    goodsSlot->enabled = 0;
    EXPECT_FALSE(menus.focusMenuElement(menus.goodsMenu, goodsSlot));
    EXPECT_EQ(menus.controllerFocusElement(), menus.partnerEquipMenu);
}

}  // namespace MenuNavigationTest

namespace MenuNavigationTest {

MenuWorld::Options routedTopButtonsWorld()
{
    return {.configure = [](Global& global) { global.topButtonsLayout = true; }};
}

TEST(MenuControllerNavigation, PadDirectionsWalkTheWindowsAndAPressTakesTheFocusSilently)
{
    MenuWorld world(routedTopButtonsWorld());
    MenuController& menus = world.controller();
    world.connectPad();
    firstSlot(world.partnerHeads())->x = 205;  // one column: top bar, portraits, bottom bar
    const auto top = firstSlot(world.top());
    const auto heads = firstSlot(world.partnerHeads());
    const auto bottom = firstSlot(world.bottom());
    const int pressX = heads->x + heads->w / 2;
    const int pressY = heads->y + heads->h / 2;

    const auto press = [&world](bool down) {
        return [&world, down] { world.pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_DOWN, down); };
    };
    std::vector<std::string> focused;
    std::vector<bool> highlighted;
    bool bottomKeptFrame = true;
    std::int32_t descriptor = -1;
    const auto note = [&menus, &focused, &highlighted](const std::shared_ptr<Item>& slot) {
        return [&menus, &focused, &highlighted, slot] {
            focused.push_back(focusedName(menus));
            highlighted.push_back(slot->focusHighlight == 1 && isFocusFrameColour(focusFramePixel(*slot)));
        };
    };
    world.runFrames({
        {press(true), note(top)},
        {press(false), {}},
        {press(true), note(heads)},
        {press(false), {}},
        {press(true), note(bottom)},
        {press(false), {}},
        // The mouse presses the portraits: the focus goes there without its frame.
        {[pressX, pressY] {
             TestSupport::restMouseAt(pressX, pressY);
             TestSupport::pushMouseButton(true, pressX, pressY);
         },
         [&, noteHeads = note(heads)] {
             noteHeads();
             bottomKeptFrame = bottom->focusHighlight != 0 || isFocusFrameColour(focusFramePixel(*bottom));
             descriptor = menus.controllerFocusDescriptorId();
         }},
        {[pressX, pressY] { TestSupport::pushMouseButton(false, pressX, pressY); }, {}},
    });
    EXPECT_EQ(focused, (std::vector<std::string>{"top-slot0", "partnerHeads-slot0", "bottom-slot0",
                                                 "partnerHeads-slot0"}));
    EXPECT_EQ(highlighted, (std::vector<bool>{true, true, true, false}));
    EXPECT_FALSE(bottomKeptFrame) << "the bar gave the focus up";
    EXPECT_EQ(descriptor, MenuController::kPartnerHeadsId);
}

// Presses of real mouse buttons and fingers; each entry is one frame.
struct PointerStep {
    std::function<void()> input;
    const char* expectedWindow;  // the focused window's log name after the frame
};

TEST(MenuControllerNavigation, PressesOfTheMouseAndFingersMoveTheFocusToThePressedWindow)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    world.state()->visible = 1;
    const auto stateSlot = firstSlot(world.state());
    const auto goodsSlot = firstSlot(world.goods());
    // A picture inside the goods slot: a right press hits it, not the slot.
    auto picture = std::make_shared<Element>();
    picture->x = goodsSlot->x + 10;
    picture->y = goodsSlot->y + 10;
    picture->w = 20;
    picture->h = 20;
    goodsSlot->addChild(picture);
    const auto centre = [](const Element& element) {
        return std::pair{element.x + element.w / 2, element.y + element.h / 2};
    };
    const auto [stateX, stateY] = centre(*stateSlot);
    const auto [pictureX, pictureY] = centre(*picture);
    const auto [windowX, windowY] = std::pair{world.goods()->x + 200, world.goods()->y + 250};
    // The goods slot beside its picture: a press there presses the slot.
    const auto [slotCornerX, slotCornerY] = std::pair{goodsSlot->x + 4, goodsSlot->y + 4};
    const auto finger = [](Uint32 type, SDL_FingerID id, int x, int y) {
        TestSupport::pushFinger(type, id, static_cast<float>(x) / MenuWorld::kScreenWidth,
                                static_cast<float>(y) / MenuWorld::kScreenHeight);
    };
    constexpr SDL_FingerID kNoFinger = static_cast<SDL_FingerID>(-2);

    const std::vector<PointerStep> steps = {
        {[=] {
             TestSupport::restMouseAt(stateX, stateY);
             TestSupport::pushMouseButton(true, stateX, stateY);
         },
         "state"},
        {[=] { TestSupport::pushMouseButton(false, stateX, stateY); }, "state"},
        // The right button on the picture: its slot is an ancestor of it.
        {[=] {
             TestSupport::restMouseAt(pictureX, pictureY);
             TestSupport::pushMouseButton(true, pictureX, pictureY, SDL_BUTTON_RIGHT);
         },
         "goods"},
        {[=] { TestSupport::pushMouseButton(false, pictureX, pictureY, SDL_BUTTON_RIGHT); }, "goods"},
        // Finger -2 is "no pointer", which every unpressed element carries:
        // it must not take the focus to the first of them (the state slot).
        {[=] { finger(SDL_EVENT_FINGER_DOWN, kNoFinger, stateX, stateY); }, "goods"},
        {[=] { finger(SDL_EVENT_FINGER_UP, kNoFinger, stateX, stateY); }, "goods"},
        {[=] { finger(SDL_EVENT_FINGER_DOWN, 5, stateX, stateY); }, "state"},
        {[=] { finger(SDL_EVENT_FINGER_UP, 5, stateX, stateY); }, "state"},
        // The left button on the goods window's empty part presses no slot.
        {[=] {
             TestSupport::restMouseAt(windowX, windowY);
             TestSupport::pushMouseButton(true, windowX, windowY);
         },
         "state"},
        {[=] { TestSupport::pushMouseButton(false, windowX, windowY); }, "state"},
        {[=] { finger(SDL_EVENT_FINGER_DOWN, 6, slotCornerX, slotCornerY); }, "goods"},
        {[=] { finger(SDL_EVENT_FINGER_UP, 6, slotCornerX, slotCornerY); }, "goods"},
    };
    std::vector<std::string> seen;
    std::vector<MenuWorld::Frame> frames;
    for (const PointerStep& step : steps)
        frames.push_back({step.input, [&menus, &seen] {
                              const std::shared_ptr<Element> focused = menus.controllerFocusElement();
                              seen.push_back(focused == menus.stateMenu   ? "state"
                                             : focused == menus.goodsMenu ? "goods"
                                                                          : "other");
                          }});
    world.runFrames(std::move(frames));
    std::vector<std::string> expected;
    for (const PointerStep& step : steps)
        expected.push_back(step.expectedWindow);
    EXPECT_EQ(seen, expected);
}

TEST(MenuControllerNavigation, UnderTheModalPartnerEquipmentOnlyItsElementsFollowPresses)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    world.partnerEquip()->visible = 1;
    // A goods slot beside the partner equipment window.
    const auto goodsSlot = world.goods()->addSlot({560, 300, 40, 40});
    const auto partnerSlot = firstSlot(world.partnerEquip());
    const int goodsX = goodsSlot->x + 20;
    const int goodsY = goodsSlot->y + 20;
    const int partnerX = partnerSlot->x + 20;
    const int partnerY = partnerSlot->y + 20;
    // The windows go with the loop's end: the record is read in the frames.
    std::vector<std::string> seen;
    const auto note = [&menus, &seen] {
        const std::shared_ptr<Element> focused = menus.controllerFocusElement();
        seen.push_back(focused == menus.goodsMenu          ? "goods"
                       : focused == menus.partnerEquipMenu ? "partnerEquip:" +
                                                                 std::to_string(menus.controllerFocusDescriptorId())
                                                           : "other");
    };
    world.runFrames({
        {[=] {
             TestSupport::restMouseAt(goodsX, goodsY);
             TestSupport::pushMouseButton(true, goodsX, goodsY);
         },
         [&, note] {
             EXPECT_EQ(goodsSlot->pressId, Element::kMousePointer);
             note();
         }},
        {[=] { TestSupport::pushMouseButton(false, goodsX, goodsY); }, {}},
        {[=] {
             TestSupport::restMouseAt(partnerX, partnerY);
             TestSupport::pushMouseButton(true, partnerX, partnerY);
         },
         note},
        {[=] { TestSupport::pushMouseButton(false, partnerX, partnerY); }, {}},
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"goods", "partnerEquip:5"}));
}

}  // namespace MenuNavigationTest
