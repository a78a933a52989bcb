// The pinned detail view: opened through the menu controller from a click
// on a slot, it runs as the tooltip's own loop, centred, paged by its
// buttons, the keys, the pad and the wheel, until "back" or Cancel; it
// survives a relayout and whatever the frames inside it do to the windows.
#include "ToolTipWorld.h"

#include "SdlInput.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ToolTipTest {
namespace {

using Frame = MenuWorld::Frame;

// Goods of twelve detail lines: three pages of the sample body.
std::shared_ptr<Goods> twelveLineGoods()
{
    // The loop joins L1 to L11 with <enter>, with none before L1, and the intro adds L12. At five
    // lines a page, page 0 holds L1 to L5, page 1 L6 to L10 and page 2 the last two.
    return makeGoods([](Goods& g) {
        for (int n = 1; n < 12; ++n)
            g.effect += (n > 1 ? "<enter>L" : "L") + std::to_string(n);
        g.intro = "L12";
    });
}

// Whole pixels, rounded down: the test slot at x 300 with width 30 has its centre at 315.
int centreX(const Element& element)
{
    return element.x + element.w / 2;
}

int centreY(const Element& element)
{
    return element.y + element.h / 2;
}

// Opening the view blocks: showSlotToolTip runs the view's loop inside the frame that called it
// and returns when the view has closed. A test therefore queues its input and checks as frames
// beforehand, lets the checks store what they see in locals, and compares these after runView.
// Each Frame pairs an input function with a check that sees the result of that input.
class ToolTipViewTest : public ToolTipWindowTest {
protected:
    void SetUp() override
    {
        ToolTipWindowTest::SetUp();
        makeOwnerAndSlot();
    }

    // A window of the test's own with one slot, under the UI root.
    void makeOwnerAndSlot()
    {
        // The slot's centre, 315 by 415, lies below the centred view, which ends at y 336, so the
        // view does not cover it.
        owner = std::make_shared<Element>();
        owner->name = "test window";
        slot = std::make_shared<Element>();
        slot->x = 300;
        slot->y = 400;
        slot->w = 30;
        slot->h = 30;
        owner->addChild(slot);
        world.controller().uiRoot->addChild(owner);
    }

    // Looked up at each call, because some tests have the windows made anew while the view runs
    // and a kept pointer would name the old tooltip.
    std::shared_ptr<ToolTip> tip() { return world.controller().toolTip; }
    // Null if the part is missing or is no FlatTextButton; the tests use the result unchecked, so
    // the name must be one of the sample layout's buttons. Fetch it anew after a relayout, which
    // rebuilds the buttons.
    std::shared_ptr<FlatTextButton> button(const char* name)
    {
        return std::dynamic_pointer_cast<FlatTextButton>(tip()->getComponent(name));
    }

    // A click on a slot opens the view in the first frame; `inside` runs in
    // the view's loop (its first frame takes no input: the view opens in
    // the middle of a frame) and must close it; `after` runs in the frame
    // after the view, back in the game's loop, and `later` in the frames
    // after that. The windows are made anew for the next run.
    void runView(std::vector<Frame> inside, std::function<void()> after = {}, std::vector<Frame> later = {})
    {
        std::vector<Frame> frames;
        frames.push_back({{}, [this] {
                              // The frames queued below are used up inside this call, so the next
                              // line runs only after the view has ended. If the view were still
                              // pinned then, closedInside would stay false; a tooltip that is gone
                              // counts as closed.
                              opened = world.controller().showSlotToolTip(owner, goods, slot, true);
                              closedInside = !tip() || !tip()->isPinned();
                          }});
        frames.push_back({});
        for (Frame& frame : inside)
            frames.push_back(std::move(frame));
        // No input: the view's last frame already gave this frame's.
        frames.push_back({{}, std::move(after)});
        for (Frame& frame : later)
            frames.push_back(std::move(frame));
        // Nothing has run before this line. The frames finish within this call, so their functions
        // may hold references to the caller's locals.
        world.runFrames(std::move(frames));
    }

