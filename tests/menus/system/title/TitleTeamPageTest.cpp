// The team page running: scrolling by keys, wheel, pad and drags, the close
// button, the scroll hint only when the lines do not fit, a video-only page
// and how it ends, and the flow from the title (fade, music, quit).
#include "SampleCollectionMenuTest.h"
#include "SampleTitle.h"
#include "VideoFixtures.h"

#include "../../../resources/ResourceManagerTestAccess.h"

#include "menus/system/scenes/VideoPage.h"
#include "menus/system/title/Title.h"
#include "menus/system/title/TitleTeam.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"
#include "ui/components/buttons/Button.h"
#include "ui/element/ElementFlags.h"
#include "ui/element/ElementState.h"
#include "world/weather/Weather.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TitleTeamTests {
namespace {

using Step = std::function<void()>;
// The result that only the hook in runSteps gives, so a test can tell a page that ended by itself
// from one that was stopped because its steps ran out.
constexpr std::uint32_t kRanOut = 0x8000;

// Ten one-character lines.
std::string tenLines()
{
    // n % 10 keeps the tenth line one character wide: it reads "0". The last break is removed
    // again, since it could count as an eleventh, empty line and move the scroll limit.
    std::string text;
    for (int n = 1; n <= 10; ++n)
        text += std::to_string(n % 10) + "\n";
    text.pop_back();
    return text;
}

// Runs a whole page or title loop against scripted input. The active profile is shared by the
// whole process and a test here rewrites it, so it is saved and put back around each test.
class TitleTeamPageTest : public MenuTest::SampleCollectionMenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SampleCollectionMenuTest::SetUp();
        ResourceManager& resources = ResourceManager::instance();
        // A copy, not a reference: activeProfile gives the live object that the test may change.
        savedProfile_ = ResourceManagerTestAccess::activeProfile(resources);
        savedActive_ = ResourceManagerTestAccess::hasActive(resources);
    }
    void TearDown() override
    {
        ResourceManager& resources = ResourceManager::instance();
        // Put back before the base class takes its own setup down, in the reverse order of SetUp.
        ResourceManagerTestAccess::activeProfile(resources) = savedProfile_;
        ResourceManagerTestAccess::hasActive(resources) = savedActive_;
        MenuTest::SampleCollectionMenuTest::TearDown();
    }

    // A pack of its own: the layout of a 640 x 480 window whose body shows
    // three lines of 20 + 4 (at (20, 20), 300 x 70), the close button at
    // (500, 400), 116 x 34; and the test clip as "video/team.avi" when the
    // tools can make it.
    void useOwnPack()
    {
        const std::filesystem::path pack = dir.path() / "team-pack";
        const auto write = [&](const std::string& path, const std::string& text) {
            dir.writeFile((pack / path).string(), text);
        };
        // No part is listed for the hint, so its place comes from the defaults, which the hint
        // test relies on. Three lines fit because 3 x 20 + 2 x 4 = 68 is within the body's 70 px.
        write("ini/ui/titleteam/titleteam.menu.ini",
              "[menu]\nwindow=ini\\ui\\titleteam\\window.ini\n"
              "[component1]\ntype=Label\nname=body\nfile=ini\\ui\\titleteam\\body.ini\n"
              "[component2]\ntype=FlatTextButton\nname=closeBtn\nfile=ini\\ui\\titleteam\\close.ini\n");
        write("ini/ui/titleteam/window.ini", "[Init]\nLeft=0\nTop=0\nWidth=640\nHeight=480\nBackgroundColor=0,0,40\n");
        write("ini/ui/titleteam/body.ini", "[Init]\nLeft=20\nTop=20\nWidth=300\nHeight=70\nFont=20\nLineGap=4\n");
        write("ini/ui/titleteam/close.ini", "[Init]\nLeft=500\nTop=400\nWidth=116\nHeight=34\n");
        // Without the tools the pack simply has no video. The text tests still run, and only the
        // video test skips itself.
        if (VideoFixtures::haveTools()) {
            const std::filesystem::path clip = VideoFixtures::clip("picture.avi");
            std::filesystem::create_directories(pack / "video");
            // An empty path means no clip could be made, and copy_file would throw on it.
            if (!clip.empty())
                std::filesystem::copy_file(clip, pack / "video/team.avi", std::filesystem::copy_options::overwrite_existing);
        }
        usePack(pack);
    }

    // The live profile itself, so a write through it counts at once; TearDown undoes it.
    static GameProfile& profile() { return ResourceManagerTestAccess::activeProfile(ResourceManager::instance()); }

    // Runs `root`, 20 ms a frame, calling step i after frame i is drawn
    // (whatever loop drew it); when the steps run out the top loop ends
    // with kRanOut.
    std::uint32_t runSteps(const std::shared_ptr<Element>& root, std::vector<Step> steps)
    {
        std::size_t drawn = 0;
        // The hook is called for nested loops too, so one list of steps can drive the title and
        // the page it opens. The fake clock moves only here, which ties elapsed time to the number
        // of frames.
        Element::setAfterDrawHook([&](Engine*) {
            clock.advance(20);
            // Counted before the step runs, so the frame that ends the page is included in
            // framesDrawn.
            const std::size_t frame = drawn++;
            if (frame < steps.size()) {
                if (steps[frame])
                    steps[frame]();
            } else if (const auto& stack = ElementState::globals().runStack; !stack.empty()) {
                // Repeated on every further frame, each time for the loop then on top. A page
                // nested in the title is therefore ended first and the title on a later frame.
                stack.back()->exitLoop(kRanOut);
            }
        });
        const std::uint32_t result = root->run();
        // The hook refers to locals of this function and must be gone before they are.
        Element::setAfterDrawHook({});
        framesDrawn = drawn;
        return result;
    }

    // The element whose loop is running, or null when none is. The pointer is borrowed from the
    // run stack and is meant for use within the same step.
    static Element* top()
    {
        const auto& stack = ElementState::globals().runStack;
        return stack.empty() ? nullptr : stack.back().get();
    }

    // Frames drawn during the last runSteps, nested loops included; valid once it has returned.
    std::size_t framesDrawn = 0;

