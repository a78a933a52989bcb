// The notice overlays in the running menu world: how they are made from the
// sample pack, laid out again for a new screen size, and how notices and
// script lines come and go as frames pass.
#include "NoticeWorld.h"

#include "SampleNotices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NoticeTest {
namespace {

// Nothing has been pushed yet, so this reads the state both overlays have straight after the
// controller makes them: hidden, out of pointer hit tests, and with a font already loaded.
TEST(SystemNoticeMaking, TheMenuControllerMakesBothFromTheSamplePack)
{
    MenuWorld world(realNotices());
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.systemNotice);
    ASSERT_TRUE(menus.scriptMessages);
    const SystemNotice& band = *menus.systemNotice;
    const SystemNotice& log = *menus.scriptMessages;

    EXPECT_EQ(band.name, "SystemNotice");
    EXPECT_EQ(log.name, "ScriptMessages");
    for (const SystemNotice* notice : {&band, &log}) {
        SCOPED_TRACE(notice->name);
        EXPECT_EQ(notice->parent, &menus);
        EXPECT_FALSE(notice->visible);
        EXPECT_FALSE(notice->hitTestable);
        EXPECT_FALSE(notice->enabled);
        EXPECT_EQ(notice->priority, 0);
        EXPECT_TRUE(notice->hasFont());
        // The element's own rectangle has to agree with the laid-out area from the start, before
        // any relayout.
        EXPECT_EQ(rectOf(*notice), areaOf(*notice));
    }

    using namespace SampleGen;
    // The band is centred on the 640 wide screen, so its left edge is half of what its width
    // leaves over.
    EXPECT_EQ(areaOf(band), (Rect{(640 - kSampleNoticeWidth) / 2, kSampleNoticeTop, kSampleNoticeWidth,
                                  kSampleNoticeHeight}));
    EXPECT_EQ(band.fontSize, kSampleNoticeFont);
    EXPECT_EQ(band.horizontalInset, kSampleNoticePadding);
    EXPECT_EQ(band.lineGap, 3);
    // The sample constants carry no alpha byte; the overlay stores its colours opaque, hence the
    // 0xFF000000 added to each.
    EXPECT_EQ(band.backgroundColor, 0xFF000000u | kSampleNoticeBand);
    EXPECT_EQ(band.topBorderColor, 0xFF000000u | kSampleNoticeTopBorder);
    EXPECT_EQ(band.bottomBorderColor, 0xFF000000u | kSampleNoticeBottomBorder);
    EXPECT_EQ(band.textColor, 0xFF000000u | kSampleNoticeTextColour);

    // The log is anchored at the bottom: its top is the screen height of 480 less the bottom
    // margin and its own height.
    EXPECT_EQ(areaOf(log), (Rect{kSampleMessagesLeft, 480 - kSampleMessagesBottomMargin - kSampleMessagesHeight,
                                 kSampleMessagesWidth, kSampleMessagesHeight}));
    EXPECT_EQ(log.fontSize, kSampleMessagesFont);
    EXPECT_EQ(log.lineGap, kSampleMessagesGap);
    EXPECT_EQ(log.textColor, 0xFF000000u | kSampleMessagesTextColour);
}

// The prefix comes from the controller and not from the overlay: a direct push, as in the tests
// further down, keeps its text as given.
TEST(SystemNoticeMaking, TheControllerPrefixesSystemNotices)
{
    MenuWorld world(realNotices());
    world.controller().showSystemNotice("x", 7000);
    EXPECT_EQ(world.controller().systemNotice->text, "系统：x");
    EXPECT_EQ(world.controller().systemNotice->duration, 7000u);
    EXPECT_TRUE(world.controller().systemNotice->visible);
    // The game manager's timed notices reach the band as well.
    world.game().showTimedNotice("y");
    // The second notice replaces the first while that one still has time left, and neither leaves
    // a line in the script log.
    EXPECT_EQ(world.controller().systemNotice->text, "系统：y");
    EXPECT_TRUE(world.controller().systemNotice->textImage);
    EXPECT_TRUE(world.controller().scriptMessages->lines.empty());
}