    // Presses the key without letting it go. A test that goes on using the view after the press
    // has to queue the release itself, as the Return test does.
    static Frame key(SDL_Scancode scancode, std::function<void()> check = {})
    {
        return {[scancode] { TestSupport::pushKey(scancode, true); }, std::move(check)};
    }
    // A left click at the element's centre over two frames.
    void click(std::vector<Frame>& frames, const std::function<std::shared_ptr<Element>()>& target)
    {
        // The target is asked for when the frame runs, not when it is queued: the button gets its
        // place only once the view has opened and centred itself.
        frames.push_back({[target] {
                              const auto element = target();
                              TestSupport::restMouseAt(centreX(*element), centreY(*element));
                              TestSupport::pushMouseButton(true, centreX(*element), centreY(*element));
                          },
                          {}});
        frames.push_back({[target] {
                              const auto element = target();
                              TestSupport::pushMouseButton(false, centreX(*element), centreY(*element));
                          },
                          {}});
    }
    Frame trigger(SDL_GamepadAxis axis, float value, std::function<void()> check = {})
    {
        // Works through world.pad, so the test has to call connectPad before its frames run. The
        // value holds until another frame changes it, which is why a pull is followed by a frame
        // with 0.
        return {[this, axis, value] { world.pad->setTrigger(axis, value); }, std::move(check)};
    }
    Frame padButton(SDL_GamepadButton which, bool down, std::function<void()> check = {})
    {
        return {[this, which, down] { world.pad->setButton(which, down); }, std::move(check)};
    }

    MenuWorld world{realToolTip()};
    std::shared_ptr<Element> owner;
    std::shared_ptr<Element> slot;
    std::shared_ptr<Goods> goods = twelveLineGoods();
    // Both flags are filled by the first frame of runView: whether the show call reported success,
    // and whether the view was over when that call returned.
    bool opened = false;
    bool closedInside = false;
};

TEST_F(ToolTipViewTest, TheViewIsCentredWithBackFocusedAndEndsHidden)
{
    // Each starting value is the opposite of what is expected or an impossible one, so the test
    // fails if the frame that fills them never runs.
    bool pinned = false;
    int x = -1;
    int y = -1;
    std::string focused;
    bool hintShown = true;
    bool previousShown = true;
    bool nextShown = false;
    bool backShown = false;
    std::vector<Frame> inside;
    inside.push_back({{}, [&] {
                          pinned = tip()->isPinned();
                          x = tip()->x;
                          y = tip()->y;
                          focused = tip()->focusScope.focusedName();
                          hintShown = tip()->getComponent("hint")->visible;
                          previousShown = button("previous")->visible;
                          nextShown = button("next")->visible && button("next")->inputEnabled;
                          backShown = button("back")->visible;
                      }});
    inside.push_back(key(SDL_SCANCODE_ESCAPE));
    runView(std::move(inside), [&] {
        EXPECT_FALSE(tip()->visible);
        EXPECT_FALSE(tip()->isPinned());
        EXPECT_EQ(tip()->ownerMenu(), nullptr);
        // Closing gives the tooltip its hover look back: the hint returns and the page buttons go,
        // ready for the next plain show.
        EXPECT_TRUE(tip()->getComponent("hint")->visible);
        EXPECT_FALSE(button("back")->visible);
        EXPECT_FALSE(button("next")->visible);
    });
    EXPECT_TRUE(opened) << "the view ran";
    EXPECT_TRUE(closedInside) << "the call returned only when it was closed";
    EXPECT_TRUE(pinned);
    // This gives x 200 and y 130 - 14 = 116, the same place that the size change test expects
    // after its relayout.
    EXPECT_EQ(x, (640 - 240) / 2);
    EXPECT_EQ(y, (480 - 220) / 2 - 14);
    EXPECT_EQ(focused, "back");
    EXPECT_FALSE(hintShown);
    EXPECT_FALSE(previousShown) << "on the first page";
    EXPECT_TRUE(nextShown);
    EXPECT_TRUE(backShown);
}

TEST_F(ToolTipViewTest, InGamepadModeBackIsHighlighted)
{
    world.connectPad();
    bool highlighted = false;
    int hover = -1;
    std::uint32_t shownLook = 0;
    std::uint32_t plainLook = 0;
    std::vector<Frame> inside;
    // Real pad input is sent before the look is checked, and the button is released in the next
    // frame so that nothing is held while the pictures are drawn.
    inside.push_back(padButton(SDL_GAMEPAD_BUTTON_DPAD_UP, true));
    inside.push_back(padButton(SDL_GAMEPAD_BUTTON_DPAD_UP, false, [&] {
        const auto back = button("back");
        highlighted = back->focusHighlight != 0;
        hover = back->visualState();
        // Just inside the border, clear of the caption.
        const int px = back->x + 3;
        const int py = back->y + 3;
        shownLook = TestSupport::renderAlone(world.engine, tip()).rgb(px, py);
        // Only the highlight differs between the two pictures, so a different pixel must come from
        // it. It is set back afterwards so the view goes on in the state it had.
        back->focusHighlight = 0;
        plainLook = TestSupport::renderAlone(world.engine, tip()).rgb(px, py);
        back->focusHighlight = 1;
    }));
    inside.push_back(padButton(SDL_GAMEPAD_BUTTON_EAST, true));
    bool closed = false;
    runView(std::move(inside), [&] { closed = !tip()->visible; });
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(hover, FlatTextButton::kHover);
    EXPECT_NE(shownLook, plainLook) << std::hex << shownLook;
    EXPECT_TRUE(closed) << "the pad's Cancel closed it";
}

TEST_F(ToolTipViewTest, ThePadsPageButtonsAndTheWheelTurnPages)
{
    world.connectPad();
    std::vector<int> pages;
    const auto note = [&] { pages.push_back(tip()->page); };
    // Worked out inside the frame, since the wheel has to be over the tooltip and its place is
    // known only once the view is open.
    const auto over = [this] { return std::make_pair(centreX(*tip()), centreY(*tip())); };
    std::vector<Frame> inside;
    // Pulled for one page and then let go, so the trigger is back at rest before the wheel takes
    // over.
    inside.push_back(trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f, note));
    inside.push_back(trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f));
    inside.push_back({[&] {
                          const auto [x, y] = over();
                          TestSupport::pushWheel(x, y, -1.0f);  // toward the player
                      },
                      note});
    inside.push_back({[&] {
                          const auto [x, y] = over();
                          // Three steps at once from the last page: the page must stay at 2 and
                          // neither run past the end nor wrap to the start.
                          TestSupport::pushWheel(x, y, -3.0f);
                      },
                      note});
    inside.push_back({[&] {
                          const auto [x, y] = over();
                          TestSupport::pushWheel(x, y, 1.0f);
                      },
                      note});
    inside.push_back(trigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 1.0f, note));
    inside.push_back(trigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0.0f));
    inside.push_back(key(SDL_SCANCODE_ESCAPE));
    runView(std::move(inside));
    // From page 0 the right trigger gives 1, the wheel 2, the three further steps still 2, the
    // wheel back 1 and the left trigger 0.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 2, 1, 0}));
}

