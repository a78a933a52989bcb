// The selection scene's layout: the panel, list, detail and button
// rectangles for the screen sizes at each case boundary, the top row with
// and without the program action, the captions that follow the exit
// button's width, and a tiny window that still gives usable rectangles.
#include "SceneFixture.h"

#include "resourceselect/scene/ResourceSelectLayout.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <gtest/gtest.h>

#include <string>

namespace SceneTest {
namespace {

class ResourceSelectLayoutTest : public SceneLoopTest {
protected:
    void packs(int count)
    {
        for (int i = 0; i < count; ++i)
            pack("p" + std::to_string(i), manifest("pack" + std::to_string(i)));
        startManager();
    }
    // The layout of a scene that has not started: no rows yet, so the list
    // is sized by the manager's packs, and no title.
    ResourceSelectLayout layoutFor(int width, int height)
    {
        const auto s = makeScene();
        Access::computeLayout(*s, width, height);
        return Access::layout(*s);
    }
};

std::string show(const Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + ")";
}

TEST_F(ResourceSelectLayoutTest, PanelListAndDetailForEachCase)
{
    packs(2);
    const struct {
        int width;
        int height;
        bool compact;
        bool twoColumn;
        Rect panel;
        int innerMargin;
        int innerWidth;
        Rect list;
        Rect detail;
        Rect description;
        Rect cover;
    } cases[] = {
        // The smallest window: compact, one column, the detail band above the list.
        {640, 480, true, false, {24, 28, 592, 424}, 32, 528, {56, 201, 528, 176}, {56, 129, 528, 64},
         {64, 133, 512, 56}, {64, 133, 56, 56}},
        // Two columns at the usual size; the list block is at least 220.
        {1280, 720, false, true, {250, 101, 780, 518}, 32, 716, {282, 253, 322, 220}, {616, 253, 382, 220},
         {628, 265, 358, 196}, {628, 265, 119, 119}},
        // Either side of the narrow margin.
        {559, 720, false, false, {24, 53, 511, 614}, 20, 471, {44, 313, 471, 208}, {44, 205, 471, 96},
         {52, 213, 455, 80}, {52, 213, 80, 80}},
        {560, 720, false, false, {24, 53, 512, 614}, 32, 448, {56, 313, 448, 208}, {56, 205, 448, 96},
         {64, 213, 432, 80}, {64, 213, 80, 80}},
        // Either side of the margin that starts to grow.
        {720, 720, false, true, {24, 101, 672, 518}, 32, 608, {56, 253, 273, 220}, {341, 253, 323, 220},
         {353, 265, 299, 196}, {353, 265, 99, 99}},
        {721, 720, false, true, {24, 101, 673, 518}, 32, 609, {56, 253, 274, 220}, {342, 253, 323, 220},
         {354, 265, 299, 196}, {354, 265, 99, 99}},
        // The three one-column heights.
        {640, 399, true, false, {24, 3, 592, 393}, 32, 528, {56, 157, 528, 164}, {56, 104, 528, 48},
         {64, 108, 512, 40}, {64, 108, 40, 40}},
        {640, 400, true, false, {24, 3, 592, 394}, 32, 528, {56, 176, 528, 146}, {56, 104, 528, 64},
         {64, 108, 512, 56}, {64, 108, 56, 56}},
        {640, 519, true, false, {24, 47, 592, 424}, 32, 528, {56, 220, 528, 176}, {56, 148, 528, 64},
         {64, 152, 512, 56}, {64, 152, 56, 56}},
        {640, 520, false, false, {24, 48, 592, 424}, 32, 528, {56, 308, 528, 18}, {56, 200, 528, 96},
         {64, 208, 512, 80}, {64, 208, 80, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const ResourceSelectLayout l = layoutFor(c.width, c.height);
        EXPECT_EQ(l.compactLayout, c.compact);
        EXPECT_EQ(l.twoColumn, c.twoColumn);
        EXPECT_EQ(show(l.panelRect), show(c.panel));
        EXPECT_EQ(l.innerMargin, c.innerMargin);
        EXPECT_EQ(l.innerWidth, c.innerWidth);
        EXPECT_EQ(l.innerX, c.panel.x + c.innerMargin);
        EXPECT_EQ(show(l.listRect), show(c.list));
        EXPECT_EQ(show(l.detailRect), show(c.detail));
        EXPECT_EQ(show(l.descriptionRect), show(c.description));
        EXPECT_EQ(show(l.coverRect), show(c.cover));
    }
}

TEST_F(ResourceSelectLayoutTest, TheTopRowFollowsTheExitButtonAndTheProgramAction)
{
    packs(2);
    const struct {
        const char* name;
        int width;
        int height;
        bool programShown;
        Rect exit;
        Rect saveManagement;
        Rect checkUpdates;
        Rect displaySettings;
        Rect programAction;
    } cases[] = {
        {"compact", 640, 480, false, {496, 67, 88, 36}, {150, 67, 88, 36}, {402, 67, 88, 36}, {308, 67, 88, 36},
         {308, 67, 88, 36}},
        // Six buttons share the row: display settings moves left twice.
        {"compact with the program action", 640, 480, true, {501, 67, 83, 36}, {145, 67, 83, 36},
         {412, 67, 83, 36}, {234, 67, 83, 36}, {323, 67, 83, 36}},
        // The program action takes a second row under the exit button.
        {"wide", 1280, 720, true, {890, 167, 108, 36}, {400, 167, 108, 36}, {752, 167, 128, 36},
         {634, 167, 108, 36}, {798, 216, 200, 36}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ResourceSelectLayout l = layoutFor(c.width, c.height);
        const ResourceSelectTopRow row = resourceSelectTopRow(l, c.programShown);
        EXPECT_EQ(show(row.exit), show(c.exit));
        EXPECT_EQ(show(row.cheatHelp), show(Rect{l.innerX, c.exit.y, c.exit.w, 36}));
        EXPECT_EQ(show(row.saveManagement), show(c.saveManagement));
        EXPECT_EQ(show(row.checkUpdates), show(c.checkUpdates));
        EXPECT_EQ(show(row.displaySettings), show(c.displaySettings));
        EXPECT_EQ(show(row.programAction), show(c.programAction));
    }
}

TEST_F(ResourceSelectLayoutTest, TheButtonsTakeTheirRectanglesAndCaptions)
{
    packs(2);
    const auto s = makeScene();
    ASSERT_TRUE(s->start());
    const struct {
        const char* name;
        int width;
        int height;
        int font;
        const char* cheatCaption;
        const char* saveCaption;
    } cases[] = {{"narrow", 640, 480, 12, "作弊", "存档"}, {"wide", 1280, 720, 17, "作弊说明", "存档管理"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Access::computeLayout(*s, c.width, c.height);
        const ResourceSelectTopRow row = resourceSelectTopRow(Access::layout(*s), false);
        const auto exit = Access::exitButton(*s);
        EXPECT_EQ(show(Rect{exit->x, exit->y, exit->w, exit->h}), show(row.exit));
        const auto check = Access::checkUpdatesButton(*s);
        EXPECT_EQ(show(Rect{check->x, check->y, check->w, check->h}), show(row.checkUpdates));
        const auto cheat = Access::cheatHelpButton(*s);
        EXPECT_EQ(cheat->caption.text, c.cheatCaption);
        EXPECT_EQ(cheat->caption.fontSize, c.font);
        EXPECT_EQ(Access::saveManagementButton(*s)->caption.text, c.saveCaption);
        EXPECT_EQ(exit->caption.fontSize, c.font);
        const auto area = Access::descriptionArea(*s);
        EXPECT_EQ(show(Rect{area->x, area->y, area->w, area->h}), show(Access::layout(*s).detailRect));
        const auto list = Access::packList(*s);
        EXPECT_EQ(show(Rect{list->x, list->y, list->w, list->h}), show(Access::layout(*s).listRect));
    }
    // Shown, the program action sits right-aligned in the second row.
    Access::programActionButton(*s)->visible = 1;
    Access::computeLayout(*s, 1280, 720);
    const auto program = Access::programActionButton(*s);
    EXPECT_EQ(show(Rect{program->x, program->y, program->w, program->h}), show(Rect{798, 216, 200, 36}));
}

TEST_F(ResourceSelectLayoutTest, AnEmptyRowListIsSizedByTheManagersPacks)
{
    // Before the rows exist, the list is as long as the packs found; with
    // none, one row long.
    packs(5);
    EXPECT_EQ(layoutFor(1280, 1000).panelRect.h, 298 + 5 * 104);
    ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
    EXPECT_EQ(layoutFor(1280, 1000).panelRect.h, 298 + 220);
}

TEST_F(ResourceSelectLayoutTest, ATinyWindowStillGivesUsableRectangles)
{
    packs(2);
    const auto s = makeScene();
    ASSERT_TRUE(s->start());
    Access::computeLayout(*s, 320, 200);
    const ResourceSelectLayout& l = Access::layout(*s);
    for (const Rect& r : {l.panelRect, l.listRect, l.detailRect, l.descriptionRect, l.coverRect}) {
        EXPECT_GE(r.w, 1) << show(r);
        EXPECT_GE(r.h, 1) << show(r);
    }
    for (const auto& child : s->children) {
        if (!child->visible)
            continue;
        EXPECT_GE(child->w, 1) << child->name;
        EXPECT_GE(child->h, 1) << child->name;
    }
    const auto close = Access::cheatHelpCloseButton(*s);
    EXPECT_GE(close->w, 1);
    EXPECT_GE(close->h, 1);
}

}  // namespace
}  // namespace SceneTest
