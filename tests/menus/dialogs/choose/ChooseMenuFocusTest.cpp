// The choice menu's controller focus entries, their links, and the
// highlighted look a keyboard user sees.
#include "ChooseMenuWorld.h"

#include <gtest/gtest.h>

namespace ChooseMenuFocusTest {

using ChooseMenuTest::ChooseWorld;
using ChooseMenuTest::Frame;
using Names = std::vector<std::string>;

// Sets no visibility flags, so every option is shown and the entries run from "choice-0" to
// "choice-" followed by count - 1. The limit is the number of picks that confirm waits for.
ChooseMenuRequest multiSelectQuestion(int count, std::int32_t columns, std::int32_t limit)
{
    ChooseMenuRequest request;
    request.message = "Pick";
    request.options = ChooseWorld::numberedOptions(count);
    request.multiSelect = true;
    request.columns = columns;
    request.limit = limit;
    return request;
}

TEST(ChooseMenuFocus, ASinglePageQuestionHasOnlyItsOptionsWithTheFirstFocused)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    ChooseMenuRequest request;
    request.message = "Which one?";
    request.options = {"a", "", "c", "d"};
    ASSERT_TRUE(menu.open(request));
    // The names carry the option index and not the position, so the empty option leaves a gap in
    // them. With one page and a single choice there are no page or action entries.
    EXPECT_EQ(chooser.entryNames(), (Names{"choice-0", "choice-2", "choice-3"}));
    EXPECT_EQ(menu.focusScope.focusedName(), "choice-0");

    // Confirm on an entry answers with its option.
    menu.focusScope.focusByName("choice-2");
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(menu.selectedIndex(), 2);
    EXPECT_FALSE(menu.isOpen());
    // Closing the question also takes its entries away, so no later action can reach a button of a
    // question that is over.
    EXPECT_TRUE(menu.focusScope.entries().empty());
}

TEST(ChooseMenuFocus, DownFromTheLastOptionRowReachesTheActionRow)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    // Five options in two columns make the rows {0, 1}, {2, 3} and {4}, so choice-4 stands alone
    // in the last row.
    ASSERT_TRUE(menu.open(multiSelectQuestion(5, 2, 2)));
    ASSERT_EQ(menu.pageCount(), 1);
    // Nothing picked: no action entries, so Down has nowhere to go.
    ASSERT_TRUE(menu.focusScope.focusByName("choice-4"));
    menu.onHandleUIAction(UIAction::Down);
    EXPECT_EQ(menu.focusScope.focusedName(), "choice-4");

    // One pick of two brings in "clear" but not yet "confirm", so Down now has exactly one entry
    // to go to.
    menu.selectOption(0);
    ASSERT_TRUE(menu.focusScope.focusByName("choice-4"));
    menu.onHandleUIAction(UIAction::Down);
    EXPECT_EQ(menu.focusScope.focusedName(), "clear");
    menu.onHandleUIAction(UIAction::Up);
    EXPECT_EQ(menu.focusScope.focusedName(), "choice-4");

    // Both rows of options lead down the same way, by the nearest column.
    menu.selectOption(1);
    ASSERT_TRUE(menu.focusScope.focusByName("choice-2"));
    menu.onHandleUIAction(UIAction::Down);
    EXPECT_EQ(menu.focusScope.focusedName(), "choice-4");
    menu.onHandleUIAction(UIAction::Down);
    EXPECT_EQ(menu.focusScope.focusedName(), "clear");
    menu.onHandleUIAction(UIAction::Right);
    // The second pick has met the limit of 2, which makes "confirm" an entry to the right of
    // "clear".
    EXPECT_EQ(menu.focusScope.focusedName(), "confirm");
}

TEST(ChooseMenuFocus, WithPagesDownFromTheLastOptionRowReachesThePageRow)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    // Enough options for at least two pages in the sample pack; the next line stops the test if
    // its layout ever holds them all on one.
    ASSERT_TRUE(menu.open(multiSelectQuestion(60, 2, 2)));
    ASSERT_GE(menu.pageCount(), 2);
    // A pick is needed for "clear" to be an entry. Without it there would be no action row below
    // the page row for the second Down to reach.
    menu.selectOption(0);
    const Names names = chooser.entryNames();
    // Page 0: the previous-page button cannot be used, so it is no entry.
    EXPECT_EQ(std::count(names.begin(), names.end(), "previous-page"), 0);
    ASSERT_EQ(std::count(names.begin(), names.end(), "next-page"), 1);
    // How many options fit on a page depends on the layout, so the name is built from the last
    // button that is really there.
    const std::string lastOption = "choice-" + std::to_string(menu.optionButtons.back()->tag);
    ASSERT_TRUE(menu.focusScope.focusByName(lastOption));
    menu.onHandleUIAction(UIAction::Down);
    EXPECT_EQ(menu.focusScope.focusedName(), "next-page");
    menu.onHandleUIAction(UIAction::Down);
    EXPECT_EQ(menu.focusScope.focusedName(), "clear");

    // Confirm on the page entry turns the page and keeps the focus there.
    ASSERT_TRUE(menu.focusScope.focusByName("next-page"));
    menu.onHandleUIAction(UIAction::Confirm);
    EXPECT_EQ(menu.page(), 1);
    // With a third page to come, the next-page button can still be used and keeps the focus. With
    // only two pages, page 1 is the last, the entry disappears and the focus goes to the first
    // option shown.
    EXPECT_EQ(menu.focusScope.focusedName(), menu.pageCount() > 2 ? "next-page" : "choice-" +
                                                  std::to_string(menu.optionButtons.front()->tag));
}

