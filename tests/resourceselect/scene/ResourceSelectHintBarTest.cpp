// The selection scene's controller hint bar and raw events: when the bar
// shows, what it lists in each state, where it and the pages above it go,
// pointer events that end focus mode, key-downs that become UI actions, and
// the events a page, a dialog or a pending import swallows.
#include "SceneFixture.h"

#include "VirtualGamepad.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "resourceselect/packlist/DescriptionScrollbar.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SceneTest {
namespace {

// The entries as "slot text [alternatives]" joined by " | ".
std::string describe(const std::vector<ControllerHintEntry>& entries)
{
    std::string out;
    for (const ControllerHintEntry& entry : entries) {
        // The separator goes in front of the second and later entries, so an empty list gives an
        // empty string, which is what the cancelling case expects.
        if (!out.empty())
            out += " | ";
        // An entry with input 30, text "翻页" and the alternative 31 comes out as "30 翻页 /31".
        // std::to_string prints the uint8_t alternatives as numbers, where streaming them would
        // print characters.
        out += std::to_string(entry.input) + " " + entry.text;
        for (const std::uint8_t alternative : entry.alternatives)
            out += " /" + std::to_string(alternative);
    }
    return out;
}

class ResourceSelectHintBar : public SceneLoopTest {
protected:
    void TearDown() override
    {
        // The virtual pad goes before the controller input is reset, and both happen before the
        // base fixture tears down, so neither the pad nor its input state reaches the next test.
        pad.reset();
        resetControllerInput();
        SceneLoopTest::TearDown();
    }
    // A virtual pad open as the engine's gamepad and the input mode Gamepad.
    void gamepadNavigation()
    {
        plugInPad();
        setGlobalInputMode(InputMode::Gamepad);
    }
    std::shared_ptr<ResourceSelectScene> started()
    {
        pack("a", manifest("first"));
        pack("b", manifest("second"));
        startManager();
        auto s = makeScene();
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot be
        // used in a function that returns the scene.
        EXPECT_TRUE(s->start());
        return s;
    }
    // Runs one frame of the scene with `check` inside it, in focus mode.
    void inFrame(const std::shared_ptr<ResourceSelectScene>& s, std::function<void()> check)
    {
        // The script has a single frame without events. Focus mode is switched on inside the
        // frame, just before the check, so the check sees a scene that is running. An ASSERT that
        // fails in the check leaves only the check itself, not the test.
        runScript(s, {ScriptFrame{{}, 16, [&] {
                                      Access::focusActive(*s) = true;
                                      check();
                                  }}});
    }
};

TEST_F(ResourceSelectHintBar, ShowsOnlyForGamepadFocusOnTopOfTheRunStack)
{
    gamepadNavigation();
    const auto s = started();
    inFrame(s, [&] {
        EXPECT_TRUE(s->isHintBarShown());
        // 480 - 52 - 8 leaves 420 rows for pages while the bar shows. Once it is hidden, the same
        // call gives the full 480 below.
        EXPECT_EQ(s->dialogAreaHeight(), 480 - 52 - 8) << "pages end above the standard band";
        Access::keyboardFocus(*s) = true;
        EXPECT_FALSE(s->isHintBarShown()) << "focus mode from the keyboard";
        // Each condition is put back before the next one is broken, so every EXPECT_FALSE has
        // exactly one cause.
        Access::keyboardFocus(*s) = false;
        Access::focusActive(*s) = false;
        EXPECT_FALSE(s->isHintBarShown()) << "no focus mode";
        Access::focusActive(*s) = true;
        setGlobalInputMode(InputMode::Pointer);
        EXPECT_FALSE(s->isHintBarShown()) << "no gamepad navigation";
        EXPECT_EQ(s->dialogAreaHeight(), 480);
        // Gamepad mode has to be back before the frame ends, since the last check of the test
        // relies on it.
        setGlobalInputMode(InputMode::Gamepad);
    });
    // The script has ended, but input mode and focus are still right for the bar. Only the missing
    // place on the run stack can hide it now.
    Access::focusActive(*s) = true;
    EXPECT_FALSE(s->isHintBarShown()) << "not on the run stack";
}

TEST_F(ResourceSelectHintBar, TheEntriesFollowThePageDialogAndFocus)
{
    // No pad is plugged in here: the entries are read directly through hintEntries, whether or not
    // the bar would show.
    const auto s = started();
    const auto area = Access::descriptionArea(*s);
    const struct {
        const char* name;
        std::function<void()> set;
        const char* entries;
    } cases[] = {
        {"main page", [] {}, "20 选择 | 24 确认 | 30 翻页 /31 | 25 退出"},
        {"a row shown", [&] { Access::selectedRowIndex(*s) = 0; },
         "20 选择 | 24 确认 | 27 简介 | 30 翻页 /31 | 25 退出"},
        {"cheat help", [&] { Access::cheatHelpOpen(*s) = true; }, "24 关闭 /25"},
        {"display settings", [&] { Access::displaySettingsOpen(*s) = true; }, "20 选择 | 24 确认 | 25 返回"},
        {"cancelling", [&] { Access::dialogMode(*s) = Access::Mode::Cancelling; }, ""},
        {"confirm", [&] { Access::dialogMode(*s) = Access::Mode::Confirm; }, "20 选择 | 24 确认 | 25 返回"},
        {"working on a download", [&] { Access::dialogMode(*s) = Access::Mode::Working; }, "20 选择 | 24 确认 | 25 取消下载"},
        {"working on an import",
         [&] {
             // Working alone reads as a download, because the loop resets the operation to
             // ResourceDownload. The import case must set both values to get "取消导入".
             Access::dialogMode(*s) = Access::Mode::Working;
             Access::dialogOperation(*s) = Access::Operation::ResourceImport;
         },
         "20 选择 | 24 确认 | 25 取消导入"},
        {"one description page", [&] { ASSERT_TRUE(Access::focusScope(*s).focusByName("resource-description")); },
         "25 返回列表 /24"},
        {"paged description",
         [&] {
             // With the description focused, 25 and 24 both lead back to the list. Three pages add
             // the paging entry in front, while the single page of the previous case has none.
             ASSERT_TRUE(Access::focusScope(*s).focusByName("resource-description"));
             Access::descriptionPageCount(*s) = 3;
         },
         "20 翻页 /30 /31 | 25 返回列表 /24"},
    };
    // The description is an entry of the scope while it can take focus.
    area->inputEnabled = 1;
    // Added once for all cases. The reset in the loop only clears the highlight and deactivates
    // the scope, so focusByName still finds the entry in the last two cases.
    Access::focusScope(*s).add("resource-description", area, {}, {}, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The setters change the shared scene and never undo it, so every case starts from this
        // full reset. A new case that touches other state needs that state reset here too.
        Access::selectedRowIndex(*s) = -1;
        Access::cheatHelpOpen(*s) = false;
        Access::displaySettingsOpen(*s) = false;
        Access::dialogMode(*s) = Access::Mode::None;
        Access::dialogOperation(*s) = Access::Operation::ResourceDownload;
        Access::descriptionPageCount(*s) = 1;
        Access::focusScope(*s).clearHighlight();
        Access::focusScope(*s).deactivate();
        c.set();
        EXPECT_EQ(describe(Access::hintEntries(*s)), c.entries);
    }
}

TEST_F(ResourceSelectHintBar, TheBarSitsInThePanelUntilAPageOpens)
{
    gamepadNavigation();
    const auto s = started();
    inFrame(s, [&] {
        // Compact: the footer's place at the bottom of the panel.
        Access::computeLayout(*s, 640, 480);
        ControllerHintBarLayout bar = s->hintBarLayout();
        // The bar is centred: 56 + 528 + 56 = 640. In the larger layout below, 282 + 716 + 282 =
        // 1280.
        EXPECT_EQ(bar.x, 56);
        // Starting 71 above the panel's bottom with a height of 30, the bar ends 41 above it. In
        // the larger layout it ends 136 - 61 = 75 above.
        EXPECT_EQ(bar.y, Access::layout(*s).panelBottom() - 71);
        EXPECT_EQ(bar.width, 528);
        EXPECT_EQ(bar.height, 30);
        EXPECT_EQ(bar.fontSize, 12);
        EXPECT_EQ(bar.insetY, 2);
        // The usual height: a taller band over the credits.
        Access::computeLayout(*s, 1280, 720);
        bar = s->hintBarLayout();
        EXPECT_EQ(bar.x, 282);
        EXPECT_EQ(bar.y, Access::layout(*s).panelBottom() - 136);
        EXPECT_EQ(bar.width, 716);
        EXPECT_EQ(bar.height, 61);
        // A page uses the standard band of the screen.
        Access::cheatHelpOpen(*s) = true;
        // The layout is not computed again after the page opens, so hintBarLayout itself must
        // choose between the panel and the standard band on each call.
        bar = s->hintBarLayout();
        const ControllerHintBarLayout standard = controllerHintBarLayout(&engine);
        EXPECT_EQ(bar.y, standard.y);
        EXPECT_EQ(bar.width, standard.width);
        Access::cheatHelpOpen(*s) = false;
    });
}

TEST_F(ResourceSelectHintBar, NothingIsDrawnWhileAFileChoiceOrSaveTransferRuns)
{
    gamepadNavigation();
    const auto s = started();
    // Mode 0 is the control case: it shows that the bar does draw texts under this setup, so an
    // unchanged count for 7 and 8 means something.
    for (const std::int32_t mode : {0, 7, 8}) {
        SCOPED_TRACE(mode);
        inFrame(s, [&] {
            Access::dialogMode(*s) = static_cast<Access::Mode>(mode);
            Access::computeLayout(*s, 640, 480);
            ASSERT_TRUE(engine.prepareFrame());
            // Texts from the mode 0 pass may still be counted, so the later modes compare with the
            // count before drawing and not with zero.
            const std::size_t before = Access::hintTextCount(*s);
            s->drawOverlay();
            if (mode == 0)
                EXPECT_GT(Access::hintTextCount(*s), 0u);
            else
                EXPECT_EQ(Access::hintTextCount(*s), before);
            Access::dialogMode(*s) = Access::Mode::None;
        });
    }
}

TEST_F(ResourceSelectHintBar, TheCreditsGiveWayToTheHintBar)
{
    gamepadNavigation();
    const auto s = started();
    // A cached key is the text followed by four numbers, joined by newlines. The third is the
    // width, 528 or 716, the same as the hint bar has in these two layouts. The colour appears in
    // decimal.
    const auto credits = [&] { return Access::cachedKeys(*s, "引擎作者：Corvane\n"); };
    inFrame(s, [&] {
        for (const bool gamepad : {true, false}) {
            SCOPED_TRACE(gamepad);
            setGlobalInputMode(gamepad ? InputMode::Gamepad : InputMode::Pointer);
            Access::computeLayout(*s, 640, 480);
            // With the cache emptied first, any key found afterwards comes from this draw. The
            // second clear below likewise keeps the compact keys out of the check of the larger
            // layout.
            Access::textCache(*s).clear();
            ASSERT_TRUE(engine.prepareFrame());
            s->draw();
            if (gamepad) {
                EXPECT_TRUE(credits().empty());
                continue;
            }
            // Compact: three small lines in the hint bar's place.
            EXPECT_EQ(credits(), std::vector<std::string>{"引擎作者：Corvane\n11\n" + std::to_string(0xFFD8C59Au) +
                                                          "\n528\n10"});
            EXPECT_EQ(Access::cachedKeys(*s, "感谢：").size(), 1u);
            Access::textCache(*s).clear();
            Access::computeLayout(*s, 1280, 720);
            ASSERT_TRUE(engine.prepareFrame());
            Access::drawMainPanel(*s);
            EXPECT_EQ(credits(), std::vector<std::string>{"引擎作者：Corvane\n20\n" + std::to_string(0xFFD8C59Au) +
                                                          "\n716\n16"});
            // The larger layout uses the longer label "特别感谢：", where the compact one has "感谢：".
            EXPECT_EQ(Access::cachedKeys(*s, "特别感谢：").size(), 1u);
        }
    });
}

// A scene that records each UI action and whether a key was being
// dispatched while it arrived.
class RecordingSelectScene : public ResourceSelectScene {
public:
    RecordingSelectScene() : ResourceSelectScene("") {}
    // The base handler is not called, so a recorded action has no further effect on the scene.
    // Returning true reports it as handled.
    bool onHandleUIAction(UIAction action) override
    {
        actions.push_back(action);
        // Pushed together with the action, so the same index in both vectors belongs to one call.
        pendingDuring.push_back(ResourceSelectSceneTestAccess::keyActionPending(*this));
        return true;
    }
    std::vector<UIAction> actions;
    std::vector<bool> pendingDuring;
};

TEST_F(ResourceSelectHintBar, PointerEventsEndFocusModeAndKeysBecomeActions)
{
    pack("a", manifest("first"));
    startManager();
    const auto s = std::make_shared<RecordingSelectScene>();
    ASSERT_TRUE(s->start());
    // Both flags are set first, so that the pointer event can be seen to clear each of them.
    Access::focusActive(*s) = true;
    Access::keyboardFocus(*s) = true;
    AEvent move = mouseMove(10, 10);
    EXPECT_FALSE(s->onEvent(move)) << "the pointer event goes on to the components";
    EXPECT_FALSE(Access::focusActive(*s));
    EXPECT_FALSE(Access::keyboardFocus(*s));

    AEvent down = keyDown(SDL_SCANCODE_RETURN);
    // Marks a first press and not an auto-repeat.
    down.repeat = 0;
    EXPECT_TRUE(s->onEvent(down));
    // ASSERT, because the next checks index element 0 of both vectors.
    ASSERT_EQ(s->actions.size(), 1u);
    EXPECT_EQ(s->actions[0], UIAction::Confirm);
    EXPECT_TRUE(s->pendingDuring[0]);
    EXPECT_FALSE(Access::keyActionPending(*s)) << "set during the dispatch only";
    // The release passes through unhandled and adds no action, so one press and release gives one
    // Confirm.
    AEvent up = makeEvent(AEventType::KeyUp, SDL_SCANCODE_RETURN, 0, 0);
    EXPECT_FALSE(s->onEvent(up));
    EXPECT_EQ(s->actions.size(), 1u);
}

TEST_F(ResourceSelectHintBar, APageADialogOrAPendingImportSwallowsEveryEvent)
{
    const auto s = started();
    const struct {
        const char* name;
        // Points into the scene's own state. It is null for the dialog case, which is set through
        // the mode alone.
        bool* flag;
        std::int32_t dialog;
    } cases[] = {
        {"cheat help", &Access::cheatHelpOpen(*s), 0},
        {"display settings", &Access::displaySettingsOpen(*s), 0},
        {"pending import", &Access::importPending(*s), 0},
        {"dialog", nullptr, 2},
    };
    AEvent up = makeEvent(AEventType::KeyUp, SDL_SCANCODE_A, 0, 0);
    AEvent move = mouseMove(10, 10);
    // The baseline: with nothing open both events pass through, so a true result in the loop comes
    // from the case's state. A key-down would not serve here, as it can be consumed by becoming an
    // action.
    EXPECT_FALSE(s->onEvent(up));
    EXPECT_FALSE(s->onEvent(move));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.flag)
            *c.flag = true;
        Access::dialogMode(*s) = static_cast<Access::Mode>(c.dialog);
        EXPECT_TRUE(s->onEvent(up));
        EXPECT_TRUE(s->onEvent(move));
        if (c.flag)
            *c.flag = false;
        // Flag and mode are both restored, so the next case is not swallowed by the previous one's
        // state.
        Access::dialogMode(*s) = Access::Mode::None;
    }
}

TEST_F(ResourceSelectHintBar, ARelayoutDropsTheRenderedTexts)
{
    const auto s = started();
    // Puts one text in the cache, so that the empty cache after the relayout is a real change.
    ASSERT_TRUE(s->renderFittedText("中文", 16, 0xFFFFFFFFu, 0, 14));
    ASSERT_EQ(Access::textCache(*s).size(), 1u);
    s->relayout(800, 600);
    EXPECT_EQ(Access::textCache(*s).size(), 0u);
    EXPECT_EQ(s->w, 800);
    EXPECT_EQ(s->h, 600);
    // The panel follows the new size at once: 800 - 128 = 672, without a separate computeLayout
    // call.
    EXPECT_EQ(Access::layout(*s).panelRect.w, 672);
    EXPECT_FALSE(Access::descriptionScrollbar(*s)->visible);
}

}  // namespace
}  // namespace SceneTest
