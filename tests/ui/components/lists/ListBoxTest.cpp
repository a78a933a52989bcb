// ListBox: its rows from the INI file, their layout, selection on press,
// and its limits.
#include "components/buttons/ButtonFixture.h"

#include "ui/components/lists/ListBox.h"
#include "ui/element/ElementFlags.h"

namespace {

using namespace ButtonTest;

// Builds lists from INI text and checks their row geometry, their selection and the bounds on the
// row count. addList puts a four-row list into the shared scene, where the press test drives it
// with runScript steps; the remaining tests make lists directly or call select and read the fields
// afterwards. A row's picture, stateImages[0], serves as evidence of whether the row was rendered
// again.
class ListBoxTest : public ButtonLoopTest {
protected:
    // Four rows of 20 pixels at (100, 100), 200 wide.
    std::shared_ptr<ListBox> addList(const std::string& keys = "")
    {
        // The extra keys are spliced in before [Items], so they belong to [Init] and must end with
        // a newline, or the section header would run into them.
        auto list = make<ListBox>("[Init]\nLeft=100\nTop=100\nWidth=200\nItemHeight=20\nItemCount=4\n" + keys +
                                      "[Items]\n1=One\n2=Two\n3=Three\n4=Four\n",
                                  0, 0, 0, 0);
        scene->addChild(list);
        return list;
    }
};

TEST_F(ListBoxTest, RowsFromTheIniFileAndFittedHeights)
{
    auto list = addList("Height=100\n");
    ASSERT_EQ(list->items.size(), 4u);
    EXPECT_EQ(list->texts, (std::vector<std::string>{"One", "Two", "Three", "Four"}));
    // Row 2 starts at 100 + 2 * 20 = 140. Without FitItems, Height=100 does not stretch the rows
    // to 25.
    EXPECT_EQ(list->items[2]->y, 140);
    EXPECT_EQ(list->children.size(), 4u);
    EXPECT_EQ(list->fontSize, ListBox::kDefaultFontSize);

    // The fitted height is an integer quotient: 100 / 4 = 25, and 99 / 4 = 24 with 3 pixels left
    // over.
    for (const auto& [height, rowHeight] : {std::pair{100, 25}, std::pair{99, 24}}) {
        list = make<ListBox>("[Init]\nTop=10\nHeight=" + std::to_string(height) + "\nItemCount=4\nFitItems=1\n");
        list->positionChanged();
        EXPECT_EQ(list->itemHeight, rowHeight);
        EXPECT_EQ(list->items[3]->y, 10 + 3 * rowHeight);
        EXPECT_EQ(list->items[3]->h, rowHeight);
        EXPECT_EQ(list->texts[3], "");  // no [Items]: empty rows
    }
}

TEST_F(ListBoxTest, ARowIsSelectedOnPressAndTheLaterOfTwoWins)
{
    auto list = addList();
    int selectedWhilePressed = -5;
    IMPImagePtr selectedImage;
    // y 125 is row (125 - 100) / 20 = 1. The callback runs before the release step, which proves
    // that the press alone selects.
    runScript(scene, {{{mouseMove(150, 125), mouseDown(150, 125)}},
                      {{}, 16, [&] {
                           selectedWhilePressed = list->selected;
                           selectedImage = list->items[1]->stateImages[0];
                       }},
                      {{mouseUp(150, 125)}}});
    EXPECT_EQ(selectedWhilePressed, 1);
    // Pressing the selected row again renders nothing new.
    runScript(scene, {{{mouseDown(150, 125)}}, {{mouseUp(150, 125)}}});
    EXPECT_EQ(list->items[1]->stateImages[0], selectedImage);
    EXPECT_EQ(list->selected, 1);

    // Both fingers land in one step, on row 3 (y 165) and row 2 (y 145). Row 3 wins although its
    // event comes first, so row order decides.
    runScript(scene, {{{mouseMove(kRestX, kRestY), fingerDown(1, 150, 165), fingerDown(2, 150, 145)}},
                      {{fingerUp(1, 150, 165), fingerUp(2, 150, 145)}}});
    EXPECT_EQ(list->selected, 3);
}

TEST_F(ListBoxTest, SelectingByCodeAndTheColours)
{
    auto list = addList("Color=1,2,3\n");
    EXPECT_EQ(list->color, 0xFF010203u);
    EXPECT_EQ(list->selColor, 0xFFE6C864u);
    EXPECT_TRUE(list->select(2));
    // Row 1's picture is taken while row 2 is selected, so it is the unselected one to compare
    // with later.
    const IMPImagePtr normal = list->items[1]->stateImages[0];
    EXPECT_FALSE(list->select(-1));
    EXPECT_FALSE(list->select(4));
    EXPECT_EQ(list->selected, 2);
    EXPECT_TRUE(list->select(1));
    EXPECT_NE(list->items[1]->stateImages[0], normal);
    EXPECT_EQ(list->selected, 1);
}

TEST_F(ListBoxTest, RowCountsOutsideTheLimits)
{
    auto list = make<ListBox>("[Init]\nItemCount=0\n");
    EXPECT_TRUE(list->items.empty());
    // With no rows, even index 0 is out of range.
    for (const int index : {-1, 0, 1})
        EXPECT_FALSE(list->select(index));

    testing::internal::CaptureStderr();
    list = make<ListBox>("[Init]\nItemCount=100000\n");
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(list->items.size(), static_cast<std::size_t>(ListBox::kMaxRows));
    EXPECT_EQ(list->children.size(), static_cast<std::size_t>(ListBox::kMaxRows));
    EXPECT_NE(logged.find("ListBox: ItemCount 100000"), std::string::npos) << logged;
}

}  // namespace