TEST(ChooseMenuFocus, AnOptionKeepsTheFocusAcrossPicks)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    // The limit of 3 keeps the question open and unconfirmed after one pick.
    ASSERT_TRUE(menu.open(multiSelectQuestion(6, 2, 3)));
    ASSERT_TRUE(menu.focusScope.focusByName("choice-3"));
    // Held weakly so that the test itself does not keep the old button alive; otherwise it could
    // not be seen to have been destroyed.
    const std::weak_ptr<Element> before = menu.focusScope.focusedElement();
    menu.onHandleUIAction(UIAction::Confirm);
    EXPECT_EQ(menu.selectedIndices(), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(menu.focusScope.focusedName(), "choice-3");
    // A made-anew button stands in the old one's place.
    EXPECT_TRUE(before.expired());
    // The name alone would not show this: the focus has to point at the new button object, not
    // merely carry the same name.
    EXPECT_EQ(menu.focusScope.focusedElement(), menu.optionButtons[3]);
}

TEST(ChooseMenuFocus, CancelIsTakenAndChangesNothing)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    ChooseMenuRequest request;
    // No message is set, and the question still opens.
    request.options = {"a", "b"};
    ASSERT_TRUE(menu.open(request));
    // Returns true although nothing changes, because the menu takes the action itself. Secondary,
    // further down, gives false: the menu does not handle it.
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::Cancel));
    EXPECT_TRUE(menu.isOpen());
    EXPECT_EQ(menu.selectedIndex(), -1);
    EXPECT_FALSE(menu.onHandleUIAction(UIAction::Secondary));
}

TEST(ChooseMenuFocus, AKeyboardUserKeepsTheHighlightedLookAfterAPageTurn)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    // Three pages, so that page 1 is not the last one. Its next-page button then stays usable and
    // can keep the focus after the turn.
    const int count = chooser.optionCountForPages(3);
    ASSERT_GT(count, 0);
    bool turned = false;
    // Down until the next-page entry has the focus, then Return once.
    const auto step = [&] {
        // Once the page has turned, the remaining frames press nothing. Another Return would turn
        // on to page 2 and spoil the checks that follow.
        if (turned)
            return;
        if (menu.focusScope.focusedName() == "next-page") {
            ChooseMenuTest::pushKey(SDL_SCANCODE_RETURN, true);
            turned = true;
        } else {
            ChooseMenuTest::pushKey(SDL_SCANCODE_DOWN, true);
        }
    };
    std::vector<Frame> frames{{.input = [] { ChooseMenuTest::pushKey(SDL_SCANCODE_DOWN, true); },
                               .check = [&] {
                                   // A keyboard user sees the focused option in the highlighted look.
                                   EXPECT_TRUE(menu.keyboardHighlight());
                                   ASSERT_EQ(menu.focusScope.focusedName(), "choice-1");
                                   const ChooseTextButton& focused = *menu.optionButtons[1];
                                   EXPECT_TRUE(focused.isFocused());
                                   EXPECT_TRUE(ChooseWorld::showsColour(ChooseWorld::rectOf(focused),
                                                                        SampleGen::kSampleChooseHoverText));
                                   // A button without the focus, to show that the highlight colour
                                   // belongs to the focused one alone.
                                   EXPECT_FALSE(ChooseWorld::showsColour(ChooseWorld::rectOf(*menu.optionButtons[2]),
                                                                         SampleGen::kSampleChooseHoverText));
                               }}};
    // An upper bound on the presses needed to walk down the options to the page row. The frame
    // after these fails first if they were too few.
    for (int i = 0; i < 40; ++i)
        frames.push_back({.input = step});
    frames.push_back({.check = [&] {
        ASSERT_TRUE(turned);
        EXPECT_EQ(menu.page(), 1);
        EXPECT_EQ(menu.focusScope.focusedName(), "next-page");
        EXPECT_TRUE(menu.keyboardHighlight());
        EXPECT_TRUE(menu.nextPageButton->isFocused());
        EXPECT_TRUE(ChooseWorld::showsColour(ChooseWorld::rectOf(*menu.nextPageButton),
                                             SampleGen::kSampleChooseHoverText));
    }});
    // A pointer takes the look away.
    frames.push_back({.input = [] { ChooseMenuTest::pushWheel(320, 240, 1.0f); },
                      .check = [&] {
                          // The wheel counts as pointer input. It ends the keyboard highlight, and
                          // the button is no longer drawn as focused.
                          EXPECT_FALSE(menu.keyboardHighlight());
                          EXPECT_FALSE(menu.nextPageButton->isFocused());
                      }});
    chooser.ask(
        [count](ChooseMenu& asked) { asked.runChoiceList("Which one?", ChooseWorld::numberedOptions(count), {}); },
        frames);
    // Return was pressed on the page entry, so it turned the page and did not answer the question.
    EXPECT_EQ(menu.selectedIndex(), -1);
}

}  // namespace ChooseMenuFocusTest
