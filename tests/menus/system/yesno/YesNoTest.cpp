// The yes/no box on the sample pack's files: its answers to clicks, keys,
// pad buttons and a quit, the rebuild after a logical-size change, the
// fallback layout, the question on screen and the hint bar.
#include "MenuLoopFixture.h"
#include "SampleYesNo.h"
#include "SavedRouting.h"
#include "TempDir.h"

#include "menus/system/yesno/YesNo.h"
#include "platform/routing/RoutingState.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/labels/Label.h"
#include "ui/element/ElementFlags.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace YesNoBoxTest {
namespace {

constexpr const char* kQuestion = "是否退出游戏？";

// Each test gets a temporary asset tree holding the sample pack, with the file roots pointed at
// it, and then builds a real box from those files. The usual path is makeBox, then runUntilClosed,
// which feeds scripted input through the loop and returns the box's answer. Tests that need a
// different pack call writeSampleFiles again before makeBox, because a box that already exists was
// built from the earlier files.
class YesNoTest : public MenuTest::MenuLoopTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first and TearDown runs in the reverse order, with the base last.
        // The image cache is reached through a static call and so is not tied to one test; it is
        // purged at both ends so that pictures loaded from one test's temporary directory don't
        // serve another's.
        MenuTest::MenuLoopTest::SetUp();
#ifdef VESKARA_SAMPLE_FONT
        engine.setFontFile(VESKARA_SAMPLE_FONT);
#endif
        BaseComponent::purgeImageCache();
        std::filesystem::create_directories(dir / "assets/pack");
        File::setCollectionRoot((dir / "assets").string() + "/");
        File::setActivePackRoot((dir / "assets/pack").string() + "/");
        writeSampleFiles();
    }
    void TearDown() override
    {
        BaseComponent::purgeImageCache();
        saved_.restore();
        MenuTest::MenuLoopTest::TearDown();
    }

    // The sample box's files, with `edits` (path, text or nullopt to leave
    // the file out) applied.
    void writeSampleFiles(const std::vector<std::pair<std::string, std::optional<std::string>>>& edits = {})
    {
        // The whole directory goes first, because SetUp has already written the full set: a file
        // left out through nullopt would otherwise still be there from that first write. An edit
        // whose path matches none of the sample files has no effect, and if a path is listed twice
        // the later entry wins.
        std::filesystem::remove_all(dir / "assets/pack/ini/ui/yesno");
        for (const SampleGen::SampleFile& file : SampleGen::sampleYesNoFiles()) {
            std::optional<std::string> text(std::string(file.bytes.begin(), file.bytes.end()));
            for (const auto& [path, replacement] : edits)
                if (path == file.path)
                    text = replacement;
            if (text)
                dir.writeFile("assets/pack/" + file.path, *text);
        }
    }

    static std::shared_ptr<YesNo> makeBox() { return std::make_shared<YesNo>(kQuestion); }

    static constexpr std::uint32_t kFramesRanOut = 0x8000;  // never one of the box's answers

    // Runs the box until it closes itself, giving input `i` before the poll
    // of frame i; after `maxFrames` drawn frames it is ended with
    // kFramesRanOut.
    std::uint32_t runUntilClosed(const std::shared_ptr<YesNo>& box, std::vector<std::function<void()>> inputs,
                                 int maxFrames = 6)
    {
        int drawn = 0;
        // The hook runs after a frame is drawn, so what it pushes is read by the next frame's
        // poll. With the default of 6 frames, entry 0 is given before run(), entries 1 to 5 after
        // drawn frames 1 to 5, and the sixth drawn frame ends the loop; an entry 6 would never be
        // given. An empty function skips its frame.
        Element::setAfterDrawHook([&](Engine*) {
            const auto frame = static_cast<std::size_t>(++drawn);
            if (drawn >= maxFrames) {
                box->exitLoop(kFramesRanOut);
                return;
            }
            if (frame < inputs.size() && inputs[frame])
                inputs[frame]();
        });
        if (!inputs.empty() && inputs.front())
            inputs.front()();
        const std::uint32_t result = box->run();
        // The hook is static and captures this call's locals by reference, so it has to be removed
        // before they go out of scope.
        Element::setAfterDrawHook({});
        return result;
    }

    TestSupport::TempDir dir;

