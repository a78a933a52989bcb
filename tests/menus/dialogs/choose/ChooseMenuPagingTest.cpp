// Pages of a long question: the wheel, the page buttons and their captions,
// the shoulder buttons and triggers, and the option buttons made per page.
#include "ChooseMenuWorld.h"

#include <gtest/gtest.h>

namespace ChooseMenuPagingTest {

using ChooseMenuTest::AskOutcome;
using ChooseMenuTest::ChooseWorld;
using ChooseMenuTest::Frame;

// Uses the same message and option texts as optionCountForPages, so a count measured there gives
// the same number of pages when it is opened here.
ChooseMenuRequest listQuestion(int count)
{
    ChooseMenuRequest request;
    request.message = "Which one?";
    request.options = ChooseWorld::numberedOptions(count);
    return request;
}

TEST(ChooseMenuPaging, TheWheelStaysWithinThePages)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    // Found by opening questions with more and more options until the menu reports two pages, so
    // the test does not depend on how many options fit on one page. The result is 0 when no count
    // fits, which the assertion below catches.
    const int count = chooser.optionCountForPages(2);
    ASSERT_GT(count, 0);
    // Both helpers return closures that copy their number, because the frames run after these
    // calls have returned. 320, 240 is the middle of the 640 x 480 screen.
    const auto wheel = [](float sdlSteps) { return [sdlSteps] { ChooseMenuTest::pushWheel(320, 240, sdlSteps); }; };
    const auto onPage = [&menu](int page) { return [&menu, page] { EXPECT_EQ(menu.page(), page); }; };
    // SDL counts a turn away from the user as positive.
    const AskOutcome outcome = chooser.ask(
        [count](ChooseMenu& asked) { asked.runChoiceList("Which one?", ChooseWorld::numberedOptions(count), {}); },
        {{.input = wheel(1.0f), .check = onPage(0)},
         {.input = wheel(-1.0f), .check = onPage(1)},
         {.input = wheel(-3.0f), .check = onPage(1)},
         {.input = wheel(2.0f), .check = onPage(0)}});
    // The pages go 0, 1, 1, 0: three steps down on the last page change nothing, and neither does
    // one step up on the first. The question must still be open, since a frame that answers skips
    // its check.
    EXPECT_TRUE(outcome.endedOpen);
}

TEST(ChooseMenuPaging, PageButtonsShowThePageAndWorkWhereThereIsAPageToGoTo)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    const int count = chooser.optionCountForPages(3);
    ASSERT_GT(count, 0);
    ASSERT_TRUE(menu.open(listQuestion(count)));
    ASSERT_TRUE(menu.previousPageButton && menu.nextPageButton);
    EXPECT_EQ(menu.previousPageButton->caption.text, "上一页 1/3");
    EXPECT_FALSE(menu.previousPageButton->inputEnabled);
    EXPECT_TRUE(menu.nextPageButton->inputEnabled);
    EXPECT_TRUE(menu.previousPageButton->visible);

    menu.changePage(1);
    EXPECT_EQ(menu.previousPageButton->caption.text, "上一页 2/3");
    EXPECT_EQ(menu.nextPageButton->caption.text, "下一页 2/3");
    EXPECT_TRUE(menu.previousPageButton->inputEnabled);
    EXPECT_TRUE(menu.nextPageButton->inputEnabled);

    // Asks for more than there is: the page stops at 2, the last of three counted from 0.
    menu.changePage(5);
    EXPECT_EQ(menu.page(), 2);
    EXPECT_TRUE(menu.previousPageButton->inputEnabled);
    EXPECT_FALSE(menu.nextPageButton->inputEnabled);
    // A tag is the option's index in the whole question, not its place on the page, so the last
    // button carries count - 1.
    EXPECT_EQ(menu.optionButtons.back()->tag, count - 1);

    // A short question has no page buttons.
    ASSERT_TRUE(menu.open(listQuestion(2)));
    EXPECT_FALSE(menu.previousPageButton->visible);
    EXPECT_FALSE(menu.nextPageButton->visible);
}

