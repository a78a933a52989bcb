// How long the message box shows a text: the time derived from the text,
// the road from the game manager, and the life of a text frame by frame on
// the box's own clock.
#include "MessageBoxWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MsgBoxTest {
namespace {

TEST_F(MessageBoxTest, TheDisplayTimeComesFromTheCharactersAfterTags)
{
    MenuWorld world(realMessageBox());
    MsgBox& box = *world.controller().messageBox;
    const std::string zhong = "\xE4\xB8\xAD";  // one CJK character
    std::string fortyCjk;
    for (int i = 0; i < 40; ++i)
        fortyCjk += zhong;
    const struct {
        const char* what;
        std::string text;
        std::int32_t given;
        std::uint64_t time;
    } cases[] = {
        {"3 characters", "abc", 0, 2000},
        {"8 characters", "abcdefgh", 0, 2000},
        {"9 characters", "abcdefghi", 0, 2250},
        {"10 characters", "abcdefghij", 0, 2500},
        {"13 characters", "abcdefghijklm", 0, 3250},
        {"14 characters", "abcdefghijklmn", 0, 3500},
        {"40 CJK characters", fortyCjk, 0, 3500},
        {"tags count none", "<color=red>ab<enter>cd<COLOR=0,255,0>efghi", 0, 2250},
        {"a colour tag and a break alone", "<color=red><enter>", 0, 2000},
        {"the empty text", "", 0, 2000},
        {"two invalid bytes and seven letters", "\xFF\xFE" "abcdefg", 0, 2250},
        {"a given time is kept", "abc", 5000, 5000},
        {"a given time below the derived one too", "abcdefghijklmn", 1, 1},
        {"a negative time is none given", "abcdefghij", -1, 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box.setMessage(c.text, c.given);
        EXPECT_EQ(box.displayTime, c.time);
        EXPECT_EQ(box.message, c.text);
        EXPECT_EQ(shownText(box), c.text);
        EXPECT_TRUE(box.visible);
        EXPECT_TRUE(box.showing);
    }
}

// What one frame showed: the box's flags and its clock since the text.
struct Seen {
    bool visible = false;
    bool showing = false;
    std::uint64_t elapsed = 0;
    std::string text;
};

// Runs frames until the box has been hidden for a few of them, noting each.
std::vector<Seen> watch(MenuWorld& world, int frames, const std::function<void(int)>& beforeFrame = {})
{
    const std::shared_ptr<MsgBox> box = world.controller().messageBox;
    std::vector<Seen> seen;
    std::vector<MenuWorld::Frame> entries(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        if (beforeFrame)
            entries[static_cast<std::size_t>(i)].input = [&beforeFrame, i] { beforeFrame(i); };
        entries[static_cast<std::size_t>(i)].check = [&seen, box] {
            seen.push_back({box->visible != 0, box->showing, elapsed(*box), box->message});
        };
    }
    world.runFrames(std::move(entries));
    return seen;
}

// Shown while its time has not run out, hidden from the first frame after;
// true when some frame fell exactly on the end of the time.
bool expectShownForItsTime(const std::vector<Seen>& seen, std::uint64_t displayTime)
{
    bool sawTheLastMillisecond = false;
    bool hidden = false;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        const bool inTime = seen[i].elapsed <= displayTime && !hidden;
        EXPECT_EQ(seen[i].visible, inTime) << "after " << seen[i].elapsed << " ms";
        EXPECT_EQ(seen[i].showing, inTime);
        sawTheLastMillisecond = sawTheLastMillisecond || (seen[i].elapsed == displayTime && seen[i].visible);
        hidden = hidden || !seen[i].visible;
    }
    EXPECT_TRUE(hidden) << "hidden in the end";
    return sawTheLastMillisecond;
}

TEST_F(MessageBoxTest, TheGameManagersMessageShowsWithThePlayersNameForItsTime)
{
    MenuWorld world(realMessageBox());
    world.global().playerName = "阿青";
    const std::shared_ptr<MsgBox> box = world.controller().messageBox;
    ASSERT_FALSE(box->visible) << "hidden until a text comes";

    world.game().showMessage("#name得到了宝剑");
    EXPECT_EQ(box->message, "阿青得到了宝剑");
    EXPECT_EQ(shownText(*box), "阿青得到了宝剑");
    EXPECT_EQ(box->displayTime, 2000u) << "7 characters";
    EXPECT_TRUE(box->visible);

    const std::vector<Seen> seen = watch(world, 2000 / static_cast<int>(MenuWorld::kFrameMs) + 5);
    EXPECT_TRUE(expectShownForItsTime(seen, 2000)) << "a frame ends exactly on the time";
    EXPECT_EQ(seen.back().elapsed, 2000u + 5 * MenuWorld::kFrameMs);
}

TEST_F(MessageBoxTest, SlowFramesCountFortyMillisecondsAtMost)
{
    MenuWorld world(realMessageBox());
    const std::shared_ptr<MsgBox> box = world.controller().messageBox;
    box->setMessage("abc", 0);
    // Each frame takes half a second of real time.
    const std::vector<Seen> seen =
        watch(world, 2000 / 40 + 3, [&world](int) { world.clock().advance(500 - MenuWorld::kFrameMs); });
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].elapsed, 40 * (i + 1)) << i;
    EXPECT_TRUE(expectShownForItsTime(seen, 2000));
    EXPECT_TRUE(seen[2000 / 40 - 1].visible) << "fifty frames show it";
    EXPECT_FALSE(seen[2000 / 40].visible);
}