TEST_F(ToolTipViewTest, TheWheelOutsideOrDuringADragTurnsNothing)
{
    std::vector<int> pages;
    bool dragging = false;
    const auto note = [&] { pages.push_back(tip()->page); };
    std::vector<Frame> inside;
    // The view spans x 200 to 440 and y 116 to 336, so the point 5, 5 is well outside it.
    inside.push_back({[] { TestSupport::pushWheel(5, 5, -1.0f); }, note});
    // A press on the body and a move: the body is dragged.
    inside.push_back({[&] {
                          const Element& body = *tip()->body;
                          TestSupport::restMouseAt(body.x + 20, body.y + 20);
                          TestSupport::pushMouseButton(true, body.x + 20, body.y + 20);
                      },
                      {}});
    inside.push_back({[&] {
                          const Element& body = *tip()->body;
                          // Moves 20 right and 10 down with the button held, which starts the
                          // drag. The flag read in this frame shows that it really began; without
                          // it the next wheel check would prove nothing.
                          TestSupport::restMouseAt(body.x + 40, body.y + 30);
                          TestSupport::pushMouseMotion(body.x + 40, body.y + 30);
                      },
                      [&] { dragging = Element::dragCapture().exists; }});
    inside.push_back({[&] {
                          const Element& body = *tip()->body;
                          // The wheel is over the body now and a second page exists, so only the
                          // drag can keep the page at 0.
                          TestSupport::pushWheel(body.x + 40, body.y + 30, -1.0f);
                      },
                      note});
    inside.push_back({[&] {
                          const Element& body = *tip()->body;
                          // The button is let go before Escape, so the view does not close in the
                          // middle of a drag.
                          TestSupport::pushMouseButton(false, body.x + 40, body.y + 30);
                      },
                      {}});
    inside.push_back(key(SDL_SCANCODE_ESCAPE));
    runView(std::move(inside));
    EXPECT_TRUE(dragging);
    EXPECT_EQ(pages, (std::vector<int>{0, 0}));
}