private:
    GameProfile savedProfile_;
    bool savedActive_ = false;
};

TEST_F(TitleTeamPageTest, KeysWheelPadAndDragsScrollTheLinesAndTheCloseButtonEndsThePage)
{
    useOwnPack();
    connectPad();
    const auto page = std::make_shared<TitleTeam>("", tenLines());
    std::vector<std::int32_t> seen;
    const Step note = [&] { seen.push_back(page->firstLine); };
    // Press and release go into the queue together, so one call is one key stroke and nothing
    // stays held.
    const auto key = [](SDL_Scancode code) {
        return [code] {
            MenuTest::pushKey(code, true);
            MenuTest::pushKey(code, false);
        };
    };
    // The first step records the starting line. Nine Downs follow, one per frame, although only 10
    // - 3 = 7 can move the text, so the last two test the limit.
    std::vector<Step> steps{note};
    for (int i = 0; i < 9; ++i)
        steps.push_back(key(SDL_SCANCODE_DOWN));
    // Input pushed in a step is handled before the next frame. Each step therefore first notes
    // what the previous input did and then sends its own.
    steps.push_back([&] { note(); key(SDL_SCANCODE_UP)(); });
    // A wheel step is three lines: 6 + 3 = 9 is held at 7, and the step back gives 7 - 3 = 4. The
    // pointer is inside the body.
    steps.push_back([&] { note(); TestSupport::pushWheel(100, 50, -1.0f); });
    steps.push_back([&] { note(); TestSupport::pushWheel(100, 50, 1.0f); });
    steps.push_back([&] { note(); pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_DOWN, true); });
    // The release takes a frame of its own, so the line is noted one step later, after the button
    // is up.
    steps.push_back([&] { pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_DOWN, false); });
    // A drag two lines (48 px) upwards shows two later lines.
    steps.push_back([&] {
        // The drag starts at y 200, below the body, which ends at y 90. A line is 24 px high, so
        // 200 to 176 to 152 is two lines, from 5 to 7.
        note();
        TestSupport::restMouseAt(100, 200);
        MenuTest::pushMouseButton(true, 100, 200);
    });
    steps.push_back([] { TestSupport::restMouseAt(100, 176); });
    steps.push_back([] { TestSupport::restMouseAt(100, 152); });
    steps.push_back([&] {
        note();
        MenuTest::pushMouseButton(false, 100, 152);
    });
    // The point lies inside the close button, which covers x 500 to 616 and y 400 to 434. Only the
    // press is sent.
    steps.push_back([] {
        TestSupport::restMouseAt(550, 415);
        MenuTest::pushMouseButton(true, 550, 415);
    });
    // Spare frames for the page to end by itself before runSteps would end it with kRanOut.
    for (int i = 0; i < 5; ++i)
        steps.push_back({});
    const std::uint32_t result = runSteps(page, steps);
    EXPECT_NE(result, kRanOut) << "the close button ends the page";
    EXPECT_TRUE(page->wrappedLines.empty()) << "its resources freed";
    // 0; nine Downs stop at 7; Up 6; a wheel step down 7, not 9; up 4; pad down 5; dragged 7.
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 7, 6, 7, 4, 5, 7}));
}

