// The memo window on the sample pack with the world's real memo: scrolling,
// the memo driving the range and rows, the pointer, the pad and bad packs.
#include "MenuPackFixture.h"
#include "MenuWorld.h"
#include "SdlInput.h"

#include "menus/inventory/character/MemoMenu.h"
#include "ui/components/labels/Label.h"
#include "ui/components/lists/MemoText.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/state/Memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TestSupport::MenuWorld;

// Swaps a single window factory, the memo's, for the real MemoMenu::createDefault through the
// adjust hook. The other window factories stay as MenuWorld sets them.
MenuWorld::Options withMemo()
{
    MenuWorld::Options options;
    options.adjust = [](MenuController::WindowFactories& factories) {
        factories.memoMenu = &MemoMenu::createDefault;
    };
    return options;
}

// A menu world with the real memo window, plus helpers that read the memo and the window's rows
// separately. The tests compare the two: rows() is what the window shows, linesFrom() is what it
// should show at a scroll position.
class MemoWorld {
public:
    MemoWorld() : world(withMemo()) {}

    // The reference is to the controller's own window, which the end of the world's loop frees.
    // Tests that run frames therefore look at it before the run or inside the frames, not
    // afterwards.
    MemoMenu& menu() { return *world.controller().memoMenu; }
    Memo& memo() { return *world.game().memo(); }

    // Entries "1" to "n", added oldest first: one line each, line k of the
    // memo is entry n - k.
    void fill(int entries)
    {
        for (int entry = 1; entry <= entries; ++entry)
            memo().add(std::to_string(entry));
        // Fails when an entry wrapped to more than one line or the memo was not empty before. The
        // assertion leaves this helper, not the calling test.
        ASSERT_EQ(memo().getLines().size(), static_cast<std::size_t>(entries));
    }

    // The five rows' texts.
    std::vector<std::string> rows()
    {
        // Reads the labels as they were last laid out and computes nothing, so a layout the window
        // missed shows up as a difference from linesFrom().
        std::vector<std::string> texts;
        for (const auto& label : menu().memoText->lineLabels)
            texts.push_back(label->text);
        return texts;
    }
    // The rows as the memo lines from `first` on would fill them.
    std::vector<std::string> linesFrom(std::int32_t first)
    {
        // Rows past the last line are empty strings. With 12 lines, linesFrom(10) gives "2", "1",
        // "", "", "".
        std::vector<std::string> texts;
        for (std::int32_t row = 0; row < 5; ++row) {
            const std::size_t line = static_cast<std::size_t>(first + row);
            texts.push_back(line < memo().getLines().size() ? memo().getLines()[line] : std::string());
        }
        return texts;
    }

    MenuWorld world;
};