// A pack without the overlays' files: the built-in places.
class SystemNoticeDefaultPack : public testing::Test {
protected:
    void SetUp() override { giveEngineFont(pack); }

    // Declared before the pack, so it is constructed first and destroyed last. SetUp runs once
    // both exist.
    MenuWorld world{realNotices(false)};
    MenuTest::MenuPack pack;
};

// The numbers show what each overlay holds on to. The band stays centred at top 20: 16 + 608 + 16
// is 640, and 40 + 720 + 40 is 800. The log keeps 16 pixels at each side and its bottom edge 110
// above the screen's: 104 + 266 is 480 - 110, and 175 + 315 is 600 - 110.
TEST_F(SystemNoticeDefaultPack, ARelayoutFollowsTheNewScreenSize)
{
    SystemNotice band(NoticeLayout::kSystemNoticeMode);
    SystemNotice log(NoticeLayout::kScriptMessagesMode);
    EXPECT_EQ(areaOf(band), (Rect{16, 20, 608, 72}));
    EXPECT_EQ(areaOf(log), (Rect{16, 104, 608, 266}));

    band.push("a notice", 1000);
    // The image from before the relayout, kept so that the comparison below can tell a new
    // rendering from the old one.
    const Image before = band.textImage;
    ASSERT_TRUE(before);
    band.relayout(800, 600);
    log.relayout(800, 600);
    EXPECT_EQ(areaOf(band), (Rect{40, 20, 720, 72}));
    EXPECT_EQ(rectOf(band), areaOf(band));
    EXPECT_EQ(areaOf(log), (Rect{16, 175, 768, 315}));
    EXPECT_EQ(rectOf(log), areaOf(log));
    EXPECT_TRUE(band.textImage);
    EXPECT_NE(band.textImage, before) << "rendered again for the new layout";

    // Going back gives the first area again, so a relayout works from the layout values and not
    // from the area it last produced.
    band.relayout(640, 480);
    EXPECT_EQ(areaOf(band), (Rect{16, 20, 608, 72}));
}

TEST_F(SystemNoticeDefaultPack, ProfilesAreReadOnceAndLaidOutAgain)
{
    // The profile has to be written before the overlay is constructed, since that is when it is
    // read. Height is left out and keeps the built-in 72; x is (640 - 300) / 2 = 170.
    writeProfile(pack, NoticeLayout::kSystemNoticeMode, {{"Width", "300"}, {"Align", "alTopCenter"}}, {});
    SystemNotice band(NoticeLayout::kSystemNoticeMode);
    EXPECT_EQ(areaOf(band), (Rect{170, 0, 300, 72}));
    // A later change of the files does not reach the overlay.
    writeProfile(pack, NoticeLayout::kSystemNoticeMode, {{"Width", "100"}}, {});
    // Still 300 wide, at (1000 - 300) / 2 = 350. Reading the files again would have given a width
    // of 100.
    band.relayout(1000, 700);
    EXPECT_EQ(areaOf(band), (Rect{350, 0, 300, 72}));
}

// ---- Notices and lines over frames ----

// One step of a run: a push, frames passing, the overlay's clock moved on
// without an update, its clock restarting at a value, or a look.
struct Step {
    // The enumerators live inside Step, which lets the free functions below carry the same names.
    enum Kind { push, frames, jump, restart, expect } kind;
    std::string text;
    // Its meaning depends on the kind: milliseconds for push and jump, a number of frames for
    // frames, the new clock time for restart. A look does not use it.
    std::uint64_t value = 0;
    std::vector<std::string> lines;  // expect: the log's lines, or the notice's text
    bool shown = false;              // expect
};