TEST_F(TitleTeamPageTest, TheScrollHintShowsOnlyWhenTheLinesDoNotFit)
{
    useOwnPack();
    for (const bool overflow : {true, false}) {
        SCOPED_TRACE(overflow ? "ten lines" : "two lines");
        const auto page = std::make_shared<TitleTeam>("", overflow ? tenLines() : std::string("1\n2"));
        // Stays -1 if the step never runs, which fails both expectations below.
        int marked = -1;
        // 55 frames of 20 ms are 1100 ms, past the one-second fade-in, so the hint has its full
        // strength when the last step reads the screen.
        std::vector<Step> steps(55);
        steps.back() = [&] {
            // The hint row: from the body's left, 7 px under the close button's top.
            marked = 0;
            // A point of bare window, away from the body, the hint and the close button, as the
            // colour to compare with.
            const std::uint32_t ground = TestSupport::readScreenPixel(5, 470);
            // Six rows of 180 pixels. The tolerance of 12 ignores slight colour differences, so
            // only drawn text counts.
            for (int x = 20; x < 200; ++x)
                for (int y = 407; y < 407 + 18; y += 3)
                    if (!TestSupport::nearScreenColour(TestSupport::readScreenPixel(x, y), ground, 12))
                        ++marked;
        };
        runSteps(page, steps);
        if (overflow)
            EXPECT_GT(marked, 10);
        else
            EXPECT_EQ(marked, 0);
    }
}

TEST_F(TitleTeamPageTest, AVideoOnlyPageEndsWithTheVideoOrAKeyOrAction)
{
    if (!VideoFixtures::haveTools())
        GTEST_SKIP() << VideoFixtures::kNoToolsReason;
    useOwnPack();
    connectPad();
    struct Case {
        const char* name;
        std::function<void()> input;  // null: the video runs out
    };
    const auto key = [](SDL_Scancode code) {
        return [code] { MenuTest::pushKey(code, true); };
    };
    const auto button = [this](SDL_GamepadButton pressed) {
        return [this, pressed] { pad->setButton(pressed, true); };
    };
    const Case cases[] = {
        {"the video's end", nullptr},
        {"Escape", key(SDL_SCANCODE_ESCAPE)},
        {"Return", key(SDL_SCANCODE_RETURN)},
        {"Space", key(SDL_SCANCODE_SPACE)},
        {"Confirm", button(SDL_GAMEPAD_BUTTON_SOUTH)},
        {"Cancel", button(SDL_GAMEPAD_BUTTON_EAST)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = std::make_shared<TitleTeam>("team.avi", "");
        bool fullScreen = false;
        bool bare = false;
        // At most 400 x 20 ms = 8 s of clock time. A page still running then ends with kRanOut and
        // fails.
        std::vector<Step> steps(400);
        // Looked at one frame before any input is sent, while the page is still up. The flags are
        // checked after the run, when the page may have freed its parts.
        steps[1] = [&] {
            fullScreen = page->videoPage && page->videoPage->video && page->videoPage->w == kScreenWidth &&
                         page->videoPage->h == kScreenHeight;
            bare = page->wrappedLines.empty() && page->closeRect == Rect{} && page->windowRect == Rect{};
        };
        // With no input the step stays empty and the video has to end the page.
        if (c.input)
            steps[2] = c.input;
        const std::uint32_t result = runSteps(page, steps);
        // A button still held would carry over into the next case; pumping the events takes the
        // release out of the queue before a new page runs.
        pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, false);
        pad->setButton(SDL_GAMEPAD_BUTTON_EAST, false);
        engine.pumpEvents();
        EXPECT_NE(result, kRanOut);
        EXPECT_TRUE(fullScreen);
        EXPECT_TRUE(bare) << "no window, text or close button";
        // The input goes in after the third frame, which leaves three more for the page to end.
        if (c.input)
            EXPECT_LE(framesDrawn, 6u) << "ended at once";
        else
            EXPECT_GT(framesDrawn, 10u) << "ended with the clip";
    }
}