TEST(MemoMenuTest, ScrollingATwelveLineMemo)
{
    MemoWorld memo;
    memo.fill(12);
    MemoMenu& menu = memo.menu();
    ASSERT_NE(menu.scrollbar, nullptr);
    ASSERT_NE(menu.memoText, nullptr);
    // The range ends at the index of the last line, 12 - 1, not at the last full page, so the last
    // line can be scrolled up to the first row.
    EXPECT_EQ(menu.scrollbar->max, 11);
    EXPECT_EQ(memo.rows(), memo.linesFrom(0));

    struct Step {
        const char* name;
        UIAction action;
        bool moved;
        std::int32_t position;
    };
    // The steps share one window and each starts where the one before stopped, so their order
    // matters. A page is the five rows: 0, 5, 10, then 15 is cut to 11. That cut step still counts
    // as moved; the next one changes nothing and answers false.
    const Step pages[] = {
        {"Up at the top", UIAction::Up, false, 0},
        {"PageDown", UIAction::PageDown, true, 5},
        {"PageDown again", UIAction::PageDown, true, 10},
        {"PageDown to the last line", UIAction::PageDown, true, 11},
        {"PageDown at the end", UIAction::PageDown, false, 11},
        {"PageUp", UIAction::PageUp, true, 6},
        {"ScrollUp", UIAction::ScrollUp, true, 5},
        {"Down", UIAction::Down, true, 6},
        {"ScrollDown", UIAction::ScrollDown, true, 7},
        {"Confirm is not the memo's", UIAction::Confirm, false, 7},
    };
    for (const Step& step : pages) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(menu.onHandleUIAction(step.action), step.moved);
        EXPECT_EQ(menu.scrollbar->position, step.position);
        EXPECT_EQ(memo.rows(), memo.linesFrom(step.position));
    }
    // Goes from 7 to 11 in four steps. The fifth Down answers false at the end of the range, which
    // is what ends the loop.
    while (menu.onHandleUIAction(UIAction::Down)) {
    }
    EXPECT_EQ(menu.scrollbar->position, 11);
    EXPECT_EQ(memo.rows(), (std::vector<std::string>{memo.memo().getLines()[11], "", "", "", ""}));

    menu.scrollToTop();
    // A notch is three lines and a positive count scrolls down. Four notches from 0 would be 12
    // and are cut to 11, which still answers true because the position changed.
    EXPECT_TRUE(menu.scrollByWheel(1)) << "one notch toward the user";
    EXPECT_EQ(menu.scrollbar->position, 3);
    EXPECT_TRUE(menu.scrollByWheel(-1));
    EXPECT_EQ(menu.scrollbar->position, 0);
    EXPECT_FALSE(menu.scrollByWheel(-1)) << "the top of the range";
    EXPECT_TRUE(menu.scrollByWheel(4));
    EXPECT_EQ(menu.scrollbar->position, 11);
    EXPECT_FALSE(menu.scrollByWheel(1)) << "the end of the range";
}

TEST(MemoMenuTest, TheMemoDrivesRangeAndRows)
{
    MemoWorld memo;
    memo.fill(12);
    MemoMenu& menu = memo.menu();
    menu.scrollBy(4);
    memo.memo().add("new");
    EXPECT_EQ(menu.scrollbar->max, 12);
    EXPECT_EQ(menu.scrollbar->position, 4) << "the position stays, showing older lines";
    EXPECT_EQ(memo.rows(), memo.linesFrom(4));

    memo.memo().clear();
    EXPECT_EQ(menu.scrollbar->position, 0);
    EXPECT_EQ(memo.rows(), std::vector<std::string>(5, ""));
}

TEST(MemoMenuTest, AnEmptyMemoGivesNoRangeAndNoFocus)
{
    MemoWorld memo;
    memo.fill(8);
    MemoMenu& menu = memo.menu();
    // Focus needs a range to scroll, here 0 to 7 from eight lines, so the window is opened and
    // focused before the memo is emptied.
    ASSERT_TRUE(memo.world.controller().toggleMemoMenu());
    ASSERT_TRUE(menu.enterControllerFocus(0));
    ASSERT_TRUE(menu.hasControllerFocus());
    memo.memo().clear();
    // With no lines the index of the last line would be -1. The range must stop at 0 to 0 instead.
    menu.setLineCount(0);
    EXPECT_EQ(menu.scrollbar->min, 0);
    EXPECT_EQ(menu.scrollbar->max, 0);
    EXPECT_EQ(memo.rows(), std::vector<std::string>(5, ""));
    EXPECT_FALSE(menu.hasControllerFocus()) << "nothing to scroll: the window gives focus up";
    EXPECT_TRUE(menu.focusableElements().empty());
    // Without a focusable element there is no entry 0 to take the focus.
    EXPECT_FALSE(menu.enterControllerFocus(0));
}

TEST(MemoMenuTest, ChangesWhileHiddenAreCurrentWhenItOpens)
{
    MemoWorld memo;
    MemoMenu& menu = memo.menu();
    ASSERT_FALSE(menu.visible);
    // The memo grows while the window is hidden and before any frame has run. The check after the
    // opening frame shows that no further change or scroll is needed to get the rows right.
    memo.fill(7);
    memo.world.runFrames({
        {[&] { ASSERT_TRUE(memo.world.controller().toggleMemoMenu()); },
         [&] {
             EXPECT_EQ(menu.scrollbar->max, 6);
             EXPECT_EQ(menu.lastScrollPosition, 0);
             EXPECT_EQ(memo.rows(), memo.linesFrom(0));
         }},
    });
}