Step push(std::string text, std::uint64_t ms)
{
    // The members are filled by position here and in the functions below, so their order in Step
    // must not change without these.
    return {Step::push, std::move(text), ms, {}, false};
}
Step frames(std::uint64_t count)
{
    return {Step::frames, {}, count, {}, false};
}
Step jump(std::uint64_t ms)
{
    return {Step::jump, {}, ms, {}, false};
}
Step restart(std::uint64_t at)
{
    return {Step::restart, {}, at, {}, false};
}
Step expect(std::vector<std::string> lines, bool shown)
{
    return {Step::expect, {}, 0, std::move(lines), shown};
}

std::vector<std::string> lineTexts(const SystemNotice& notice)
{
    std::vector<std::string> texts;
    for (const SystemNotice::NoticeLine& line : notice.lines)
        texts.push_back(line.text);
    return texts;
}

// Runs the steps over real frames of the world (20 ms each): pushes and
// looks happen after a frame is drawn.
void runSteps(MenuWorld& world, const std::shared_ptr<SystemNotice>& notice, const std::vector<Step>& steps)
{
    // The run starts with one frame, and actions gather in pending until a frames step hands them
    // to the last frame so far. Thus push, frames(2), expect makes three frames: the push comes
    // after the first, the look after the third, and two updates, 40 ms, lie between.
    std::vector<MenuWorld::Frame> run(1);
    std::vector<std::function<void()>> pending;
    const auto flush = [&] {
        // The actions are copied into the check, because pending is emptied right after for the
        // next frame.
        run.back().check = [actions = pending] {
            for (const auto& action : actions)
                action();
        };
        pending.clear();
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        // The actions run long after this loop has ended, so each look carries its step number
        // along for the failure message.
        const std::string where = "step " + std::to_string(i);
        switch (step.kind) {
        case Step::push:
            pending.push_back([notice, step] { notice->push(step.text, step.value); });
            break;
        case Step::jump:
            pending.push_back([notice, step] { notice->setTime(notice->time() + step.value); });
            break;
        case Step::restart:
            pending.push_back([notice, step] { notice->setTime(step.value); });
            break;
        case Step::expect:
            pending.push_back([notice, step, where] {
                SCOPED_TRACE(where);
                if (notice->mode() == NoticeLayout::kScriptMessagesMode) {
                    EXPECT_EQ(lineTexts(*notice), step.lines);
                    // For the log, active follows from whether lines are expected; shown is
                    // compared with visible alone.
                    EXPECT_EQ(notice->active, !step.lines.empty());
                } else {
                    // A look at the band needs exactly one text, even when the band is hidden. The
                    // assertion leaves this action early, before front() could read an empty list.
                    ASSERT_EQ(step.lines.size(), 1u);
                    EXPECT_EQ(notice->text, step.lines.front());
                    EXPECT_EQ(notice->active, step.shown);
                }
                EXPECT_EQ(notice->visible != 0, step.shown);
            });
            break;
        case Step::frames:
            flush();
            // The count must be at least 1. With 0 the last frame would stay the same, and the
            // next flush would replace the check just given to it.
            run.resize(run.size() + step.value);
            break;
        }
    }
    // Hands over what came after the last frames step; without it the closing looks would not run
    // and the case would pass unchecked.
    flush();
    world.runFrames(std::move(run));
}

// Both ends are included: numbered(4, 15) gives twelve texts.
std::vector<std::string> numbered(int first, int last)
{
    std::vector<std::string> texts;
    for (int i = first; i <= last; ++i)
        texts.push_back(std::to_string(i));
    return texts;
}

// No frames step lies between these pushes, so all of them happen after the same frame, at one
// clock time.
std::vector<Step> pushAll(const std::vector<std::string>& texts, std::uint64_t ms)
{
    std::vector<Step> steps;
    for (const std::string& text : texts)
        steps.push_back(push(text, ms));
    return steps;
}

