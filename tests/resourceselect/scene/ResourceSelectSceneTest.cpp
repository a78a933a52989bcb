// The selection scene's life on the element loop: entering a pack, the rows
// that refuse, the roads out (exit button, quit, window close) with a
// running install task, a second run, the press made before the selectScene
// showed, and the components it builds.
#include "SceneFixture.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "resourceselect/packlist/DescriptionScrollbar.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/element/ElementFlags.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace SceneTest {
namespace {

// Exercises the scene in two ways. runScript plays a list of frames through the element loop, with
// callbacks that push input or inspect the scene while it is up. Other tests call start() and then
// single methods, setting "running" by hand where they need to see whether a method tried to leave
// the loop. Click positions come from the laid-out components, so the scene must have started
// before one is computed. The outcome is read from the run's result, the active pack, the status
// text or the log on stderr.
class ResourceSelectSceneLoop : public SceneLoopTest {
protected:
    void twoPacks()
    {
        pack("a", manifest("first"));
        pack("b", manifest("second"));
        ASSERT_TRUE(startManager());
    }
    // The centre of the list's card `index` once the selectScene has laid it out.
    static AEvent clickEvent(ResourceSelectScene& selectScene, int index, bool down)
    {
        // Reads the current layout, so it is valid only between a start and the matching
        // freeResource, after which the list is null.
        const auto list = Access::packList(selectScene);
        const auto& card = list->cards[static_cast<std::size_t>(index)];
        const int x = card->x + card->w / 2;
        const int y = card->y + card->h / 2;
        return down ? mouseDown(x, y) : mouseUp(x, y);
    }
};

TEST_F(ResourceSelectSceneLoop, ClickingALocalPackEntersAndRemembersIt)
{
    twoPacks();
    const auto selectScene = makeScene("second");
    // The log line is caught because it names the chosen index, which the last check compares.
    testing::internal::CaptureStderr();
    // The empty first frame lets the scene start and lay out its cards. The click is worked out
    // inside the second frame's callback for that reason, and the later frames leave time for the
    // loop to handle it.
    const std::uint32_t result = runScript(selectScene, {ScriptFrame{},
                                                   ScriptFrame{{}, 16, [&] {
                                                                   engine.pushEvent(clickEvent(*selectScene, 1, true));
                                                                   engine.pushEvent(clickEvent(*selectScene, 1, false));
                                                               }},
                                                   ScriptFrame{}, ScriptFrame{}});
    const std::string output = testing::internal::GetCapturedStderr();
    // Only the quit bit is tested, so other bits of the result may be set.
    EXPECT_EQ(result & ResourceSelectScene::kQuitResult, 0u) << output;
    EXPECT_TRUE(ResourceManager::instance().hasActivePack());
    EXPECT_EQ(ResourceManager::instance().activeGameProfile().id, "second");
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs/save/system/resource_selection.ini"));
    EXPECT_NE(output.find("ResourceSelectScene: user selected local index 1 (entry=1)"), std::string::npos) << output;
}

TEST_F(ResourceSelectSceneLoop, RowsThatCannotBeEnteredOnlySayWhy)
{
    // Two packs with one id make both rows configuration errors, while "future" asks for an engine
    // newer than the running one. This covers both wordings of the refusal.
    pack("a", manifest("twin"));
    pack("b", manifest("twin"));
    pack("c", manifest("future", "[Release]\nMinimumEngineVersion=99.0.0\n"));
    ASSERT_TRUE(startManager());
    const auto selectScene = makeScene();
    ASSERT_TRUE(selectScene->start());
    ASSERT_EQ(selectScene->rows().size(), 3u);
    const auto list = Access::packList(*selectScene);
    for (int index = 0; index < list->cardCount(); ++index) {
        // A copy, so that the name and flag stay valid even if the calls below rebuild the rows.
        const ResourceListRow row = selectScene->rows()[static_cast<std::size_t>(index)];
        list->select(index);
        selectScene->activateSelectedResource();
        const std::string prefix = row.engineTooOld ? "当前引擎版本过低，不能进入：" : "资源配置错误，不能进入：";
        EXPECT_EQ(selectScene->statusText(), prefix + row.name);
        // Goes past the selection and asks directly; the entry itself must refuse too.
        selectScene->enterLocalPack(index);
        EXPECT_FALSE(ResourceManager::instance().hasActivePack());
    }
}

TEST_F(ResourceSelectSceneLoop, AFailedActivationIsLoggedAndTheSceneRunsOn)
{
    twoPacks();
    const auto selectScene = makeScene();
    ASSERT_TRUE(selectScene->start());
    // Removed after start(), so the rows still list packs whose folders are gone. Both go, so it
    // does not matter which of them stands at index 0.
    std::filesystem::remove_all(folder / "packs/a");
    std::filesystem::remove_all(folder / "packs/b");
    testing::internal::CaptureStderr();
    // Stands in for the loop: a scene that left would change this value, and the check below finds
    // it still 1.
    selectScene->running = 1;
    selectScene->enterLocalPack(0);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("ResourceSelectScene: failed to install routing for local index"), std::string::npos) << output;
    EXPECT_NE(output.find("(entry=0)"), std::string::npos) << output;
    EXPECT_EQ(selectScene->running, 1);
    EXPECT_FALSE(ResourceManager::instance().hasActivePack());
    selectScene->running = 0;
}