TEST(MemoMenuTest, TheFirstFrameAfterOpeningLaysTheRowsOut)
{
    MemoWorld memo;
    memo.fill(7);
    MemoMenu& menu = memo.menu();
    // As after a load that set nothing: the rows have never been laid out.
    menu.lastScrollPosition = -1;
    // fill() has already put texts into the rows, so they are emptied to prove that the frame
    // fills them. The bar stays at 0 throughout; it is the difference from -1 that makes the frame
    // lay the rows out.
    for (const auto& label : menu.memoText->lineLabels)
        label->setText("");
    memo.world.runFrames({
        {[&] { ASSERT_TRUE(memo.world.controller().toggleMemoMenu()); },
         [&] {
             EXPECT_EQ(menu.lastScrollPosition, 0);
             EXPECT_EQ(memo.rows(), memo.linesFrom(0));
         }},
    });
}

TEST(MemoMenuTest, ThePointerOnTheBarLaysTheRowsOutInTheSameFrame)
{
    MemoWorld memo;
    memo.fill(12);
    MemoMenu& menu = memo.menu();
    // Kept outside the frames because the release in the third frame must use the point that the
    // second frame worked out.
    int barX = 0;
    int barBottom = 0;
    memo.world.runFrames({
        {[&] { ASSERT_TRUE(memo.world.controller().toggleMemoMenu()); }, {}},
        // A press on the track below the slider pages down.
        {[&] {
             // The point is read from the bar once the window has been open for a frame: the
             // middle of its width, three pixels above its bottom edge. At position 0 the slider
             // is at the other end, so the press lands on the track.
             const Scrollbar& bar = *menu.scrollbar;
             barX = bar.x + bar.w / 2;
             barBottom = bar.y + bar.h - 3;
             TestSupport::restMouseAt(barX, barBottom);
             TestSupport::pushMouseButton(true, barX, barBottom);
         },
         [&] {
             EXPECT_GT(menu.scrollbar->position, 0);
             EXPECT_EQ(menu.lastScrollPosition, menu.scrollbar->position);
             EXPECT_EQ(memo.rows(), memo.linesFrom(menu.scrollbar->position)) << "laid out in the same frame";
         }},
        {[&] { TestSupport::pushMouseButton(false, barX, barBottom); }, {}},
    });
}

TEST(MemoMenuTest, ControllerFocusOnTheScrollbar)
{
    MemoWorld memo;
    MemoMenu& menu = memo.menu();
    EXPECT_TRUE(menu.focusableElements().empty()) << "nothing to scroll";
    EXPECT_FALSE(menu.enterControllerFocus(0));
    // Twelve lines give the scrollbar a range, and with it the window's one focusable entry.
    // Before this the same request for entry 0 is refused.
    memo.fill(12);
    memo.world.connectPad();
    auto* pad = memo.world.pad.get();
    memo.world.runFrames({
        {[&] { ASSERT_TRUE(memo.world.controller().toggleMemoMenu()); }, {}},
        {[=] { pad->setButton(SDL_GAMEPAD_BUTTON_WEST, true); }, {}},
        {[=] { pad->setButton(SDL_GAMEPAD_BUTTON_WEST, false); },
         [&] {
             EXPECT_FALSE(menu.enterControllerFocus(1));
             ASSERT_TRUE(menu.enterControllerFocus(0));
             EXPECT_EQ(menu.focusScope.focusedName(), MemoMenu::kScrollbarEntry);
             EXPECT_EQ(menu.focusedElement(), menu.scrollbar);
             EXPECT_TRUE(menu.scrollbar->focusHighlight);
             // At position 0 Up cannot move the bar, so it answers false and the action is free
             // for others. The actions after it do move: 0 to 5, 6, then back a page to 1.
             EXPECT_FALSE(menu.onHandleUIAction(UIAction::Up)) << "left to the menu controller";
             EXPECT_TRUE(menu.onHandleUIAction(UIAction::PageDown));
             EXPECT_EQ(menu.scrollbar->position, 5);
             EXPECT_TRUE(menu.onHandleUIAction(UIAction::Down));
             EXPECT_EQ(menu.scrollbar->position, 6);
             EXPECT_TRUE(menu.onHandleUIAction(UIAction::PageUp));
             EXPECT_EQ(menu.scrollbar->position, 1);
             EXPECT_EQ(memo.rows(), memo.linesFrom(1));
         }},
    });
}