TEST_F(ToolTipViewTest, ThePageButtonsWorkByMouseAndByConfirm)
{
    std::vector<int> pages;
    std::string focused;
    const auto note = [&] { pages.push_back(tip()->page); };
    std::vector<Frame> inside;
    // A click takes two frames, press and release, so the page is noted in a frame of its own
    // after them.
    click(inside, [this] { return std::static_pointer_cast<Element>(button("next")); });
    inside.push_back({{}, note});
    click(inside, [this] { return std::static_pointer_cast<Element>(button("next")); });
    inside.push_back({{}, note});
    click(inside, [this] { return std::static_pointer_cast<Element>(button("previous")); });
    inside.push_back({{}, note});
    // Left of "back" lies "next": Return turns the page from there.
    inside.push_back(key(SDL_SCANCODE_LEFT, [&] { focused = tip()->focusScope.focusedName(); }));
    inside.push_back(key(SDL_SCANCODE_RETURN, note));
    // Ends the key press from the frame before, so Return is no longer held when "back" is
    // clicked.
    inside.push_back({[] { TestSupport::pushKey(SDL_SCANCODE_RETURN, false); }, {}});
    click(inside, [this] { return std::static_pointer_cast<Element>(button("back")); });
    runView(std::move(inside), [&] { EXPECT_FALSE(tip()->visible); });
    // Next gives 1 and then 2, previous goes back to 1, and Return on the focused "next" gives 2
    // again.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(focused, "next");
}

TEST_F(ToolTipViewTest, ConfirmOnBackCloses)
{
    std::vector<Frame> inside;
    // The view opens with the focus on "back", so Return closes it without any move first.
    inside.push_back(key(SDL_SCANCODE_RETURN));
    runView(std::move(inside), [&] { EXPECT_FALSE(tip()->visible); });
    EXPECT_TRUE(closedInside);
}

TEST_F(ToolTipViewTest, AfterTheViewTheTooltipStaysHiddenUntilTheNextShow)
{
    std::vector<Frame> inside;
    inside.push_back(key(SDL_SCANCODE_ESCAPE));
    bool hidden = true;
    bool shownAgain = false;
    std::vector<Frame> later;
    // The mouse is put on the slot and left there for twenty frames. The flag is joined with each
    // frame's result, so a tooltip that showed up for a single frame would fail the test.
    later.push_back({[this] { TestSupport::restMouseAt(centreX(*slot), centreY(*slot)); }, {}});
    for (int i = 0; i < 20; ++i)
        later.push_back({{}, [&] { hidden = hidden && !tip()->visible; }});
    // The last argument is false, so this asks for the hover tooltip: it has to be visible but not
    // pinned, and no loop is run.
    later.push_back({{}, [&] {
                         shownAgain = world.controller().showSlotToolTip(owner, goods, slot, false) &&
                                      tip()->visible && !tip()->isPinned();
                     }});
    runView(std::move(inside), [&] { hidden = !tip()->visible; }, std::move(later));
    EXPECT_TRUE(hidden) << "not even over its slot";
    EXPECT_TRUE(shownAgain) << "the next show";
}

TEST_F(ToolTipViewTest, ALogicalSizeChangeKeepsThePageAndTexts)
{
    world.connectPad();
    std::vector<std::string> before;
    std::vector<std::string> afterTexts;
    int page = -1;
    int x = -1;
    int y = -1;
    bool pinned = false;
    bool backFocused = false;
    const auto texts = [this] {
        return std::vector<std::string>{textOf(tip()->nameLabel), textOf(tip()->costLabel),
                                        textOf(tip()->intro1Label), textOf(tip()->intro2Label)};
    };
    // Holding the old button keeps it alive, so the rebuilt one cannot get the same address and
    // the comparison below means what it says.
    const std::shared_ptr<FlatTextButton> oldBack = button("back");
    std::vector<Frame> inside;
    inside.push_back(trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f));
    inside.push_back(trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f, [&] {
        before = texts();
        // Moves the view from 200, 116 to 237, 127, so finding it at 200, 116 later proves that
        // the relayout centred it again.
        tip()->offsetTree(37, 11);  // away from the centre
    }));
    inside.push_back({[] { TestSupport::pushSafeAreaChange(); }, [&] {
                          afterTexts = texts();
                          page = tip()->page;
                          x = tip()->x;
                          y = tip()->y;
                          pinned = tip()->isPinned();
                          const auto back = button("back");
                          backFocused = tip()->focusScope.focusedElement() == back && back != oldBack &&
                                        back->focusHighlight != 0;
                      }});
    inside.push_back(key(SDL_SCANCODE_ESCAPE));
    runView(std::move(inside));
    // Checked before the first element is read. The name check after it makes sure that the two
    // lists are not equal merely because both hold empty texts.
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[0], "Test herb");
    EXPECT_EQ(afterTexts, before);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 116);
    EXPECT_TRUE(pinned);
    EXPECT_TRUE(backFocused) << "the rebuilt back button focused and highlighted";
}

