// The detail pane as a pane: opening it (and refusing to), its pages under
// the pad's trigger and the wheel, rewrapping on a new width, the practice
// and quick bar buttons, closing when the magic leaves its slot, and its
// focus under the pad and the mouse.
#include "MagicDetailWorld.h"

#include "menus/control/focus/GlobalInputMode.h"
#include "menus/inventory/equip/EquipMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace MagicMenuTest {
namespace {

using Frame = MenuWorld::Frame;
using MagicTest::MagicIniText;

// Four lines of levels and costs, a blank line and seven of description:
// twelve lines, three pages of five.
MagicIniText threePages()
{
    // The window shows five lines at a time, so the breaks fall after the blank line and after
    // "five". Page 1 ends with the blank line, page 2 runs from "one" to "five", and page 3 holds
    // "six" and "seven" with three empty lines below. Changing the number of lines in the intro
    // shifts the first lines the paging tests expect.
    return MagicIniText()
        .init("Name", "Long")
        .init("Intro", "one<enter>two<enter>three<enter>four<enter>five<enter>six<enter>seven")
        .level(1, "LevelupExp", "100");
}

// The caption has the form "current / total", counted from 1, such as "2 / 3".
std::string pageOf(MagicDetailWorld& d) { return d.caption("detailPage"); }

// One pull takes two frames, pressed at full travel and then released, so that the next pull
// starts from rest. The check hangs on the release frame and sees the page after the whole pull.
// The frames hold d by reference, so they have to run while d is still alive.
void pullRightTrigger(std::vector<Frame>& frames, MagicDetailWorld& d, std::function<void()> check)
{
    frames.push_back({[&d] { d.w.world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f); }, {}});
    frames.push_back({[&d] { d.w.world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f); }, std::move(check)});
}

// Everything one page shows at a time: caption, both arrows and the first line. Comparing them
// together catches an arrow or a text that lags behind the page number.
struct PageView {
    std::string page;
    bool previous;
    bool next;
    std::string firstLine;
    bool operator==(const PageView&) const = default;
};

// GoogleTest finds this function by its argument's namespace, so it has to stay in the same one as
// PageView. A failing comparison then prints "2 / 3 < > [one]" instead of raw bytes.
void PrintTo(const PageView& v, std::ostream* out)
{
    *out << v.page << (v.previous ? " <" : "") << (v.next ? " >" : "") << " [" << v.firstLine << "]";
}

// Taking the front line needs at least one shown line, so call this after the pane has been
// opened.
PageView viewOf(MagicDetailWorld& d)
{
    return {pageOf(d), d.shown("detailPrevious"), d.shown("detailNext"), d.shownLines().front()};
}

// Three pulls over three pages: the first two turn the page and the third has nowhere to go, so
// the last view is expected twice.
TEST_F(MagicWindowTest, TheRightTriggerTurnsThreePagesAndStopsOnTheLast)
{
    MagicDetailWorld d;
    d.putMagic(0, d.writeMagic("detail-long.ini", threePages()));
    d.w.world.connectPad();
    d.w.open();
    ASSERT_TRUE(d.magic().showMagicDetail(0, false));
    ASSERT_EQ(d.magic().detailLines.size(), 12u);
    // The first entry is taken before any frame runs, which is why three pulls give four views.
    std::vector<PageView> seen{viewOf(d)};
    std::vector<Frame> frames;
    for (int pull = 0; pull < 3; ++pull)
        pullRightTrigger(frames, d, [&] { seen.push_back(viewOf(d)); });
    std::vector<std::string> lastPage;
    // The last frame gets a longer check that also records the lines of the final page. The old
    // check is copied into the capture before the assignment replaces it; calling
    // frames.back().check from inside would make the new check call itself without end.
    frames.back().check = [&, check = frames.back().check] {
        check();
        lastPage = d.shownLines();
    };
    d.w.world.runFrames(frames);
    const std::vector<PageView> expected{
        {"1 / 3", false, true, "武功等级：1"},
        {"2 / 3", true, true, "one"},
        {"3 / 3", true, false, "six"},
        {"3 / 3", true, false, "six"},
    };
    EXPECT_EQ(seen, expected);
    // The last page has two lines of its own, and the other three labels must be blank rather than
    // keep "three", "four" and "five" from the page before.
    EXPECT_EQ(lastPage, (std::vector<std::string>{"six", "seven", "", "", ""}));
}