TEST(MemoMenuTest, ARebuildKeepsTheRangeAndRows)
{
    MemoWorld memo;
    memo.fill(12);
    MemoMenu& menu = memo.menu();
    menu.scrollBy(4);
    menu.relayout(800, 600);
    ASSERT_NE(menu.scrollbar, nullptr);
    // The rebuilt bar must take its range from the memo's 12 lines again. The position after a
    // rebuild is not fixed here; the rows just have to agree with it.
    EXPECT_EQ(menu.scrollbar->max, 11);
    EXPECT_EQ(memo.rows(), memo.linesFrom(menu.scrollbar->position));
}

// Layouts without parts, read from a pack of their own; the game goes on.
TEST(MemoMenuTest, BadLayoutsLeaveTheirPartsOut)
{
    MemoWorld memo;
    memo.fill(12);
    // The flags choose what the pack contains and are also the expected result: a part exists in
    // the window exactly when its flag is set.
    struct Row {
        const char* name;
        bool menuFile;
        bool bar;
        bool text;
        std::int32_t barMinimum;
    };
    const Row rows[] = {
        {"no menu file", false, false, false, 0},
        {"no scrollbar", true, false, true, 0},
        {"no memoText", true, true, false, 0},
        {"a scrollbar minimum above 0", true, true, true, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MenuTest::MenuPack pack;
        if (row.menuFile) {
            std::vector<MenuTest::IniSection> sections{{"menu", {{"name", "MemoMenu"}}}};
            // Component sections are numbered without gaps.
            int number = 1;
            // The number advances only for a part that is written, so without a scrollbar the text
            // becomes component 1.
            if (row.bar)
                sections.push_back(MenuTest::menuComponent(number++, "Scrollbar", "scrollbar", "ini\\ui\\memo\\bar.ini"));
            if (row.text)
                sections.push_back(MenuTest::menuComponent(number++, "MemoText", "memoText", "ini\\ui\\memo\\text.ini"));
            // The menu file alone decides which parts the window gets; both part files are written
            // even when it does not name them. The text is 150 high with lines of 30, which gives
            // the five rows linesFrom() answers.
            pack.writeIni("ini\\ui\\memo\\memo.menu.ini", sections);
            pack.writeBounds("ini\\ui\\memo\\bar.ini", 200, 0, 14, 150,
                             {{"Min", std::to_string(row.barMinimum)}, {"Max", "20"}});
            pack.writeBounds("ini\\ui\\memo\\text.ini", 0, 0, 180, 150, {{"LineSize", "30"}});
        }
        // Made directly, while this row's pack is in place, because the world's own window was
        // built before it. It still shows the world's memo.
        const auto menu = std::make_shared<MemoMenu>();
        EXPECT_EQ(menu->scrollbar != nullptr, row.bar);
        EXPECT_EQ(menu->memoText != nullptr, row.text);
        if (!row.bar) {
            EXPECT_FALSE(menu->scrollBy(1));
            EXPECT_FALSE(menu->scrollByWheel(1));
            EXPECT_FALSE(menu->onHandleUIAction(UIAction::PageDown));
            EXPECT_FALSE(menu->enterControllerFocus(0));
            // These two calls have no result to check; they must simply do nothing without a bar.
            // The loop then goes on before anything reads through the missing scrollbar.
            menu->scrollToTop();
            menu->setLineCount(11);
            continue;
        }
        if (!row.text) {
            EXPECT_TRUE(menu->scrollBy(1)) << "the position still moves";
            continue;
        }
        EXPECT_EQ(menu->scrollbar->position, row.barMinimum);
        menu->scrollToTop();
        EXPECT_EQ(menu->scrollbar->position, row.barMinimum) << "clamped to the bar's minimum";
        std::vector<std::string> texts;
        for (const auto& label : menu->memoText->lineLabels)
            texts.push_back(label->text);
        EXPECT_EQ(texts, memo.linesFrom(row.barMinimum));
    }
}

}  // namespace