TEST_F(ResourceSelectSceneLoop, ExitQuitAndWindowCloseEndWithTwo)
{
    twoPacks();
    const struct {
        const char* name;
        std::uint32_t eventType;  // 0: the exit button's click
    } cases[] = {{"exit button", 0}, {"window close", AEventType::CloseRequested}, {"quit", AEventType::Quit}};
    // A quit stays pending for every later run, so it comes last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so that no closing state carries over from the one before.
        const auto selectScene = makeScene();
        // Atomic because the task's thread sets it and this thread reads it.
        std::atomic<bool> sawCancel{false};
        const std::uint32_t result = runScript(
            selectScene, {ScriptFrame{},
                    ScriptFrame{{}, 16,
                                [&] {
                                    // Installed from within a frame, so the task is already
                                    // running when the request to leave arrives in the same frame.
                                    selectScene->setInstallRunner(std::make_unique<GameLoading::ExclusiveLoadingRunner>(
                                        [&](const GameLoading::LoadingCancellationToken& token) {
                                            while (!token.isCancellationRequested())
                                                std::this_thread::yield();
                                            // Reached only after the token was cancelled, so the
                                            // flag proves that the task saw the request and was
                                            // not just dropped.
                                            sawCancel = true;
                                            return GameLoading::LoadingTaskResult{};
                                        }));
                                    if (c.eventType != 0) {
                                        engine.pushEvent(makeEvent(c.eventType, 0, 0, 0));
                                        return;
                                    }
                                    const auto exit = Access::exitButton(*selectScene);
                                    const int x = exit->x + exit->w / 2;
                                    const int y = exit->y + exit->h / 2;
                                    // The pointer moves onto the button before the press, as it
                                    // would with a real mouse.
                                    engine.pushEvent(mouseMove(x, y));
                                    engine.pushEvent(mouseDown(x, y));
                                    engine.pushEvent(mouseUp(x, y));
                                }},
                    ScriptFrame{}, ScriptFrame{}, ScriptFrame{}});
        EXPECT_EQ(result, ResourceSelectScene::kQuitResult);
        EXPECT_TRUE(sawCancel) << "the quit returns only after the task saw the cancellation";
        EXPECT_FALSE(Access::hasInstallRunner(*selectScene));
        EXPECT_FALSE(ResourceManager::instance().hasActivePack());
    }
}