TEST_F(MagicWindowTest, TheWheelOverTheWindowTurnsPages)
{
    MagicDetailWorld d;
    d.putMagic(0, d.writeMagic("detail-wheel.ini", threePages()));
    d.w.open();
    ASSERT_TRUE(d.magic().showMagicDetail(0, false));
    // The middle of the window, so that the pointer is over it when the wheel events arrive.
    const int x = d.magic().x + d.magic().w / 2;
    const int y = d.magic().y + d.magic().h / 2;
    std::vector<std::string> pages;
    // Called after the wheel frames but not after the one that places the mouse, so four notes are
    // expected. Starting on page 1 they read 2, 3, 3 again because the last page holds, and then 2
    // on the way back.
    const auto note = [&] { pages.push_back(pageOf(d)); };
    d.w.world.runFrames({
        {[x, y] { TestSupport::restMouseAt(x, y); }, {}},
        {[x, y] { TestSupport::pushWheel(x, y, -1.0f); }, note},  // down: the next page
        {[x, y] { TestSupport::pushWheel(x, y, -1.0f); }, note},
        {[x, y] { TestSupport::pushWheel(x, y, -1.0f); }, note},
        {[x, y] { TestSupport::pushWheel(x, y, 1.0f); }, note},
    });
    EXPECT_EQ(pages, (std::vector<std::string>{"2 / 3", "3 / 3", "3 / 3", "2 / 3"}));
}

// Laying out the text again rebuilds detailLines, so a line overwritten by hand works as a marker.
// It survives as long as nothing is rewrapped and is lost when the text is laid out anew.
TEST_F(MagicWindowTest, AWiderTextRewrapsOnceAndNotEveryFrame)
{
    MagicDetailWorld d;  // 300 pixels of 12-pixel characters: 25 columns
    std::string intro;
    for (int n = 0; n < 60; ++n)
        intro += "武";
    d.putMagic(0, d.writeMagic("detail-wide.ini", MagicIniText().init("Name", "Wide").init("Intro", intro)));
    d.w.open();
    ASSERT_TRUE(d.magic().showMagicDetail(0, false));
    // Five lines of levels and costs and the blank one, then 25 + 25 + 10.
    EXPECT_EQ(d.magic().detailLines.size(), 8u);
    EXPECT_EQ(d.magic().detailTextWidth, 300);
    // Unchanged text and width: the lines stay as they were laid out.
    d.magic().detailLines.back() = "kept";
    // Both per-frame steps run here, so neither may rewrap the text while its content and width
    // are unchanged.
    d.magic().update();
    d.magic().onEventsDone();
    EXPECT_EQ(d.magic().detailLines.back(), "kept");
    // All labels are widened together, since the pane takes its wrapping width from them. At 600
    // pixels the 60 characters need two lines, 50 and 10, in place of three, so the total drops
    // from 8 to 7.
    for (const auto& label : d.magic().detailText->lineLabels)
        label->w = 600;  // 50 columns
    d.magic().update();
    EXPECT_EQ(d.magic().detailTextWidth, 600);
    ASSERT_EQ(d.magic().detailLines.size(), 7u);
    // Indexes 0 to 4 are the level, cost and blank lines, so the description starts at 5. The
    // character takes three bytes in UTF-8, so 50 columns are the first 150 bytes and the cut
    // falls between two characters.
    EXPECT_EQ(d.magic().detailLines[5], intro.substr(0, 50 * 3));
    EXPECT_EQ(d.magic().detailLines[6], intro.substr(50 * 3));
    // The marker is set again because the rewrap replaced the first one. It shows that the new
    // width, too, is laid out once and then left alone.
    d.magic().detailLines.back() = "kept";
    d.magic().update();
    EXPECT_EQ(d.magic().detailLines.back(), "kept");
}

// ---- The practice and quick bar buttons ----

constexpr std::int32_t kList = 3;
// The quick bar is 36 to 40 with both ends included, five slots. It follows the list, which the
// cases fill as 0 to 35, and comes right before the practice slot. A loop from 0 to kPractice
// therefore visits all three areas, and these numbers must agree with the layout the test world
// uses.
constexpr std::int32_t kQuickBegin = 36;
constexpr std::int32_t kQuickEnd = 40;
constexpr std::int32_t kPractice = 41;