std::vector<Step> concat(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> steps;
    for (const auto& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

std::vector<std::string> plus(std::vector<std::string> texts, const std::string& last)
{
    texts.push_back(last);
    return texts;
}

TEST(ScriptMessageLines, ComeAndGoWithTheirTimes)
{
    // A line goes once the time passed reaches its duration: with 100 ms it is there after four
    // frames (80 ms) and gone after the fifth. After a restart of the clock the same line lasts
    // one frame more, as counting begins at the first update that sees the lower time. In the jump
    // case no update runs before the push, so the push itself must remove a, b and c; 12 + 1 lines
    // remain.
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"fifteen live lines and a push keep fifteen, the oldest gone",
         concat({pushAll(numbered(1, 15), 10000), {expect(numbered(1, 15), true), push("16", 10000),
                                                   expect(numbered(2, 16), true)}})},
        {"lines whose time is over go before a push drops a live one",
         concat({pushAll({"a", "b", "c"}, 40), pushAll(numbered(4, 15), 10000),
                 {jump(60), push("new", 10000), expect(plus(numbered(4, 15), "new"), true)}})},
        {"the frames' updates take expired lines away",
         concat({pushAll({"a", "b", "c"}, 40), pushAll(numbered(4, 15), 10000),
                 {frames(2), expect(numbered(4, 15), true), push("new", 10000),
                  expect(plus(numbered(4, 15), "new"), true)}})},
        {"a line of duration 0 goes at the next update",
         {push("x", 0), expect({"x"}, true), frames(1), expect({}, false)}},
        {"a line goes when exactly its time has passed",
         {push("x", 100), frames(4), expect({"x"}, true), frames(1), expect({}, false)}},
        {"each line keeps its own time",
         {push("a", 100), push("b", 40), push("c", 100), frames(2), expect({"a", "c"}, true)}},
        {"a clock restarting below a line's start counts from the new time",
         {frames(10), push("x", 100), restart(0), frames(5), expect({"x"}, true), frames(1), expect({}, false)}},
        {"a push after the log emptied shows it again",
         {push("x", 20), frames(1), expect({}, false), push("y", 1000), expect({"y"}, true)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so no lines or clock time carry over.
        MenuWorld world(realNotices());
        runSteps(world, world.controller().scriptMessages, c.steps);
    }
}

TEST(SystemNoticeTimes, ANoticeShowsForItsTimeAndTheNextReplacesIt)
{
    // Unlike a log line, a notice is still shown when exactly its time has passed: 100 ms survive
    // five frames and end with the sixth. In the second case b is still up 160 ms after a was
    // pushed, since its own push set the start anew. Hiding by time leaves the text in place,
    // which is why the last looks still expect it.
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"shown at exactly its time, hidden after more",
         {push("n", 100), expect({"n"}, true), frames(5), expect({"n"}, true), frames(1), expect({"n"}, false)}},
        {"a second push replaces the text and restarts the time",
         {push("a", 100), frames(3), push("b", 100), expect({"b"}, true), frames(5), expect({"b"}, true), frames(1),
          expect({"b"}, false)}},
        {"a clock restarting below the start hides it at the next update",
         {frames(10), push("n", 100000), restart(0), frames(1), expect({"n"}, false)}},
        {"an empty text still shows the band",
         {push("", 100), expect({""}, true), frames(5), expect({""}, true), frames(1), expect({""}, false)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld world(realNotices());
        runSteps(world, world.controller().systemNotice, c.steps);
    }
}

// No frame runs here, so clear has to take effect at once, in both modes. It also empties the text
// and drops the image, which running out of time does not do to the text.
TEST(SystemNoticeTimes, ClearHidesAndForgets)
{
    MenuWorld world(realNotices());
    for (const std::shared_ptr<SystemNotice>& notice :
         {world.controller().systemNotice, world.controller().scriptMessages}) {
        SCOPED_TRACE(notice->name);
        notice->push("something", 10000);
        ASSERT_TRUE(notice->visible);
        ASSERT_TRUE(notice->textImage);
        notice->clear();
        EXPECT_FALSE(notice->visible);
        EXPECT_FALSE(notice->active);
        EXPECT_EQ(notice->text, "");
        EXPECT_TRUE(notice->lines.empty());
        EXPECT_FALSE(notice->textImage);
    }
}

}  // namespace
}  // namespace NoticeTest