TEST_F(ResourceSelectSceneLoop, FreeingTwiceAndASecondRunStartClean)
{
    twoPacks();
    const auto selectScene = makeScene();
    ASSERT_TRUE(selectScene->start());
    selectScene->freeResource();
    // The second call finds everything already released and must leave the same empty state.
    selectScene->freeResource();
    EXPECT_TRUE(selectScene->children.empty());
    EXPECT_TRUE(selectScene->rows().empty());
    EXPECT_EQ(Access::packList(*selectScene), nullptr);

    // Kept outside the run, because the children are gone by the time runScript returns.
    std::size_t childrenInRun = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        runScript(selectScene, {ScriptFrame{{}, 16, [&] {
                                           childrenInRun = selectScene->children.size();
                                           EXPECT_EQ(selectScene->rows().size(), 2u);
                                           // Only the start's line: no online address is configured.
                                           EXPECT_EQ(selectScene->statusText(),
                                                     "未配置资源和主程序在线目录，当前资源仍可直接进入");
                                       }}});
        // The same number on both passes shows that the second run neither lacks components nor
        // keeps those of the first, which would give 74.
        EXPECT_EQ(childrenInRun, 37u);
        EXPECT_TRUE(selectScene->children.empty()) << "exit releases everything";
    }
}

TEST_F(ResourceSelectSceneLoop, APressQueuedBeforeTheSceneShowedIsDropped)
{
    twoPacks();
    const auto selectScene = makeScene();
    // Where the first card will be: laid out on a selectScene started once.
    ASSERT_TRUE(selectScene->start());
    // Taken while the scene is laid out, since freeResource drops the cards. The later run lays
    // them out in the same place, so the press would hit the first card if it were delivered.
    const AEvent down = clickEvent(*selectScene, 0, true);
    const AEvent up = clickEvent(*selectScene, 0, false);
    selectScene->freeResource();
    SDL_Event press{};
    press.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.down = true;
    press.button.x = static_cast<float>(down.x);
    press.button.y = static_cast<float>(down.y);
    // Goes into SDL's own queue before the scene runs, unlike the other tests' input, which is
    // pushed through the engine during a frame.
    SDL_PushEvent(&press);
    press.type = SDL_EVENT_MOUSE_BUTTON_UP;
    // The structure is used again, so the release has the same button and position as the press.
    press.button.down = false;
    SDL_PushEvent(&press);
    (void)up;
    const std::uint32_t result = runScript(selectScene, {ScriptFrame{}, ScriptFrame{}, ScriptFrame{}});
    EXPECT_EQ(result, 0u);
    EXPECT_FALSE(ResourceManager::instance().hasActivePack()) << "the early press picked no card";
}

TEST_F(ResourceSelectSceneLoop, TheScrollbarsClickAloneDoesNothing)
{
    twoPacks();
    const auto selectScene = makeScene();
    ASSERT_TRUE(selectScene->start());
    selectScene->running = 1;
    const auto scrollbar = Access::descriptionScrollbar(*selectScene);
    // Marks the scrollbar as clicked by hand and calls the handler directly, so the check concerns
    // the handler's choice and not hit testing.
    scrollbar->flags = ElementFlags::kClicked;
    selectScene->onChildClick(scrollbar);
    EXPECT_EQ(selectScene->running, 1);
    EXPECT_FALSE(ResourceManager::instance().hasActivePack());
    selectScene->running = 0;
}

TEST_F(ResourceSelectSceneLoop, TheDrawnBackgroundHasItsBandsSideBandsAndLines)
{
    twoPacks();
    const auto selectScene = makeScene();
    ASSERT_TRUE(selectScene->start());
    // The frame has to be prepared before draw(), which is called here without the loop.
    ASSERT_TRUE(engine.prepareFrame());
    selectScene->draw();
    // 640 x 480: bands 26 high, side bands 53 wide, all under a 64-alpha veil.
    EXPECT_TRUE(drawnAt(320, 10, 0xFF130F0Cu)) << "first band (26, 20, 16) dimmed";
    // Bands of 26 start at multiples of 26, so row 470 lies in band 18, which begins at 468 and is
    // cut off at 480. The veil leaves (255 - 64) / 255, about 0.75, of a colour: 22 becomes about
    // 16.5 and shows as 0x10.
    EXPECT_TRUE(drawnAt(320, 470, 0xFF1A1410u)) << "last band (36, 27, 22) dimmed";
    // x = 5 is within the 53 pixels of the left band; the other samples use x = 320, well clear of
    // both side bands.
    EXPECT_TRUE(drawnAt(5, 200, 0xFF211310u)) << "left side band";
    EXPECT_TRUE(drawnAt(320, 1, 0xFFBBA062u)) << "top line";
    EXPECT_TRUE(drawnAt(320, 478, 0xFF83633Cu)) << "bottom line";
}