private:
    // Constructed together with the fixture, so before SetUp changes the roots; TearDown calls
    // restore() on it explicitly.
    SavedRouting saved_;
};

// The middle point of the element.
std::pair<int, int> centreOf(const Element& element)
{
    // Integer division rounds down: x = 10 and w = 41 give 30, which is still inside the element.
    return {element.x + element.w / 2, element.y + element.h / 2};
}

// A click (press and release) at the element's centre, all in one frame's events.
void clickOn(const Element& element)
{
    const auto [x, y] = centreOf(element);
    TestSupport::restMouseAt(x, y);
    MenuTest::pushMouseButton(true, x, y);
    MenuTest::pushMouseButton(false, x, y);
}

TEST_F(YesNoTest, TheSampleBoxHasItsButtonsAndTheQuestion)
{
    const auto box = makeBox();
    ASSERT_TRUE(box->yesButton);
    ASSERT_TRUE(box->noButton);
    ASSERT_TRUE(box->label);
    EXPECT_TRUE(std::dynamic_pointer_cast<TextButton>(box->yesButton)) << "the menu's own buttons";
    EXPECT_EQ(box->label->text, kQuestion);
    EXPECT_EQ(box->priority, 0);
    EXPECT_EQ(box->name, YesNo::kElementName);
    // The focus starts on "no", so confirming without moving it declines. Later tests rely on this
    // starting point.
    EXPECT_EQ(box->focusScope.focusedName(), "no");
    // The window lies in the middle of the screen.
    EXPECT_EQ(box->x, (kScreenWidth - SampleGen::kSampleYesNoWidth) / 2);
    EXPECT_EQ(box->yesButton->x, box->x + SampleGen::kSampleYesNoYesLeft);
}

