/*
 * Drives one ChoiceSelection at a time through the life of a question and reads its picks back at
 * each stage. Reset sets the limit and starts over, toggles add or remove picks, and a successful
 * confirm freezes them until the next reset. Picks are compared as vectors, so their order is
 * checked along with their content.
 */
#include "menus/dialogs/choose/ChoiceSelection.h"

#include <gtest/gtest.h>

#include <vector>

namespace ChoiceSelectionTest {

using Picks = std::vector<std::int32_t>;

TEST(ChoiceSelection, ALimitOfZeroOrLessIsASingleAnswerQuestion)
{
    ChoiceSelection selection;
    // A negative limit is stored as 0, which leaves no place for the toggle below to fill.
    selection.reset(-5);
    EXPECT_EQ(selection.limit(), 0);
    EXPECT_FALSE(selection.canOpen(3));
    selection.toggle(1);
    EXPECT_TRUE(selection.selected().empty());
    EXPECT_FALSE(selection.isComplete());
    EXPECT_FALSE(selection.tryConfirm());
}

TEST(ChoiceSelection, OpensOnlyWithEnoughVisibleOptions)
{
    struct Case {
        std::int32_t limit;
        std::int32_t visible;
        bool opens;
    };
    // Opening needs a limit above zero and at least that many visible options: 3 of 3 opens, 4 of
    // 3 does not.
    for (const Case& c : {Case{2, 3, true}, Case{3, 3, true}, Case{4, 3, false}, Case{1, 0, false},
                          Case{0, 5, false}}) {
        ChoiceSelection selection;
        selection.reset(c.limit);
        EXPECT_EQ(selection.canOpen(c.visible), c.opens) << c.limit << " of " << c.visible;
    }
}

TEST(ChoiceSelection, PicksUpToTheLimitInPickingOrder)
{
    ChoiceSelection selection;
    selection.reset(2);
    selection.toggle(4);
    selection.toggle(1);
    selection.toggle(0);  // a third pick: no place left
    selection.toggle(-1);
    EXPECT_EQ(selection.selected(), (Picks{4, 1}));
    EXPECT_TRUE(selection.isComplete());

    // Un-picking frees a place and keeps the others' order.
    selection.toggle(4);
    EXPECT_EQ(selection.selected(), (Picks{1}));
    EXPECT_FALSE(selection.isComplete());
    // Only one of the two places is filled, so confirming fails and the picks stay open to change.
    EXPECT_FALSE(selection.tryConfirm());
    selection.toggle(3);
    EXPECT_EQ(selection.selected(), (Picks{1, 3}));

    ASSERT_TRUE(selection.tryConfirm());
    EXPECT_TRUE(selection.isConfirmed());
    // Confirmed picks are final.
    selection.toggle(1);
    selection.toggle(2);
    EXPECT_EQ(selection.selected(), (Picks{1, 3}));

    selection.reset(1);
    EXPECT_FALSE(selection.isConfirmed());
    EXPECT_TRUE(selection.selected().empty());
}

TEST(ChoiceSelection, ClearEmptiesThePicks)
{
    ChoiceSelection selection;
    selection.reset(3);
    selection.toggle(2);
    selection.toggle(0);
    EXPECT_TRUE(selection.contains(0));
    selection.clear();
    EXPECT_FALSE(selection.contains(0));
    EXPECT_TRUE(selection.selected().empty());
    // Clearing drops the picks but keeps the limit, unlike a reset.
    EXPECT_EQ(selection.limit(), 3);
}

}  // namespace ChoiceSelectionTest