TEST_F(ResourceSelectSceneLoop, ComponentsInTheirOrderWithTheirLooks)
{
    twoPacks();
    const auto selectScene = makeScene();
    ASSERT_TRUE(selectScene->start());
    // The wide layout keeps the top buttons' captions as they were made.
    Access::computeLayout(*selectScene, 1280, 720);
    ASSERT_EQ(selectScene->children.size(), 37u);
    // Children are kept in priority order; all share one, so creation order holds.
    std::vector<std::string> names;
    for (const auto& child : selectScene->children)
        names.push_back(child->name);
    EXPECT_EQ(names[1], "resource-select-description-area");
    EXPECT_EQ(names[2], "resource-select-description-scrollbar");
    EXPECT_EQ(names[3], "resource-select-exit");
    EXPECT_EQ(names[11], "display-settings-previous-0");
    // The arrows are created in pairs, so row n has its previous button at 11 + 2n and its next
    // button at 12 + 2n; for row 4 that gives 20.
    EXPECT_EQ(names[12], "display-settings-next-0");
    EXPECT_EQ(names[20], "display-settings-next-4");
    EXPECT_EQ(names[32], "resource-select-save-import");
    const struct {
        const char* name;
        const char* caption;
        int font;
        // Visibility with no dialog open, which is why the buttons of the settings, help, install
        // and export dialogs are false.
        bool shown;
    } buttons[] = {
        {"resource-select-exit", "退出", 17, true},
        {"resource-select-cheat-help", "作弊说明", 17, true},
        {"resource-select-remove", "删除游戏", 16, false},
        {"resource-select-save-management", "存档管理", 17, true},
        {"resource-select-display-settings", "设置", 17, true},
        {"display-settings-previous-2", "‹", 24, false},
        {"display-settings-clear-cache", "清理缓存", 18, false},
        {"resource-select-cheat-help-close", "知道了", 20, false},
        {"resource-select-install-back", "返回", 19, false},
        {"resource-select-install-next", "下一页", 16, false},
        {"resource-select-save-export", "导出存档", 18, false},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        const auto found = std::find(names.begin(), names.end(), b.name);
        ASSERT_NE(found, names.end());
        // names was filled in child order, so the position of the name is also the position of the
        // child. The cast gives null for a component of another type, which the next check
        // catches.
        const auto button =
            std::dynamic_pointer_cast<FlatTextButton>(selectScene->children[static_cast<std::size_t>(found - names.begin())]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->caption.text, b.caption);
        EXPECT_EQ(button->caption.fontSize, b.font);
        // The delete button shows beside a pack it may delete.
        const bool removable = std::string(b.name) == "resource-select-remove" &&
                               ResourceManager::instance().isEntryDeletable(selectScene->rows()[0].localIndex);
        // The table has false for the delete button; a deletable first pack turns the expectation
        // to true, so the test does not depend on which case applies.
        EXPECT_EQ(button->visible != 0, b.shown || removable);
        EXPECT_EQ(button->style().borderWidth, 2);
        EXPECT_EQ(button->style().textInset, 8);
    }
    const auto& links = Access::externalLinks(*selectScene);
    ASSERT_EQ(links.size(), 4u);
    for (int index = 0; index < 4; ++index) {
        // The tag equals the link's place in the list, 0 to 3. Links keep the default border
        // width, unlike the buttons above, which are checked for 2.
        EXPECT_EQ(links[static_cast<std::size_t>(index)]->tag, index);
        EXPECT_EQ(links[static_cast<std::size_t>(index)]->style().borderWidth, FlatTextButtonStyle{}.borderWidth);
    }
    EXPECT_TRUE(selectScene->allowsImmediateClose());
    // Immediate closing follows the exit button: once the button takes no input, the window may
    // not close at once either.
    Access::exitButton(*selectScene)->inputEnabled = 0;
    EXPECT_FALSE(selectScene->allowsImmediateClose());
}

}  // namespace
}  // namespace SceneTest