// One press of a pane button: the slots before it, the captions expected on both buttons, and the
// outcome.
struct ActionCase {
    const char* what;
    std::int32_t from;  // the shown magic's slot (opened as the quick bar and practice window do)
    std::vector<std::int32_t> taken;  // slots holding the sample fire ball
    bool practice;      // the practice button, else the quick bar button
    // May be left empty, in which case the world keeps its default settings.
    std::function<void(Global&)> features;
    const char* practiceCaption;
    const char* quickCaption;
    // The expected return value of applyDetailAction. It also decides the rest: true means the
    // magic moved and the pane closed, false means the pane stays open and no slot changed.
    bool answer;
    // For a refused action this is the same slot as from.
    std::int32_t landsAt;  // where the shown magic is afterwards
    // Empty where the action is refused without a message, as when practice is disabled or has no
    // slot.
    std::vector<std::string> messages;
};

// Both ends are included: range(36, 40) gives five indexes and fills the quick bar.
std::vector<std::int32_t> range(std::int32_t first, std::int32_t last)
{
    std::vector<std::int32_t> indexes;
    for (std::int32_t i = first; i <= last; ++i)
        indexes.push_back(i);
    return indexes;
}

TEST_F(MagicWindowTest, ThePracticeAndQuickBarButtonsMoveTheMagicOrSayWhyNot)
{
    // A move into the quick bar or the list takes the first free slot: with 36 taken the magic
    // lands in 37, and with 0 and 1 taken it lands in 2. Practice has a single slot, so the magic
    // lands in 41 even though that slot is taken. A full target refuses with a message, while a
    // disabled window or a practice index of -1 refuses silently.
    const std::vector<ActionCase> cases{
        {"set for practice", kList, {kPractice}, true, {}, "设为修炼", "放入快捷栏", true, kPractice,
         {"已设为修炼武功"}},
        {"into the quick bar", kList, {kQuickBegin}, false, {}, "设为修炼", "放入快捷栏", true, kQuickBegin + 1,
         {"已放入快捷武功栏"}},
        {"into a full quick bar", kList, range(kQuickBegin, kQuickEnd), false, {}, "设为修炼", "放入快捷栏", false,
         kList, {"快捷武功栏已满"}},
        {"out of practice", kPractice, {0, 1}, true, {}, "取消修炼", "放入快捷栏", true, 2, {"已收回武功栏"}},
        {"out of practice into a full list", kPractice, range(0, 35), true, {}, "取消修炼", "放入快捷栏",
         false, kPractice, {"武功栏已满"}},
        {"out of the quick bar", kQuickBegin + 2, {0}, false, {}, "设为修炼", "收回武功栏", true, 1,
         {"已收回武功栏"}},
        {"out of the quick bar into a full list", kQuickBegin + 2, range(0, 35), false, {}, "设为修炼",
         "收回武功栏", false, kQuickBegin + 2, {"武功栏已满"}},
        {"practice while the practice window is disabled", kList, {}, true,
         [](Global& g) { g.practiceMenuDisabled = true; }, "设为修炼", "放入快捷栏", false, kList, {}},
        {"practice without a practice slot", kList, {}, true, [](Global& g) { g.magicLayout.practiceIndex = -1; },
         "设为修炼", "放入快捷栏", false, kList, {}},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.what);
        MagicDetailWorld d;
        // The settings are changed before the window opens, so the pane is built and the action
        // decided under the same rules.
        if (c.features)
            c.features(d.global());
        const std::string file = d.writeMagic("detail-action.ini", MagicIniText().init("Name", "Moved"));
        for (std::int32_t index : c.taken)
            d.w.putFireball(index);
        d.putMagic(c.from, file);
        d.w.open();
        // List magics are opened from within the window, the others as a call from outside, which
        // is how the practice window and the quick bar do it.
        ASSERT_TRUE(d.magic().showMagicDetail(c.from, c.from != kList));
        EXPECT_EQ(d.caption("detailPractice"), c.practiceCaption);
        EXPECT_EQ(d.caption("detailQuick"), c.quickCaption);
        // The files in slots 0 to 41 before the press, so that a refusal can be compared slot by
        // slot and not just at the slot the magic came from.
        const std::vector<std::string> before = [&d] {
            std::vector<std::string> files;
            for (std::int32_t i = 0; i <= kPractice; ++i)
                files.push_back(d.fileAt(i));
            return files;
        }();
        EXPECT_EQ(d.magic().applyDetailAction(c.practice), c.answer);
        EXPECT_EQ(d.fileAt(c.landsAt), file);
        EXPECT_EQ(d.magic().detailOpen, !c.answer);
        EXPECT_EQ(d.w.messages(), c.messages);
        if (!c.answer) {
            for (std::int32_t i = 0; i <= kPractice; ++i)
                EXPECT_EQ(d.fileAt(i), before[static_cast<std::size_t>(i)]) << i;
        } else if (c.from != kList) {
            // Leaving practice or the quick bar must move the magic, not copy it, so the old slot
            // has to be empty. List slots are left out of this check, because one of those cases
            // puts the magic into a practice slot that was already taken.
            EXPECT_EQ(d.fileAt(c.from), "");
        }
    }
}