// A tooltip whose layout has no detail area opens no view.
class ToolTipNoViewTest : public ToolTipPackTest {};

TEST_F(ToolTipNoViewTest, WithoutABodyTheClickShowsTheHoverTooltip)
{
    // The default layout has no body. The menus are made again after the write, because the world
    // built its tooltip before this layout was in the pack.
    ToolTipLayout{}.write(pack);
    world.recreateMenus();
    MenuController& menus = world.controller();
    const auto slot = std::make_shared<Element>();
    menus.uiRoot->addChild(slot);
    // The click asks for the pinned view, but without detail pages the call shows the hover
    // tooltip and returns true at once, so no frames are needed here.
    EXPECT_TRUE(menus.showSlotToolTip(menus.uiRoot, twelveLineGoods(), slot, true));
    EXPECT_TRUE(menus.toolTip->visible);
    EXPECT_FALSE(menus.toolTip->isPinned());
    EXPECT_FALSE(menus.toolTip->openDetailPages()) << "nothing to open";
}

// Each show call is made with a real anchor first, so there is a visible tooltip for the missing
// anchor to hide. The failed call must both return false and hide it, not leave the old content
// standing.
TEST_F(ToolTipViewTest, AShowWithAMissingAnchorHidesAnUnpinnedTooltip)
{
    MenuController& menus = world.controller();
    EXPECT_TRUE(menus.showToolTipAt(owner, makeMagic("Fire", "Hot"), 2, slot));
    EXPECT_TRUE(tip()->visible);
    EXPECT_EQ(textOf(tip()->costLabel), "等级： 2");
    EXPECT_FALSE(menus.showToolTipAt(owner, makeMagic("Fire", "Hot"), 2, nullptr));
    EXPECT_FALSE(tip()->visible);
    EXPECT_TRUE(menus.showSlotToolTip(owner, goods, slot, false));
    EXPECT_FALSE(menus.showSlotToolTip(owner, goods, nullptr, false));
    EXPECT_FALSE(tip()->visible);
}

TEST_F(ToolTipViewTest, WhatTheFramesInsideDoFreesNothingTheViewUses)
{
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"every menu closed", [this] { world.controller().closeAllMenus(); }},
        {"the windows made anew", [this] { world.controller().createMenus(); }},
        {"the owner destroyed",
         [this] {
             // Takes the window off the root and drops the test's own references, while the show
             // call that was given the owner and the slot is still running further up the stack.
             world.controller().uiRoot->removeChild(owner);
             owner.reset();
             slot.reset();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have closed, replaced or destroyed the windows. The new owner is
        // made after the menus, so it goes under the root that is in use now.
        world.recreateMenus();
        makeOwnerAndSlot();
        // A weak pointer does not keep the tooltip alive, so if the view's own tooltip were freed
        // by the act, the lock would fail and stillPinned would stay false.
        std::weak_ptr<ToolTip> viewed;
        bool stillPinned = false;
        std::vector<Frame> inside;
        inside.push_back({{}, [&] {
                              // Taken before the act, because tip() may name another tooltip once
                              // the windows are made anew.
                              viewed = tip();
                              c.act();
                              stillPinned = viewed.lock() && viewed.lock()->isPinned();
                          }});
        // Lets the view's loop run a further frame after the act, before Escape ends it.
        inside.push_back({});
        inside.push_back(key(SDL_SCANCODE_ESCAPE));
        runView(std::move(inside));
        EXPECT_TRUE(opened);
        EXPECT_TRUE(stillPinned);
        EXPECT_TRUE(closedInside);
    }
}

}  // namespace
}  // namespace ToolTipTest