TEST(ChooseMenuPaging, TheNextPageButtonTurnsThePageWhenClicked)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    const int count = chooser.optionCountForPages(2);
    const auto next = [&menu]() -> const Element* { return menu.nextPageButton.get(); };
    std::vector<Frame> frames = ChooseWorld::clickFrames(next);
    frames.push_back({.check = [&menu] { EXPECT_EQ(menu.page(), 1); }});
    chooser.ask([count](ChooseMenu& asked) {
        asked.runChoiceList("Which one?", ChooseWorld::numberedOptions(count), {});
    }, frames);
    // -1 means no option was chosen: the click turned the page without answering, and the driver
    // ended the loop.
    EXPECT_EQ(menu.selectedIndex(), -1);
}

TEST(ChooseMenuPaging, ShouldersAndTriggersTurnPagesWhileAnOptionHasTheFocus)
{
    ChooseWorld chooser;
    chooser.world.connectPad();
    ChooseMenu& menu = chooser.menu();
    const int count = chooser.optionCountForPages(3);
    auto& pad = chooser.world.pad;
    const auto button = [&pad](SDL_GamepadButton which, bool down) {
        return [&pad, which, down] { pad->setButton(which, down); };
    };
    const auto trigger = [&pad](SDL_GamepadAxis which, float value) {
        return [&pad, which, value] { pad->setTrigger(which, value); };
    };
    // rfind with start 0 looks for the prefix at the very beginning of the name, so it returns 0
    // for a name starting with "choice-" and npos otherwise.
    const auto onOptionPage = [&menu](int page) {
        return [&menu, page] {
            EXPECT_EQ(menu.page(), page);
            EXPECT_EQ(menu.focusScope.focusedName().rfind("choice-", 0), 0u) << menu.focusScope.focusedName();
        };
    };
    // The pages go 0, 1, 2, 1, 0, with shoulder and trigger taking turns in both directions. The
    // empty frame between press and release gives the press time to arrive.
    chooser.ask(
        [count](ChooseMenu& asked) { asked.runChoiceList("Which one?", ChooseWorld::numberedOptions(count), {}); },
        // A pad press reaches the menu within a frame or two; each is read
        // back once the button is up again.
        {{.check = onOptionPage(0)},
         {.input = button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true)},
         {},
         {.input = button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, false), .check = onOptionPage(1)},
         {.input = trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f)},
         {},
         {.input = trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f), .check = onOptionPage(2)},
         {.input = trigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 1.0f)},
         {},
         {.input = trigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0.0f), .check = onOptionPage(1)},
         {.input = button(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, true)},
         {},
         {.input = button(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, false), .check = onOptionPage(0)}});
    EXPECT_EQ(menu.selectedIndex(), -1);
}

TEST(ChooseMenuPaging, ButtonsPastTheFirstTwoAreMadeAnewByEveryUpdate)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    ASSERT_TRUE(menu.open(listQuestion(5)));
    ASSERT_EQ(menu.optionButtons.size(), 5u);
    EXPECT_EQ(menu.optionButtons[0], menu.selectA);
    EXPECT_EQ(menu.optionButtons[1], menu.selectB);
    // Weak pointers watch the buttons without keeping them alive. Comparing addresses would prove
    // less, since a new button may get the address of a freed one.
    std::vector<std::weak_ptr<ChooseTextButton>> made;
    for (std::size_t i = 2; i < menu.optionButtons.size(); ++i)
        made.emplace_back(menu.optionButtons[i]);

    menu.refresh();
    for (const auto& button : made)
        EXPECT_TRUE(button.expired());
    ASSERT_EQ(menu.optionButtons.size(), 5u);
    EXPECT_EQ(menu.optionButtons[0], menu.selectA);
    EXPECT_EQ(menu.optionButtons[4]->tag, 4);
    EXPECT_EQ(menu.optionButtons[4]->parent, &menu);
}

}  // namespace ChooseMenuPagingTest