TEST_F(TitleTeamPageTest, TheTitleFadesAndRestartsItsMusicAroundThePageOrEndsOnAQuit)
{
    GameProfile& shown = profile();
    shown.titleMenu = SampleGen::kSampleTitleMenu;
    // With no New Year menu the date on which the test runs cannot change the menu.
    shown.titleNewYearMenu.clear();
    shown.titleMusic = "title.ogg";
    shown.teamInfoFile = "team.txt";
    // No video, so the page shows the team text and stays until it is closed.
    shown.titleTeamVideo.clear();
    ResourceManagerTestAccess::hasActive(ResourceManager::instance()) = true;
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "a quit on the page" : "closed");
        const auto title = std::make_shared<Title>(true);
        int pageFrames = 0;
        // -1 means never seen and matches neither expected level, 0 or 255.
        int fadeDuringPage = -1;
        int fadeAfter = -1;
        bool pageDone = false;
        std::vector<Step> steps(120);
        steps[2] = [&] {
            const int x = title->teamBtn->x + title->teamBtn->w / 2;
            const int y = title->teamBtn->y + title->teamBtn->h / 2;
            TestSupport::restMouseAt(x, y);
            MenuTest::pushMouseButton(true, x, y);
            MenuTest::pushMouseButton(false, x, y);
        };
        // The same step for every later frame, because the frame on which the fade ends and the
        // page opens is not fixed. It decides by the element on top.
        for (std::size_t i = 3; i < steps.size(); ++i)
            steps[i] = [&] {
                if (dynamic_cast<TitleTeam*>(top())) {
                    ++pageFrames;
                    fadeDuringPage = title->weather ? title->weather->fadeLevel : -1;
                    // Equal, not at least: the quit or the Escape is sent once only.
                    if (pageFrames == 5) {
                        if (quit)
                            Element::requestQuit();
                        else
                            MenuTest::pushKey(SDL_SCANCODE_ESCAPE, true);
                    }
                } else if (pageFrames > 0) {
                    // Overwritten on every frame after the page, so the value checked at the end
                    // is the one after the title has faded in again.
                    pageDone = true;
                    fadeAfter = title->weather ? title->weather->fadeLevel : -1;
                }
            };
        // The music is observed through the title's log line, one for each start.
        testing::internal::CaptureStderr();
        const std::uint32_t result = runSteps(title, steps);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_GE(pageFrames, 5);
        EXPECT_EQ(fadeDuringPage, 0) << "the title faded out";
        std::size_t musicStarts = 0;
        for (std::size_t at = log.find("Title: playing title music"); at != std::string::npos;
             at = log.find("Title: playing title music", at + 1))
            ++musicStarts;
        if (quit) {
            EXPECT_EQ(result, ElementFlags::kQuit);
            EXPECT_EQ(musicStarts, 1u) << log;
        } else {
            // Closing the page leaves the title running until the steps run out. The music has
            // started twice by then: with the title and again after the page.
            EXPECT_EQ(result, kRanOut);
            EXPECT_TRUE(pageDone);
            EXPECT_EQ(fadeAfter, 255) << "lit again";
            EXPECT_EQ(musicStarts, 2u) << log;
        }
    }
}

}  // namespace
}  // namespace TitleTeamTests
