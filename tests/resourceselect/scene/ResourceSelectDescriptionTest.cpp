// The selection scene's description: wrapped into pages of 19-pixel lines,
// kept on about the same line when the page size changes, paged by its
// scrollbar, the wheel and a vertical swipe.
#include "SceneFixture.h"

#include "resourceselect/packlist/DescriptionScrollbar.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

#include <string>

namespace SceneTest {
namespace {

// The description area used by the cases: 300 wide, so each line holds a
// good number of characters, on the left of the 640 x 480 test screen.
constexpr int kAreaX = 40;
constexpr int kAreaY = 60;
constexpr int kAreaW = 300;

class ResourceSelectDescription : public OnePackSceneTest {
protected:
    // A description of `lines` short lines (the first follows "简介：").
    void describe(int lines)
    {
        std::string text;
        for (int i = 1; i <= lines; ++i)
            text += "第" + std::to_string(i) + "行\n";
        text.pop_back();
        Access::detail(*s).description = text;
    }
    void drawArea(int height)
    {
        ASSERT_TRUE(engine.prepareFrame());
        Access::drawInlineResourceDescription(*s, Rect{kAreaX, kAreaY, kAreaW, height});
    }
    const DetailPanelState& d() { return Access::detail(*s); }
    std::shared_ptr<DescriptionScrollbar> bar() { return Access::descriptionScrollbar(*s); }
};

TEST_F(ResourceSelectDescription, TooLowAnAreaDrawsNothing)
{
    describe(5);
    Access::textCache(*s).clear();
    drawArea(18);
    EXPECT_EQ(Access::textCache(*s).size(), 0u);
    EXPECT_FALSE(bar()->visible);
    EXPECT_EQ(d().descriptionHitRect, Rect{});
}

TEST_F(ResourceSelectDescription, OneLinePagesLeaveOutBlankLines)
{
    Access::detail(*s).description = "甲\n\n \t\n乙";
    drawArea(19);
    EXPECT_EQ(d().descriptionLines, (std::vector<std::string>{"简介：甲", "乙"}));
    EXPECT_EQ(d().descriptionPageCount, 2);
    EXPECT_TRUE(bar()->visible);
    // Two lines a page keep them.
    Access::detail(*s).descriptionWrapWidth = 0;
    drawArea(38);
    EXPECT_EQ(d().descriptionLines.size(), 4u);
}

TEST_F(ResourceSelectDescription, ANewPageSizeKeepsTheFirstLineInView)
{
    describe(16);
    drawArea(4 * 19);
    ASSERT_EQ(d().descriptionPageCount, 4);
    s->stepDescriptionPage(3);
    ASSERT_EQ(d().descriptionPage, 3);
    // Line 12 was first: at two lines a page that is page 6 of 8.
    drawArea(2 * 19);
    EXPECT_EQ(d().descriptionLinesPerPage, 2);
    EXPECT_EQ(d().descriptionPageCount, 8);
    EXPECT_EQ(d().descriptionPage, 6);
    EXPECT_EQ(bar()->position(), 6);
    EXPECT_EQ(bar()->max, 7);
    // Fewer lines after a rewrap: capped at the last page.
    Access::detail(*s).descriptionLines.resize(5);
    Access::detail(*s).descriptionPage = 6;
    drawArea(2 * 19);
    EXPECT_EQ(d().descriptionPage, 2);
}

TEST_F(ResourceSelectDescription, TheScrollbarCountsPagesOnlyWhileTheListTakesInput)
{
    describe(10);
    drawArea(2 * 19);
    EXPECT_TRUE(bar()->visible && bar()->inputEnabled);
    EXPECT_EQ(bar()->x, kAreaX + kAreaW - 22);
    EXPECT_EQ(bar()->h, 38);
    Access::packList(*s)->inputEnabled = 0;
    drawArea(2 * 19);
    EXPECT_FALSE(bar()->visible || bar()->inputEnabled);
    Access::packList(*s)->inputEnabled = 1;

    drawArea(2 * 19);
    s->stepDescriptionPage(100);
    EXPECT_EQ(d().descriptionPage, d().descriptionPageCount - 1);
    EXPECT_EQ(bar()->position(), d().descriptionPage);
    s->stepDescriptionPage(-100);
    EXPECT_EQ(d().descriptionPage, 0);
    EXPECT_EQ(bar()->position(), 0);
    // Moving the scrollbar pages to its position.
    bar()->setPosition(3);
    bar()->flags = ElementFlags::kScrollChanged;
    s->onChildClick(bar());
    EXPECT_EQ(d().descriptionPage, 3);
}

TEST_F(ResourceSelectDescription, TheWheelPagesOnlyOverTheDescription)
{
    describe(10);
    drawArea(2 * 19);
    Access::focusActive(*s) = true;
    AEvent down = wheel(1, kAreaX + 10, kAreaY + 10);
    EXPECT_TRUE(s->onHandleMouseWheel(down));
    EXPECT_EQ(d().descriptionPage, 1);
    EXPECT_FALSE(Access::focusActive(*s)) << "the wheel ends focus mode";
    AEvent up = wheel(-2, kAreaX + 10, kAreaY + 10);
    EXPECT_TRUE(s->onHandleMouseWheel(up));
    EXPECT_EQ(d().descriptionPage, 0);
    AEvent outside = wheel(1, kAreaX + 10, kAreaY + 60);
    EXPECT_FALSE(s->onHandleMouseWheel(outside)) << "left to the pack list";
    EXPECT_EQ(d().descriptionPage, 0);
}

TEST_F(ResourceSelectDescription, AVerticalSwipePages)
{
    describe(30);
    drawArea(4 * 19);
    const int x = kAreaX + 50;
    const int y = kAreaY + 40;
    const struct {
        const char* name;
        int endX;
        int endY;
        int pageChange;
    } cases[] = {
        {"24 up", x, y - 24, 1},
        {"24 down", x, y + 24, -1},
        {"23 up: a tap", x, y - 23, 0},
        {"mostly sideways", x + 40, y - 30, 0},
        {"ends off the screen", x, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Access::detail(*s).descriptionPage = 3;
        EXPECT_TRUE(Access::handleDescriptionTouch(*s, fingerDown(7, x, y)));
        EXPECT_TRUE(Access::handleDescriptionTouch(*s, fingerMove(7, x, y - 5)));
        EXPECT_TRUE(Access::handleDescriptionTouch(*s, fingerUp(7, c.endX, c.endY)));
        EXPECT_EQ(d().descriptionPage, 3 + c.pageChange);
        EXPECT_EQ(Access::descriptionPointer(*s), Element::kNoPointer);
    }
    // A second finger is taken without being followed; an untracked one's
    // other events are left alone.
    EXPECT_TRUE(Access::handleDescriptionTouch(*s, fingerDown(1, x, y)));
    EXPECT_TRUE(Access::handleDescriptionTouch(*s, fingerDown(2, x, y)));
    EXPECT_EQ(Access::descriptionPointer(*s), 1);
    EXPECT_FALSE(Access::handleDescriptionTouch(*s, fingerUp(2, x, y - 50)));
    EXPECT_EQ(d().descriptionPage, 3);
    // A finger outside the description is not taken, nor one on a list that takes no input.
    EXPECT_FALSE(Access::handleDescriptionTouch(*s, fingerDown(3, x, kAreaY + 200)));
    s->onPointersReset();
    Access::packList(*s)->inputEnabled = 0;
    EXPECT_FALSE(Access::handleDescriptionTouch(*s, fingerDown(3, x, y)));
    Access::packList(*s)->inputEnabled = 1;
    // A finger on the visible scrollbar is taken (the scrollbar follows it).
    EXPECT_TRUE(Access::handleDescriptionTouch(*s, fingerDown(4, bar()->x + 5, bar()->y + 5)));
    EXPECT_EQ(Access::descriptionPointer(*s), Element::kNoPointer);
}

TEST_F(ResourceSelectDescription, AChangedSizeDropsTheWrapsAndTheFinger)
{
    describe(10);
    drawArea(2 * 19);
    ASSERT_TRUE(Access::handleDescriptionTouch(*s, fingerDown(5, kAreaX + 5, kAreaY + 5)));
    ASSERT_FALSE(d().descriptionLines.empty());
    s->relayout(800, 600);
    EXPECT_EQ(d().descriptionWrapWidth, 0);
    EXPECT_EQ(d().descriptionHitRect, Rect{});
    EXPECT_EQ(Access::descriptionPointer(*s), Element::kNoPointer);
    EXPECT_FALSE(bar()->visible);
    EXPECT_EQ(d().titleWidth, Access::layout(*s).titleRect.w) << "the title wrapped again for the new layout";
}

}  // namespace
}  // namespace SceneTest