TEST_F(YesNoTest, ItAnswersClicksKeysPadButtonsAndAQuit)
{
    connectPad();
    // The inputs are a function of the box because each case gets a new one, built inside the
    // loop. The lambdas keep a reference to that box, which outlives the run. A leading {} lets
    // one frame be drawn before the input; the Return case leaves it out so that the key is
    // already queued at the first poll.
    const struct {
        const char* what;
        std::function<std::vector<std::function<void()>>(const YesNo&)> inputs;
        std::uint32_t result;
    } cases[] = {
        {"a click on yes", [](const YesNo& box) -> std::vector<std::function<void()>> {
             return {{}, [&box] { clickOn(*box.yesButton); }};
         }, YesNo::kYes},
        {"a click on no", [](const YesNo& box) -> std::vector<std::function<void()>> {
             return {{}, [&box] { clickOn(*box.noButton); }};
         }, YesNo::kNo},
        {"Escape", [](const YesNo&) -> std::vector<std::function<void()>> {
             return {{}, [] { MenuTest::pushKey(SDL_SCANCODE_ESCAPE, true); }};
         }, YesNo::kNo},
        {"Return right after opening: the focus is on no",
         [](const YesNo&) -> std::vector<std::function<void()>> {
             return {[] { MenuTest::pushKey(SDL_SCANCODE_RETURN, true); }};
         }, YesNo::kNo},
        {"Return after the focus moved to yes", [](const YesNo& box) -> std::vector<std::function<void()>> {
             // The focus moves after the first drawn frame and Return is pushed after the second,
             // so the key meets a focus that has already changed. The const_cast is valid because
             // makeBox creates a non-const object.
             return {{}, [&box] { const_cast<YesNo&>(box).focusScope.focusByName("yes"); },
                     [] { MenuTest::pushKey(SDL_SCANCODE_RETURN, true); }};
         }, YesNo::kYes},
        {"the pad's cancel button", [this](const YesNo&) -> std::vector<std::function<void()>> {
             return {{}, press(SDL_GAMEPAD_BUTTON_EAST), release(SDL_GAMEPAD_BUTTON_EAST)};
         }, YesNo::kNo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto box = makeBox();
        EXPECT_EQ(runUntilClosed(box, c.inputs(*box)), c.result);
        // Events that the closed box did not read would otherwise be polled by the next case's
        // box.
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }
    {
        SCOPED_TRACE("a quit");
        const auto box = makeBox();
        const std::uint32_t result = runUntilClosed(box, {{}, [] { Element::requestQuit(); }});
        // The quit is tested as a bit within the result, not by equality, so other bits may be set
        // beside it. The request is made through a static call, hence the reset before another
        // loop runs.
        EXPECT_NE(result & ElementFlags::kQuit, 0u);
        Element::resetGlobals();
    }
}

TEST_F(YesNoTest, BothButtonsClickedInOneFrameAnswerYes)
{
    const auto box = makeBox();
    EXPECT_EQ(runUntilClosed(box, {{},
                                   [&box] {
                                       // "No" is clicked first and both clicks are queued before
                                       // the same poll, so a box that settled on the first click
                                       // would answer kNo and fail here.
                                       clickOn(*box->noButton);
                                       clickOn(*box->yesButton);
                                   }}),
              YesNo::kYes);
}

TEST_F(YesNoTest, ALogicalSizeChangeRebuildsWithTheQuestionAndTheFocus)
{
    const auto box = makeBox();
    // The focus is moved off its starting place first; had it stayed on "no", a rebuild that
    // merely reset the focus would look the same as one that kept it.
    ASSERT_TRUE(box->focusScope.focusByName("yes"));
    // Holding the old button keeps it alive through the rebuild, so the new one can't land at the
    // same address and make the comparison below misleading.
    const std::shared_ptr<Button> before = box->yesButton;
    box->relayout(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(box->yesButton);
    EXPECT_NE(box->yesButton, before) << "built anew";
    ASSERT_TRUE(box->label);
    EXPECT_EQ(box->label->text, kQuestion);
    EXPECT_EQ(box->focusScope.focusedName(), "yes");
}

TEST_F(YesNoTest, AMenuWithoutItsLabelBuildsAllThreeFromTheFallbackFiles)
{
    // This menu names a window and both buttons but no label. One absent part is enough to make
    // the box take all three from the fallback files, not just the label.
    const std::string menu = "[menu]\r\nname=yesnoMenu\r\nwindow=ini\\ui\\yesno\\window.ini\r\n"
                             "[component1]\r\ntype=TextButton\r\nname=yes\r\nfile=ini\\ui\\yesno\\yes.ini\r\n"
                             "[component2]\r\ntype=TextButton\r\nname=no\r\nfile=ini\\ui\\yesno\\no.ini\r\n";
    writeSampleFiles({{SampleGen::kSampleYesNoMenu, menu}});
    const auto box = makeBox();
    ASSERT_TRUE(box->yesButton);
    ASSERT_TRUE(box->noButton);
    ASSERT_TRUE(box->label);
    EXPECT_FALSE(std::dynamic_pointer_cast<TextButton>(box->yesButton)) << "the fallback's plain button";
    EXPECT_FALSE(std::dynamic_pointer_cast<TextButton>(box->noButton));
    EXPECT_EQ(box->label->text, kQuestion);
    // If the menu's two buttons had stayed beside the three fallback elements, the count would be
    // 5.
    EXPECT_EQ(box->children.size(), 3u) << "the menu's own buttons are gone";
    EXPECT_TRUE(box->components.empty());
    EXPECT_EQ(box->w, SampleGen::kSampleYesNoWidth) << "the panel from the fallback window file";
    EXPECT_EQ(box->focusScope.focusedName(), "no");
    EXPECT_EQ(runUntilClosed(box, {{}, [&box] { clickOn(*box->yesButton); }}), YesNo::kYes);
}

TEST_F(YesNoTest, WithoutTheFallbackFilesTheReferencesStayEmptyAndCancelStillAnswersNo)
{
    writeSampleFiles({{SampleGen::kSampleYesNoMenu, std::nullopt},
                      {SampleGen::kSampleYesNoFallbackYes, std::nullopt},
                      {SampleGen::kSampleYesNoFallbackNo, std::nullopt},
                      {SampleGen::kSampleYesNoFallbackLabel, std::nullopt}});
    const auto box = makeBox();
    EXPECT_FALSE(box->yesButton);
    EXPECT_FALSE(box->noButton);
    EXPECT_FALSE(box->label);
    EXPECT_TRUE(box->focusScope.entries().empty());
    // With no focus entries Return finds nothing to activate, so the loop runs until the frame
    // limit ends it. The same box is then run again, which shows that Escape needs no button to
    // answer no.
    EXPECT_EQ(runUntilClosed(box, {{}, [] { MenuTest::pushKey(SDL_SCANCODE_RETURN, true); }}), kFramesRanOut)
        << "nothing to confirm";
    EXPECT_EQ(runUntilClosed(box, {{}, [] { MenuTest::pushKey(SDL_SCANCODE_ESCAPE, true); }}), YesNo::kNo);
    box->relayout(kScreenWidth, kScreenHeight);
    EXPECT_FALSE(box->label);
}

TEST_F(YesNoTest, TheQuestionIsDrawnOnThePanel)
{
    const auto countInk = [this](const std::shared_ptr<YesNo>& box) {
        const Label& label = *box->label;
        // Starting at -1 separates "the check never ran" from "no ink found": both expectations
        // below fail on -1. The check samples every second pixel in each direction, so a 100 by 20
        // label gives 50 * 10 = 500 samples, and counts those that differ from the panel's fill
        // colour.
        int ink = -1;
        runFrames(box, {{{}, [&] {
                             ink = 0;
                             for (int y = label.y; y < label.y + label.h; y += 2)
                                 for (int x = label.x; x < label.x + label.w; x += 2)
                                     ink += pixelAt(x, y) != SampleGen::kSampleYesNoFill ? 1 : 0;
                         }}});
        return ink;
    };
    const auto box = makeBox();
    ASSERT_TRUE(box->label);
    EXPECT_GT(countInk(box), 20);

    const auto silent = std::make_shared<YesNo>("");
    ASSERT_TRUE(silent->label);
    EXPECT_EQ(countInk(silent), 0) << "the panel picture alone";
}

TEST_F(YesNoTest, TheHintBarShowsOnlyInGamepadMode)
{
    connectPad();
    const auto box = makeBox();
    std::vector<std::size_t> hints;
    const auto note = [&] { hints.push_back(box->hintCache.size()); };
    runFrames(box, {{{}, note},
                    {[] { MenuTest::pushKey(SDL_SCANCODE_LEFT, true); }, note},
                    {press(SDL_GAMEPAD_BUTTON_DPAD_LEFT), note},
                    {release(SDL_GAMEPAD_BUTTON_DPAD_LEFT), note}});
    // One entry per step. The pad is connected from the start, yet the first frame and the
    // keyboard step give 0; the first pad press brings the 3 hints, and releasing the button
    // doesn't take them away.
    EXPECT_EQ(hints, (std::vector<std::size_t>{0, 0, 3, 3}));
    EXPECT_EQ(box->focusScope.focusedName(), "yes") << "the pad moved the focus left";
}

TEST_F(YesNoTest, TheOpenerReadsAModalElementsResultValueAfterItsRun)
{
    const auto box = makeBox();
    EXPECT_EQ(box->resultValue, -1);
    EXPECT_EQ(box->tag, -1);
    EXPECT_EQ(runUntilClosed(box, {{}, [&box] {
                                       // The value and the loop's result are separate: run()
                                       // returns kYes while the 7 stays on the element for the
                                       // opener to read after the box has closed. The -1 checked
                                       // above is what it holds when nothing has set it.
                                       box->resultValue = 7;
                                       box->exitLoop(YesNo::kYes);
                                   }}),
              YesNo::kYes);
    EXPECT_EQ(box->resultValue, 7);
}

}  // namespace
}  // namespace YesNoBoxTest