TEST_F(MagicWindowTest, ThePracticeButtonIsHiddenWhileThePracticeWindowIsDisabled)
{
    // Both values run, so that a practice button hidden for some other reason would fail the first
    // round. The quick bar button has to stay in both.
    for (const bool disabled : {false, true}) {
        MagicDetailWorld d;
        d.global().practiceMenuDisabled = disabled;
        d.w.putFireball(0);
        ASSERT_TRUE(d.magic().showMagicDetail(0, false));
        EXPECT_EQ(d.shown("detailPractice"), !disabled);
        EXPECT_TRUE(d.shown("detailQuick"));
    }
}

// The two slots are swapped, so slot 4 is not empty afterwards but holds another magic. The pane
// must notice that the magic changed; checking for an empty slot would keep it open on the wrong
// one.
TEST_F(MagicWindowTest, ThePaneClosesOnTheNextFrameWhenItsSlotLosesTheMagic)
{
    MagicDetailWorld d;
    d.w.putFireball(4);
    d.putMagic(7, d.writeMagic("detail-other.ini", MagicIniText().init("Name", "Other")));
    d.w.open();
    // The focus starts on cell 0, so finding it on cell 4 at the end shows that closing moved it
    // there.
    ASSERT_TRUE(d.magic().enterControllerFocus(0));
    ASSERT_TRUE(d.magic().showMagicDetail(4, false));
    // Each flag starts as the opposite of what is expected, so a check that never runs fails the
    // test.
    bool openBefore = false;
    bool openAfterDrop = true;
    bool cellsShown = false;
    bool oldIndexFocused = false;
    // The first frame passes without input and shows that the pane does not close by itself. The
    // swap in the second frame bypasses the window, so the pane can find out only by looking at
    // its slot during that frame.
    d.w.world.runFrames({
        {{}, [&] { openBefore = d.magic().detailOpen; }},
        // What a drop in the equipment window's magic list does.
        {[&d] { d.magics().swapSlots(4, 7); },
         [&] {
             openAfterDrop = d.magic().detailOpen;
             cellsShown = d.w.cell(4)->visible != 0;
             oldIndexFocused = d.magic().slotController.focusedElement() == d.w.cell(4);
         }},
    });
    EXPECT_TRUE(openBefore);
    EXPECT_FALSE(openAfterDrop);
    EXPECT_TRUE(cellsShown);
    EXPECT_TRUE(oldIndexFocused);  // the magic's old index
}

// The focus enters at cell 0 and the pane shows slot 5, so a close that merely restored the
// earlier focus would fail.
TEST_F(MagicWindowTest, ClosingFocusesTheGridOnTheShownMagic)
{
    MagicDetailWorld d;
    d.w.putFireball(0);
    d.w.putFireball(5);
    d.w.open();
    ASSERT_TRUE(d.magic().enterControllerFocus(0));
    ASSERT_TRUE(d.magic().showMagicDetail(5, false));
    // The grid gives way to the pane while it is open, and closing has to bring the cells back
    // before one of them can take the focus.
    EXPECT_FALSE(d.w.cell(5)->visible);
    d.magic().closeDetail();
    EXPECT_FALSE(d.magic().detailOpen);
    EXPECT_TRUE(d.w.cell(5)->visible);
    EXPECT_FALSE(d.shown("detailBack"));
    EXPECT_EQ(d.magic().focusedElement(), d.w.cell(5));
}