TEST_F(MessageBoxTest, ASecondTextReplacesTheFirstAtOnceWithItsOwnTime)
{
    MenuWorld world(realMessageBox());
    const std::shared_ptr<MsgBox> box = world.controller().messageBox;
    box->setMessage("first", 0);
    const std::string second = "abcdefghijklmn";  // 3500 ms
    std::uint64_t firstShownSince = box->shownSince;
    std::uint64_t secondShownSince = 0;
    std::vector<Seen> seen = watch(world, 3500 / static_cast<int>(MenuWorld::kFrameMs) + 60, [&](int frame) {
        // 600 ms into the first text.
        if (frame == 30) {
            box->setMessage(second, 0);
            secondShownSince = box->shownSince;
            EXPECT_EQ(shownText(*box), second) << "at once";
        }
    });
    EXPECT_EQ(secondShownSince, firstShownSince + 600);
    EXPECT_EQ(box->displayTime, 3500u);
    for (std::size_t i = 30; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].text, second);
    seen.erase(seen.begin(), seen.begin() + 30);
    EXPECT_TRUE(expectShownForItsTime(seen, 3500)) << "the whole time of the second text";
}

TEST_F(MessageBoxTest, AClockThatWentBackRestartsTheCountFromNow)
{
    MenuWorld world(realMessageBox());
    const std::shared_ptr<MsgBox> box = world.controller().messageBox;
    // The clock must have time to go back over.
    box->setTime(10000);
    box->setMessage("abc", 0);
    std::uint64_t restartedAt = 0;
    std::vector<Seen> seen = watch(world, 50 + 2000 / static_cast<int>(MenuWorld::kFrameMs) + 5, [&](int frame) {
        // A second in, the box's clock is set back a second and a half.
        if (frame == 50) {
            box->setTime(box->time() - 1500);
            restartedAt = box->time() + MenuWorld::kFrameMs;
        }
    });
    EXPECT_EQ(box->shownSince, restartedAt) << "the frame after the change";
    for (std::size_t i = 0; i < 50; ++i)
        EXPECT_TRUE(seen[i].visible) << i;
    seen.erase(seen.begin(), seen.begin() + 50);
    EXPECT_TRUE(expectShownForItsTime(seen, 2000)) << "a full time from the change";
}

}  // namespace
}  // namespace MsgBoxTest