TEST_F(MagicWindowTest, OnlyThePlayersMagicTabHasThePracticeAndQuickBarButtons)
{
    struct Case {
        const char* what;
        // Also brings the window into the view under test, so it has to run after the window is
        // open and before the pane is shown.
        std::function<std::int32_t(MagicDetailWorld&)> show;  // the index to open
        bool buttons;
    };
    const std::vector<Case> cases{
        {"magic tab", [](MagicDetailWorld&) { return 0; }, true},
        {"talent tab",
         [](MagicDetailWorld& d) {
             d.w.putFireball(100);
             d.magic().selectTab(true);
             return 100;
         },
         false},
        {"partner",
         [](MagicDetailWorld& d) {
             // The partner's list is replaced by one entry copied from the player's slot 0. Index
             // 0 then names a magic in both lists, and the missing buttons can come only from
             // whose magic is viewed.
             auto scout = d.w.addPartner();
             scout->loadPartnerMagic();
             scout->partnerMagics.assign(1, d.slot(0));
             d.magic().setViewedCharacter(scout);
             return 0;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld::Options options;
        options.configure = [](Global& global) {
            global.magicLayout.talentBegin = 100;
            global.magicLayout.talentEnd = 135;
        };
        MagicDetailWorld d({}, options);
        d.w.putFireball(0);
        d.w.open();
        const std::int32_t index = c.show(d);
        ASSERT_TRUE(d.magic().showMagicDetail(index, false));
        EXPECT_EQ(d.shown("detailPractice"), c.buttons);
        EXPECT_EQ(d.shown("detailQuick"), c.buttons);
        EXPECT_TRUE(d.shown("detailBack"));
        // Hiding the buttons is not enough: the action itself must refuse when called directly. It
        // returns false for both buttons, leaves the pane open, moves nothing and gives no
        // message.
        if (!c.buttons) {
            EXPECT_FALSE(d.magic().applyDetailAction(true));
            EXPECT_FALSE(d.magic().applyDetailAction(false));
            EXPECT_TRUE(d.magic().detailOpen);
            EXPECT_TRUE(d.w.fireballAt(index));
            EXPECT_TRUE(d.w.messages().empty());
        }
    }
}

// ---- Opening ----

TEST_F(MagicWindowTest, OpeningForNothingShowableFailsAndChangesNothing)
{
    struct Case {
        const char* what;
        DetailLayout layout;
        std::int32_t index;
        bool fromOutside;
    };
    // This case asks for slot 0, which does hold a magic, so the missing text part is the one
    // reason left to refuse.
    DetailLayout withoutText;
    withoutText.detailText = false;
    const std::vector<Case> cases{
        {"an empty list slot", {}, 2, false},
        {"an empty quick bar slot from outside", {}, kQuickBegin, true},
        {"a magic outside every range", {}, 60, false},
        {"a magic outside every range from outside", {}, 60, true},
        {"a negative index", {}, -1, true},
        {"a layout without detail text", withoutText, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MagicDetailWorld d(c.layout);
        d.w.putFireball(0);
        // Slot 60 lies beyond the list, the quick bar and the practice slot. It is filled so that
        // the refusal comes from the range and not from an empty slot.
        d.w.putFireball(60);
        d.w.open();
        ASSERT_TRUE(d.magic().enterControllerFocus(0));
        // Remembered before the attempt: a refused opening must leave the focus, the cells and the
        // visible window as they were, with detailIndex at -1 for no magic shown.
        const auto focused = d.magic().focusedElement();
        EXPECT_FALSE(d.magic().showMagicDetail(c.index, c.fromOutside));
        EXPECT_FALSE(d.magic().detailOpen);
        EXPECT_EQ(d.magic().detailIndex, -1);
        EXPECT_TRUE(d.w.cell(0)->visible);
        EXPECT_EQ(d.magic().focusedElement(), focused);
        EXPECT_TRUE(d.magic().visible);
    }
}

// The tabs, the heading and the list caption are optional parts, so opening and closing must work
// when the layout leaves them out. The detail text is different: without it the pane refuses to
// open.
TEST_F(MagicWindowTest, ALayoutWithoutTabsHeadingOrCaptionStillOpensAndCloses)
{
    DetailLayout bare;
    bare.talentTab = false;
    bare.heading = false;
    bare.listCaption = false;
    MagicDetailWorld d(bare);
    d.w.putFireball(1);
    d.w.open();
    ASSERT_TRUE(d.magic().showMagicDetail(1, false));
    EXPECT_TRUE(d.shown("detailBack"));
    EXPECT_FALSE(d.w.cell(1)->visible);
    EXPECT_EQ(d.textLines().front(), "武功等级：1");
    d.magic().closeDetail();
    EXPECT_TRUE(d.w.cell(1)->visible);
    EXPECT_FALSE(d.shown("detailBack"));
}

TEST_F(MagicWindowTest, OpeningFromTheBottomBarWhileAPartnerIsViewedGoesBackToThePlayer)
{
    MenuWorld::Options options;
    // The partner is chosen through the equipment window, so this world has to be able to create
    // one.
    options.adjust = [](MenuController::WindowFactories& factories) { factories.equipMenu = &EquipMenu::createDefault; };
    options.configure = [](Global& global) {
        global.magicLayout.talentBegin = 100;
        global.magicLayout.talentEnd = 135;
    };
    MagicDetailWorld d({}, options);
    d.putMagic(kQuickBegin + 1, d.writeMagic("detail-quick.ini", MagicIniText().init("Name", "Quick")));
    const auto scout = d.w.addPartner();
    d.w.world.controller().toggleEquipMenu();
    // Selecting the partner there also turns the magic window to the partner while it is still
    // hidden. The call below then has to undo that choice in both windows and show the magic
    // window itself.
    ASSERT_TRUE(d.w.world.controller().equipMenu->selectCharacter(scout, true));
    ASSERT_TRUE(d.magic().viewingPartner);
    ASSERT_FALSE(d.magic().visible);
    // The bottom bar's call for its second magic slot.
    ASSERT_TRUE(d.magic().showMagicDetail(kQuickBegin + 1, true));
    EXPECT_FALSE(d.magic().viewingPartner);
    EXPECT_EQ(d.w.world.controller().equipMenu->selectedPartner(), nullptr);
    EXPECT_TRUE(d.magic().visible);
    EXPECT_TRUE(d.magic().detailOpen);
    // The slot is the player's own index 37, which is a quick bar slot, so the button offers to
    // take the magic back to the list.
    EXPECT_EQ(d.magic().detailSlotIndex(), kQuickBegin + 1);
    EXPECT_EQ(d.caption("detailName"), "Quick");
    EXPECT_EQ(d.caption("detailQuick"), "收回武功栏");
    EXPECT_EQ(d.caption("heading"), "武功详情");
}

// The practice slot belongs to the magic tab, so the call has to leave the talent tab first. The
// first line proves it: the talent tab would begin with its own word for the level.
TEST_F(MagicWindowTest, OpeningFromOutsideOnTheTalentTabShowsTheMagicTab)
{
    MenuWorld::Options options;
    options.configure = [](Global& global) {
        global.magicLayout.talentBegin = 100;
        global.magicLayout.talentEnd = 135;
    };
    MagicDetailWorld d({}, options);
    d.w.putFireball(kPractice);
    d.w.open();
    d.magic().selectTab(true);
    ASSERT_TRUE(d.magic().talentTabSelected);
    ASSERT_TRUE(d.magic().showMagicDetail(kPractice, true));
    EXPECT_FALSE(d.magic().talentTabSelected);
    EXPECT_EQ(d.textLines().front(), "武功等级：1");
    EXPECT_EQ(d.caption("detailPractice"), "取消修炼");
}

// ---- Focus ----

TEST_F(MagicWindowTest, OpeningFocusesTheBackButtonAndCancelCloses)
{
    MagicDetailWorld d;
    d.w.putFireball(2);
    d.w.world.connectPad();
    d.w.open();
    ASSERT_TRUE(d.magic().enterControllerFocus(0));
    // These again start as the opposite of the expected values, so a skipped check cannot pass.
    bool highlighted = false;
    bool backFocused = false;
    bool openAfterCancel = true;
    bool cellFocused = false;
    // The pane is opened inside a frame, and an ASSERT that fails there leaves just the lambda,
    // not the test. Each button is pressed in one frame and released in the next, and the checks
    // follow the release. The east button is the cancel that closes the pane and returns the focus
    // to the magic's cell.
    d.w.world.runFrames({
        {[&d] { ASSERT_TRUE(d.magic().showMagicDetail(2, false)); }, {}},
        // Any pad button puts the menus in gamepad mode; the pane keeps its focus.
        {[&d] { d.w.world.pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_RIGHT, true); }, {}},
        {[&d] { d.w.world.pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_RIGHT, false); },
         [&] {
             backFocused = d.magic().focusedElement() == d.part("detailBack");
             highlighted = d.part("detailBack")->focusHighlight != 0;
         }},
        {[&d] { d.w.world.pad->setButton(SDL_GAMEPAD_BUTTON_EAST, true); }, {}},
        {[&d] { d.w.world.pad->setButton(SDL_GAMEPAD_BUTTON_EAST, false); },
         [&] {
             openAfterCancel = d.magic().detailOpen;
             cellFocused = d.magic().focusedElement() == d.w.cell(2);
         }},
    });
    EXPECT_TRUE(backFocused);
    EXPECT_TRUE(highlighted);
    EXPECT_FALSE(openAfterCancel);
    EXPECT_TRUE(cellFocused);
}

TEST_F(MagicWindowTest, ClickingThePaneButtonsDoesWhatTheirConfirmDoes)
{
    struct Case {
        const char* button;
        std::function<void(MagicDetailWorld&)> check;
    };
    const std::vector<Case> cases{
        {"detailNext", [](MagicDetailWorld& d) { EXPECT_EQ(pageOf(d), "2 / 3"); }},
        {"detailQuick",
         [](MagicDetailWorld& d) {
             EXPECT_FALSE(d.magic().detailOpen);
             EXPECT_EQ(d.fileAt(kQuickBegin), "detail-click.ini");
         }},
        {"detailPractice",
         [](MagicDetailWorld& d) {
             EXPECT_FALSE(d.magic().detailOpen);
             EXPECT_EQ(d.fileAt(kPractice), "detail-click.ini");
         }},
        {"detailBack",
         [](MagicDetailWorld& d) {
             EXPECT_FALSE(d.magic().detailOpen);
             EXPECT_EQ(d.fileAt(0), "detail-click.ini");
         }},
    };
    // Each button gets a world of its own, since three of the four close the pane and two of them
    // also move the magic.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MagicDetailWorld d;
        d.putMagic(0, d.writeMagic("detail-click.ini", threePages()));
        d.w.open();
        ASSERT_TRUE(d.magic().showMagicDetail(0, false));
        const int x = d.centreX(c.button);
        const int y = d.centreY(c.button);
        // The pointer rests on the button for a frame before the press, and the result is read
        // after the release, which completes the click.
        d.w.world.runFrames({
            {[x, y] { TestSupport::restMouseAt(x, y); }, {}},
            {[x, y] { TestSupport::pushMouseButton(true, x, y); }, {}},
            {[x, y] { TestSupport::pushMouseButton(false, x, y); }, [&] { c.check(d); }},
        });
    }
    // Back a page: first forward with the pad's action, then the click.
    MagicDetailWorld d;
    d.putMagic(0, d.writeMagic("detail-click.ini", threePages()));
    d.w.open();
    ASSERT_TRUE(d.magic().showMagicDetail(0, false));
    // The argument is a number of pages to move, so 2 leads from page 1 to page 3. The previous
    // arrow is hidden on page 1 and could not be clicked there.
    d.magic().turnDetailPage(2);
    ASSERT_EQ(pageOf(d), "3 / 3");
    const int x = d.centreX("detailPrevious");
    const int y = d.centreY("detailPrevious");
    std::string page;
    d.w.world.runFrames({
        {[x, y] { TestSupport::restMouseAt(x, y); }, {}},
        {[x, y] { TestSupport::pushMouseButton(true, x, y); }, {}},
        {[x, y] { TestSupport::pushMouseButton(false, x, y); }, [&] { page = pageOf(d); }},
    });
    EXPECT_EQ(page, "2 / 3");
}

}  // namespace
}  // namespace MagicMenuTest
