// The title scene on the sample pack: the menu it picks, its five flows with
// the nested load list and game, the failure notices, the keys and the
// controller focus. Frames are driven by a fake clock that moves 50 ms per
// frame, so the fades end after a few frames.
#include "SampleCollectionMenuTest.h"
#include "SampleCollection.h"
#include "SampleMaps.h"
#include "SampleTitle.h"
#include "TempDir.h"

#include "../../../resources/ResourceManagerTestAccess.h"

#include "game/GameManager.h"
#include "game/start/MainScene.h"
#include "game/start/TitleGame.h"
#include "menus/hud/notices/SystemNotice.h"
#include "menus/system/saveload/SaveLoad.h"
#include "menus/system/title/Title.h"
#include "menus/system/title/TitleResourceListButton.h"
#include "platform/config/Config.h"
#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SlotCopies.h"
#include "save/folders/SlotNames.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/fades/FadeMask.h"
#include "ui/element/ElementFlags.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace TitleTests {
namespace {

// The notice that remembers what it was asked to show.
class RecordingNotice : public SystemNotice {
public:
    RecordingNotice() : SystemNotice(0) {}
    // Records first and then passes the call on, so the notice still behaves as it does in the
    // game.
    void push(const std::string& pushed, std::uint64_t durationMs) override
    {
        texts.push_back(pushed);
        durations.push_back(durationMs);
        SystemNotice::push(pushed, durationMs);
    }
    std::vector<std::string> texts;
    // Filled together with texts: entry i belongs to text i, unless a test clears one of the two.
    std::vector<std::uint64_t> durations;
};

using Step = std::function<void()>;

// Runs the title with scripted steps. Every title gets a recording notice through the factory, and
// the profile, factory and clock that it replaces for the process are put back after each test.
class TitleTest : public MenuTest::SampleCollectionMenuTest {
protected:
    // Shares no bit with the results 2 and 0x400000 that the title itself ends with here, so the
    // two kinds of end cannot be confused.
    static constexpr std::uint32_t kRanOut = 0x8000;

    void SetUp() override
    {
        MenuTest::SampleCollectionMenuTest::SetUp();
        ResourceManager& resources = ResourceManager::instance();
        // Saved before setMenus below writes to the live profile.
        savedProfile_ = ResourceManagerTestAccess::activeProfile(resources);
        savedActive_ = ResourceManagerTestAccess::hasActive(resources);
        setMenus("ini\\ui\\title\\title.menu.ini", "");
        // The factory is static and captures this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        Title::setNoticeFactoryForTesting([this] {
            auto made = std::make_shared<RecordingNotice>();
            // Shared with the fixture, so a notice can still be read after its title is gone.
            notices.push_back(made);
            return made;
        });
    }
    void TearDown() override
    {
        Title::setNoticeFactoryForTesting({});
        // Cleared for every test, although only the season test sets a clock; a leftover one would
        // choose the menu for later tests.
        Title::setClockForTesting({});
        ResourceManager& resources = ResourceManager::instance();
        ResourceManagerTestAccess::activeProfile(resources) = savedProfile_;
        ResourceManagerTestAccess::hasActive(resources) = savedActive_;
        MenuTest::SampleCollectionMenuTest::TearDown();
    }

    static void setMenus(const std::string& menu, const std::string& newYearMenu)
    {
        ResourceManager& resources = ResourceManager::instance();
        // Works on a copy and writes it back whole: only the two menu paths change and the other
        // settings of the profile stay.
        GameProfile profile = ResourceManagerTestAccess::activeProfile(resources);
        profile.titleMenu = menu;
        profile.titleNewYearMenu = newYearMenu;
        ResourceManagerTestAccess::activeProfile(resources) = profile;
        ResourceManagerTestAccess::hasActive(resources) = true;
    }

    // Runs the title, calling step i after frame i is drawn (whatever loop
    // drew it); when the steps run out the title's loop ends with kRanOut.
    // A nested loop still running long after that is ended by a quit.
    std::uint32_t runTitle(const std::shared_ptr<Title>& title, std::vector<Step> steps)
    {
        std::size_t drawn = 0;
        // 50 ms for each drawn frame of any loop, so fades and nested lists advance with the
        // steps.
        Element::setAfterDrawHook([&](Engine*) {
            clock.advance(50);
            const std::size_t frame = drawn++;
            if (frame < steps.size()) {
                if (steps[frame])
                    steps[frame]();
            } else if (frame == steps.size()) {
                // Ends the title's loop by name and not the one on top. If a list or a game is
                // still open, it goes on until it ends by itself.
                title->exitLoop(kRanOut);
            } else if (frame > steps.size() + 100) {
                // The last resort after 100 more frames: a quit reaches nested loops too, so a
                // stuck test fails on its result and does not hang.
                Element::requestQuit();
            }
        });
        const std::uint32_t result = title->run();
        // The hook refers to this call's locals and must not outlive them.
        Element::setAfterDrawHook({});
        return result;
    }

    // A click at the centre of the element as it is placed when the step runs.
    static Step pressOn(const std::shared_ptr<Button>* button)
    {
        return [button] {
            // A missing button fails the test and leaves only this step; the run goes on.
            ASSERT_TRUE(*button);
            const int x = (*button)->x + (*button)->w / 2;
            const int y = (*button)->y + (*button)->h / 2;
            TestSupport::restMouseAt(x, y);
            MenuTest::pushMouseButton(true, x, y);
            MenuTest::pushMouseButton(false, x, y);
        };
    }

    // The load list while it is open, else null. It is looked up anew on each call because the
    // title adds and removes it as a child.
    static std::shared_ptr<SaveLoad> openList(const Title& title)
    {
        for (const auto& child : title.children)
            if (auto list = std::dynamic_pointer_cast<SaveLoad>(child))
                return list;
        return nullptr;
    }

    // Searches the whole test folder, so a test need not know where the settings are kept. Empty
    // when no config.ini has been written yet.
    std::string settingsFileText() const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.path().filename() == "config.ini") {
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
        return {};
    }

    std::vector<std::shared_ptr<RecordingNotice>> notices;

    static std::vector<std::string> pushed(const std::shared_ptr<Title>& title)
    {
        // Empty also when the title has no recording notice, so a test that depends on one checks
        // the pointer itself.
        const auto notice = std::dynamic_pointer_cast<RecordingNotice>(title->notice);
        return notice ? notice->texts : std::vector<std::string>{};
    }

private:
    GameProfile savedProfile_;
    bool savedActive_ = false;
};

// The month runs from 1 to 12 and indexes the table below without a check.
SystemTimeNanoseconds midMonth(int month)
{
    // The 15th of the month in 2026, noon UTC: the same month in every time zone.
    static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // March gives 20454 + 59 + 14 = 20527, which is 2026-03-15. The table has 28 days for
    // February, as 2026 is not a leap year.
    const std::int64_t days = 20454 + kDaysBefore[month - 1] + 14;  // 2026-01-01 is day 20454
    return SystemTimeNanoseconds(std::chrono::seconds(days * 86400 + 12 * 3600));
}

TEST_F(TitleTest, TheMenuFollowsTheSeasonAndFallsBackToTheDefault)
{
    // January takes the New Year menu and March does not, with the same two paths. An empty New
    // Year path leaves the normal menu, and two empty ones leave the built-in path.
    const struct {
        int month;
        const char* menu;
        const char* newYear;
        const char* chosen;
    } cases[] = {
        {1, "a.menu.ini", "festive.menu.ini", "festive.menu.ini"},
        {2, "a.menu.ini", "", "a.menu.ini"},
        {3, "a.menu.ini", "festive.menu.ini", "a.menu.ini"},
        {5, "", "", "ini\\ui\\title\\title.menu.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        setMenus(c.menu, c.newYear);
        // The clock has to be in place before the title picks its menu. The title is not started
        // here; only the choice is asked for.
        Title::setClockForTesting([&c] { return midMonth(c.month); });
        const auto title = std::make_shared<Title>(false);
        EXPECT_EQ(title->chooseMenuPath(), c.chosen);
    }
}

TEST_F(TitleTest, TheSampleTitleFillsTheScreenWithItsButtonsAndTheWayBack)
{
    const auto title = std::make_shared<Title>(true);
    // Starts without running the loop, so the state can be checked before any frame or input.
    ASSERT_TRUE(title->start());
    EXPECT_EQ(title->name, "Title");
    EXPECT_EQ(title->align, Panel::alClient);
    EXPECT_TRUE(title->keepAspect);
    EXPECT_TRUE(title->fadeMirroredBars);
    EXPECT_EQ(title->w, kScreenWidth);
    EXPECT_EQ(title->h, kScreenHeight);
    const std::pair<const std::shared_ptr<Button>*, const char*> buttons[] = {
        {&title->initBtn, "开始新游戏"}, {&title->loadBtn, "读取进度"}, {&title->teamBtn, "制作团队"},
        {&title->exitBtn, "退出游戏"}};
    for (const auto& [button, caption] : buttons) {
        ASSERT_TRUE(*button);
        EXPECT_TRUE((*button)->stretch);
        // The member is a plain Button; the caption belongs to the derived class.
        const auto text = std::dynamic_pointer_cast<TextButton>(*button);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->caption.text, caption);
    }
    // The sample profile names the same menu that SetUp sets by hand, so these tests cover what
    // the sample pack really uses.
    EXPECT_NE(SampleGen::sampleGameProfileText().find("[Title]\r\nMenu=ini\\ui\\title\\title.menu.ini\r\n"),
              std::string::npos);
    ASSERT_TRUE(title->resourceListButton);
    const auto& back = *title->resourceListButton;
    // At the top right with a margin of 16: 136 + 16 = 152 from the right edge.
    EXPECT_EQ(std::vector<int>({back.x, back.y, back.w, back.h}), std::vector<int>({kScreenWidth - 152, 16, 136, 44}));
    EXPECT_EQ(title->getComponent("resourceListButton"), title->resourceListButton);
    // The mask is made with the title but stays hidden until a load needs it.
    ASSERT_TRUE(title->loadingFadeMask);
    EXPECT_EQ(title->loadingFadeMask->name, "TitleLoadingFadeMask");
    EXPECT_FALSE(title->loadingFadeMask->visible);
    EXPECT_EQ(title->focusScope.focusedName(), "new-game");
}

TEST_F(TitleTest, AMenuWithoutButtonsLeavesOnlyTheWayBack)
{
    // initBtn is declared as a Label, so the name is found but the type does not match, and the
    // other buttons are not declared at all. Both ways must leave the member null and keep the
    // entry out of the focus order.
    dir.writeFile("alt/ini/ui/title/bare.menu.ini",
                  "[menu]\r\nname=bare\r\nwindow=ini\\ui\\title\\window.ini\r\n"
                  "[component1]\r\ntype=Label\r\nname=initBtn\r\nfile=ini\\ui\\title\\initBtn.ini\r\n");
    // The menu is given by its full path, while the files it names are still relative to the pack.
    setMenus((dir / "alt/ini/ui/title/bare.menu.ini").string(), "");
    const auto title = std::make_shared<Title>(true);
    ASSERT_TRUE(title->start());
    EXPECT_FALSE(title->initBtn) << "not a button";
    EXPECT_FALSE(title->loadBtn);
    // With no other entry the focus starts on the way back, and asking for an absent name is
    // refused.
    EXPECT_EQ(title->focusScope.focusedName(), "resource-list");
    EXPECT_FALSE(title->focusScope.focusByName("new-game"));
}

TEST_F(TitleTest, ExitAndTheWayBackEndTheTitle)
{
    {
        const auto title = std::make_shared<Title>(true);
        // The title must end by itself within the one empty frame after the click, before runTitle
        // would end it with kRanOut.
        EXPECT_EQ(runTitle(title, {pressOn(&title->exitBtn), {}}), 2u);
    }
    {
        const auto title = std::make_shared<Title>(true);
        // The button is read when the step runs, by which time the title has started and placed
        // it.
        const Step back = [&title] {
            const auto& b = *title->resourceListButton;
            MenuTest::pushMouseButton(true, b.x + b.w / 2, b.y + b.h / 2);
            MenuTest::pushMouseButton(false, b.x + b.w / 2, b.y + b.h / 2);
        };
        EXPECT_EQ(runTitle(title, {back, {}}), 0x400000u);
    }
}

TEST_F(TitleTest, ANewGameReachesTheSampleMapAndComesBackWithoutANotice)
{
    const auto title = std::make_shared<Title>(true);
    title->setPlayGame(playTitleGame);
    std::string mapName;
    bool ownRoot = false;
    // Runs on every frame and does nothing until a game exists. The recorded map name then marks
    // it as done, so later frames leave the game alone.
    const Step inGame = [&] {
        GameManager* game = GameManager::getInstance();
        if (!game || !mapName.empty())
            return;
        mapName = game->currentMapName();
        // The running scene must not be found among the title's children: the game has a root of
        // its own.
        ownRoot = std::find_if(title->children.begin(), title->children.end(), [](const auto& child) {
                      return std::dynamic_pointer_cast<MainScene>(child) != nullptr;
                  }) == title->children.end();
        game->flags = 1;  // back to the title
    };
    std::vector<Step> steps{pressOn(&title->initBtn)};
    // 80 frames of 50 ms give 4 s for the fade, the game and the way back, since the frame on
    // which the game appears is not fixed.
    steps.insert(steps.end(), 80, inGame);
    EXPECT_EQ(runTitle(title, steps), kRanOut);
    EXPECT_EQ(mapName, SampleGen::kSampleMapName);
    EXPECT_TRUE(ownRoot);
    // Checked after the run: the manager must not outlive the scene that held it.
    EXPECT_EQ(GameManager::getInstance(), nullptr) << "the world ends with its scene";
    EXPECT_EQ(pushed(title), std::vector<std::string>{});
}

TEST_F(TitleTest, ARefusedNewGameShowsOneNoticeWithItsReason)
{
    const std::filesystem::path pack = dir / "bare/pack";
    // The pack has a profile and the title's own files but no maps or saves, so the title opens
    // and the new game is refused.
    dir.writeFile("bare/pack/game_profile.ini", SampleGen::sampleGameProfileText());
    // The title menu comes along; nothing to start a game from.
    for (const auto& file : SampleGen::sampleTitleFiles())
        dir.writeFile("bare/pack/" + file.path, std::string(file.bytes.begin(), file.bytes.end()));
    usePack(pack);
    const auto title = std::make_shared<Title>(true);
    title->setPlayGame(playTitleGame);
    EXPECT_EQ(runTitle(title, {pressOn(&title->initBtn), {}, {}, {}, {}, {}, {}, {}}), kRanOut);
    const auto texts = pushed(title);
    ASSERT_EQ(texts.size(), 1u);
    // rfind from position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(texts[0].rfind("系统：新游戏初始化失败：", 0), 0u) << texts[0];
    // The text must be longer than the same sentence with nothing between its colon and full stop,
    // which shows that a reason was filled in without fixing its wording.
    EXPECT_GT(texts[0].size(), std::string("系统：新游戏初始化失败：。").size()) << "with its reason";
    const auto notice = std::dynamic_pointer_cast<RecordingNotice>(title->notice);
    EXPECT_EQ(notice->durations, std::vector<std::uint64_t>{15000});
}

TEST_F(TitleTest, TheNoticeTextsAndTheGenericMessage)
{
    const auto title = std::make_shared<Title>(true);
    // The notice is needed without a run, so the title is only started.
    ASSERT_TRUE(title->start());
    // The slot number appears only when a load is refused. A loaded game that fails later gets the
    // same text as any running game, and an empty message gives no notice, even for a refusal.
    const struct {
        const char* message;
        std::int32_t slot;
        bool load;
        bool refused;
        const char* text;  // null: no notice
    } cases[] = {
        {"", 0, false, true, nullptr},
        {"X", 0, false, false, "系统：游戏运行失败：X。"},
        {"X", 0, false, true, "系统：新游戏初始化失败：X。"},
        {"X", 10, true, true, "系统：读档失败（存档槽 10）：X。"},
        {"X", 3, true, false, "系统：游戏运行失败：X。"},
    };
    const auto notice = std::dynamic_pointer_cast<RecordingNotice>(title->notice);
    ASSERT_TRUE(notice);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "none");
        // The same notice serves all the cases, so the earlier texts are removed first.
        notice->texts.clear();
        title->showFailureNotice(c.message, c.slot, c.load, c.refused);
        EXPECT_EQ(notice->texts, c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    }
    // A game that recorded nothing: only a refused start has a message.
    EXPECT_EQ(Title::gameMessage({4, ""}), "游戏场景初始化失败");
    // Results 0 and 1 without a message stay silent, while a recorded message passes through
    // unchanged.
    EXPECT_EQ(Title::gameMessage({0, ""}), "");
    EXPECT_EQ(Title::gameMessage({1, ""}), "");
    EXPECT_EQ(Title::gameMessage({4, "X"}), "X");
}

TEST_F(TitleTest, TheGamesOutcomeDecidesTheNoticeAndAQuitEndsTheTitle)
{
    // The refusal without a message must still show a notice, with the generic reason in it. A
    // quit shows none even though it carries a message, because the title itself is ending.
    const struct {
        const char* what;
        Title::GameOutcome outcome;
        std::uint32_t titleResult;
        std::vector<std::string> texts;
    } cases[] = {
        {"back by script", {1, ""}, kRanOut, {}},
        {"refused with its reason", {ElementFlags::kStartRefused, "X"}, kRanOut, {"系统：新游戏初始化失败：X。"}},
        {"refused without one",
         {ElementFlags::kStartRefused, ""},
         kRanOut,
         {"系统：新游戏初始化失败：游戏场景初始化失败。"}},
        {"failed while running", {1, "Y"}, kRanOut, {"系统：游戏运行失败：Y。"}},
        {"quit", {ElementFlags::kQuit, "Z"}, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto title = std::make_shared<Title>(true);
        std::vector<std::int32_t> slots;
        // Stands in for the game: it notes the slot and returns the outcome at once, so no world
        // is built.
        title->setPlayGame([&](std::int32_t slot) {
            slots.push_back(slot);
            return c.outcome;
        });
        // The weather's fade before the game takes frames of its own.
        std::vector<Step> steps{pressOn(&title->initBtn)};
        // 40 frames of 50 ms are 2 s, enough for the fade, the game call and the notice.
        steps.insert(steps.end(), 40, Step{});
        EXPECT_EQ(runTitle(title, steps), c.titleResult);
        // The whole list is compared, so this also proves that one click starts one game.
        EXPECT_EQ(slots, std::vector<std::int32_t>{0}) << "a new game is slot 0";
        EXPECT_EQ(pushed(title), c.texts);
    }
}

TEST_F(TitleTest, AChosenSaveIsPlayedByItsSlotNumberAndNothingStartsWithoutAGame)
{
    // Slot 3 needs files of its own before the list lets it be loaded; a copy of the base save
    // provides them.
    ASSERT_TRUE(SaveFileManager::copySaveFolder(SaveFileManager::baseSaveFolder, SaveFileManager::slotSaveFolder(3)));
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "with a game" : "without one");
        const auto title = std::make_shared<Title>(true);
        std::vector<std::int32_t> slots;
        if (installed)
            title->setPlayGame([&](std::int32_t slot) {
                slots.push_back(slot);
                // Refused on purpose: the title keeps running and shows a notice for each attempt,
                // so both starts can be followed.
                return Title::GameOutcome{ElementFlags::kStartRefused, "X"};
            });
        // The slot is chosen in the list; once the title has the input again
        // (after the list and the fade), a new game.
        bool chosen = false;
        bool newGame = false;
        const Step step = [&] {
            if (const auto list = openList(*title)) {
                // The list can still be there on the frames after the request, so the choice is
                // made only once.
                if (!chosen) {
                    chosen = true;
                    // The index counts from 0 and the slot number from 1, so 2 is slot 3.
                    ASSERT_TRUE(list->selectSlot(2));
                    list->requestLoad();
                }
                return;
            }
            // The list can be gone while the fade still has the input. A click sent then would not
            // reach the title, so the step waits until the title is on top.
            if (chosen && !newGame && Element::isTopOfRunStack(title.get())) {
                newGame = true;
                pressOn(&title->initBtn)();
            }
        };
        std::vector<Step> steps{pressOn(&title->loadBtn)};
        steps.insert(steps.end(), 80, step);
        EXPECT_EQ(runTitle(title, steps), kRanOut);
        EXPECT_TRUE(newGame);
        EXPECT_EQ(openList(*title), nullptr);
        if (installed) {
            // The load comes first with its own slot, then the new game with 0. The notices follow
            // in the same order, and only the first names a slot.
            EXPECT_EQ(slots, (std::vector<std::int32_t>{3, 0}));
            EXPECT_EQ(pushed(title),
                      (std::vector<std::string>{"系统：读档失败（存档槽 3）：X。", "系统：新游戏初始化失败：X。"}));
        } else {
            // With no game installed both requests come to nothing, without a notice and without
            // ending the title.
            EXPECT_EQ(pushed(title), std::vector<std::string>{});
        }
    }
}

TEST_F(TitleTest, LoadingSlotTenFadesAndStartsItsGame)
{
    // The last slot with two digits, which shows that the number is carried through whole: index 9
    // in the list, 10 in the game.
    ASSERT_TRUE(SaveFileManager::copySaveFolder(SaveFileManager::baseSaveFolder, SaveFileManager::slotSaveFolder(10)));
    const auto title = std::make_shared<Title>(true);
    title->setPlayGame(playTitleGame);
    std::int32_t listPriority = -1;
    bool chosen = false;
    std::int32_t startedSlot = -1;
    std::vector<std::uint32_t> fadeBrightness;
    const Step step = [&] {
        // Samples are taken only while the mask has the input and is darkening. Frames of the way
        // back to light would spoil the comparison of the first sample with the last.
        if (title->loadingFadeMask && Element::isTopOfRunStack(title->loadingFadeMask.get()) &&
            !title->loadingFadeMask->fadingIn) {
            const std::uint32_t pixel = pixelAt(kScreenWidth / 2, kScreenHeight / 2);
            // The sum of red, green and blue, from 0 to 765, is enough as a measure of brightness.
            fadeBrightness.push_back(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
        }
        if (const auto list = openList(*title); list && !chosen) {
            listPriority = list->priority;
            chosen = true;
            ASSERT_TRUE(list->selectSlot(9));
            list->requestLoad();
            // Nothing else is looked at in this frame; the game can only appear in a later one.
            return;
        }
        // Handled on the first frame that has a game. startedSlot is no longer negative after
        // that, so the game is sent back once.
        if (GameManager* game = GameManager::getInstance(); game && startedSlot < 0) {
            startedSlot = game->startSlot();
            game->flags = 1;
        }
    };
    std::vector<Step> steps{pressOn(&title->loadBtn)};
    steps.insert(steps.end(), 80, step);
    EXPECT_EQ(runTitle(title, steps), kRanOut);
    EXPECT_EQ(listPriority, 2);
    EXPECT_EQ(startedSlot, 10);
    EXPECT_EQ(openList(*title), nullptr) << "the list is gone";
    // Two samples at least, or there would be no first and last to compare.
    ASSERT_GE(fadeBrightness.size(), 2u);
    EXPECT_GT(fadeBrightness.front(), fadeBrightness.back()) << "the screen darkens";
    // The mask must hide itself again, or it would lie over the title after the game.
    EXPECT_FALSE(title->loadingFadeMask->visible);
    EXPECT_EQ(pushed(title), std::vector<std::string>{});
}

TEST_F(TitleTest, AClosedLoadListReturnsToTheTitle)
{
    const auto title = std::make_shared<Title>(true);
    bool closed = false;
    const Step close = [&] {
        // The flag keeps the list from being closed again on a later frame.
        if (const auto list = openList(*title); list && !closed) {
            closed = true;
            // A result other than a load: the title must drop the list, start no game and run on
            // to the end of its steps.
            list->exitLoop(SaveLoad::kClosed);
        }
    };
    EXPECT_EQ(runTitle(title, {pressOn(&title->loadBtn), close, {}, {}}), kRanOut);
    EXPECT_TRUE(closed);
    EXPECT_EQ(openList(*title), nullptr);
}

TEST_F(TitleTest, AQuitInsideANestedLoopEndsTheTitleAtOnce)
{
    {
        // Inside the load list.
        const auto title = std::make_shared<Title>(true);
        // Given for two frames and guarded by the open list, so the quit is never sent while only
        // the title runs.
        const Step quit = [&] {
            if (openList(*title))
                Element::requestQuit();
        };
        // Only the quit bit is compared, as the result may carry other bits here.
        EXPECT_EQ(runTitle(title, {pressOn(&title->loadBtn), quit, quit}) & 2u, 2u);
        // The quit was requested through state that all elements share. It is reset so that the
        // second title starts without it.
        Element::resetGlobals();
        EXPECT_EQ(pushed(title), std::vector<std::string>{});
    }
    {
        // Inside the game, with a load click in the same frame as the new game's.
        const auto title = std::make_shared<Title>(true);
        title->setPlayGame(playTitleGame);
        bool sawList = false;
        // Both clicks are queued before the title handles either one. The new game comes first,
        // and the load click must not open a list once that game has ended in a quit.
        const Step both = [&title] {
            pressOn(&title->initBtn)();
            pressOn(&title->loadBtn)();
        };
        const Step quitGame = [&] {
            if (openList(*title))
                sawList = true;
            // The game ends with the quit value, in place of the 1 that leads back to the title.
            if (GameManager* game = GameManager::getInstance())
                game->flags = 2;
        };
        std::vector<Step> steps{both};
        steps.insert(steps.end(), 80, quitGame);
        EXPECT_EQ(runTitle(title, steps), 2u);
        EXPECT_FALSE(sawList);
        EXPECT_EQ(pushed(title), std::vector<std::string>{});
    }
}

TEST_F(TitleTest, CtrlFCyclesTheScreenModeAndCtrlMTheCursor)
{
    const auto title = std::make_shared<Title>(true);
    std::vector<std::int32_t> before;
    std::vector<std::int32_t> stored;
    std::vector<std::string> files;
    const Step ctrlF = [&] {
        // The mode before the key is noted as the engine reports it, because the next mode is
        // derived from that and not from the stored one.
        before.push_back(static_cast<std::int32_t>(engine.getFullScreenMode()));
        // Ctrl is not released here. It stays down for the M step further on, which pushes only M,
        // and is let go after that.
        MenuTest::pushKey(SDL_SCANCODE_LCTRL, true);
        MenuTest::pushKey(SDL_SCANCODE_F, true);
        MenuTest::pushKey(SDL_SCANCODE_F, false);
    };
    const Step note = [&] {
        // Both the setting in memory and the file are noted one frame after the key, since the
        // change must be stored at once and not when the title ends.
        stored.push_back(Config::settings().fullScreenMode);
        files.push_back(settingsFileText());
    };
    const bool cursor = engine.isCursorEnabled();
    bool cursorAfter = cursor;
    std::string fileBeforeM;
    EXPECT_EQ(runTitle(title, {ctrlF, note, ctrlF, note, ctrlF, note,
                               [&] {
                                   // Read just before M, after the last mode change, so any
                                   // difference at the end could only come from the cursor.
                                   fileBeforeM = settingsFileText();
                                   MenuTest::pushKey(SDL_SCANCODE_M, true);
                               },
                               [&] {
                                   cursorAfter = engine.isCursorEnabled();
                                   MenuTest::pushKey(SDL_SCANCODE_LCTRL, false);
                               },
                               {}}),
              kRanOut);
    // The mode the engine reports is cycled: 0 to 1 to 2 (the offscreen
    // driver may report an exclusive mode as borderless) and 2 back to 0.
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_EQ(before.size(), 3u);
    // The third value is left out because it depends on how the driver reports mode 2; the loop
    // below checks it against the reported mode.
    EXPECT_EQ(std::vector<std::int32_t>(stored.begin(), stored.begin() + 2), (std::vector<std::int32_t>{1, 2}));
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i], before[i] == 0 ? 1 : before[i] == 1 ? 2 : 0);
        EXPECT_NE(files[i].find("fullscreenmode=" + std::to_string(stored[i])), std::string::npos) << files[i];
    }
    EXPECT_NE(cursorAfter, cursor);
    EXPECT_EQ(settingsFileText(), fileBeforeM) << "the cursor is not saved";
    // The engine is shared with other tests, so the cursor is put back as it was.
    engine.setCursorEnabled(cursor);
}

TEST_F(TitleTest, PlainKeysBecomeActionsAndACloseRequestEndsTheTitle)
{
    const auto title = std::make_shared<Title>(true);
    std::vector<std::string> focused;
    const Step note = [&] { focused.push_back(title->focusScope.focusedName()); };
    // Up and Down wrap over the five entries; F and M alone change nothing.
    std::vector<Step> steps{{}};
    // The focus starts on new-game: Up wraps to resource-list, Down wraps back, and the second
    // Down reaches load-game. F and M then have to leave it there.
    for (const SDL_Scancode key : {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_F,
                                   SDL_SCANCODE_M}) {
        steps.push_back([key] {
            MenuTest::pushKey(key, true);
            MenuTest::pushKey(key, false);
        });
        steps.push_back(note);
    }
    EXPECT_EQ(runTitle(title, steps), kRanOut);
    EXPECT_EQ(focused, (std::vector<std::string>{"resource-list", "new-game", "load-game", "load-game", "load-game"}));
    EXPECT_EQ(Config::settings().fullScreenMode, 0);

    // The run above left its result in the flags, so they are cleared before the event is sent
    // straight to the title.
    title->flags = 0;
    AEvent close;
    close.type = AEventType::CloseRequested;
    EXPECT_TRUE(title->onEvent(close));
    EXPECT_EQ(title->flags, 2u);
    EXPECT_FALSE(title->running);
}

TEST_F(TitleTest, TheFocusRunsOverTheFiveEntriesAndConfirmRunsThem)
{
    const auto title = std::make_shared<Title>(true);
    ASSERT_TRUE(title->start());
    std::vector<std::string> seen;
    // The name is noted before each Down, so the first entry is included and the fifth Down shows
    // the wrap back to new-game.
    for (int i = 0; i < 5; ++i) {
        seen.push_back(title->focusScope.focusedName());
        title->onHandleUIAction(UIAction::Down);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"new-game", "load-game", "team", "exit", "resource-list"}));
    EXPECT_EQ(title->focusScope.focusedName(), "new-game");
    ASSERT_TRUE(title->focusScope.focusByName("resource-list"));
    // The loop is not run in this test, so the title is marked as running by hand before Confirm
    // ends it.
    title->running = 1;
    title->onHandleUIAction(UIAction::Confirm);
    EXPECT_EQ(title->flags, 0x400000u);
}

TEST_F(TitleTest, ThePadWrapsOverTheFiveEntriesAndConfirmRunsTheFocusedOne)
{
    // The pad is connected before the title runs, so its first press already counts.
    connectPad();
    const auto title = std::make_shared<Title>(true);
    std::vector<std::string> focused;
    const Step note = [&] { focused.push_back(title->focusScope.focusedName()); };
    std::vector<Step> steps{{}};
    // From new-game: Up wraps to resource-list, five Downs pass through every entry back to
    // resource-list, and the last Up goes to exit, which the South button then confirms.
    for (const SDL_GamepadButton button :
         {SDL_GAMEPAD_BUTTON_DPAD_UP, SDL_GAMEPAD_BUTTON_DPAD_DOWN, SDL_GAMEPAD_BUTTON_DPAD_DOWN,
          SDL_GAMEPAD_BUTTON_DPAD_DOWN, SDL_GAMEPAD_BUTTON_DPAD_DOWN, SDL_GAMEPAD_BUTTON_DPAD_DOWN,
          SDL_GAMEPAD_BUTTON_DPAD_UP}) {
        // Pressed in one frame, released in the next, read back after that.
        for (const Step& step : {press(button), release(button), note})
            steps.push_back(step);
    }
    steps.push_back(press(SDL_GAMEPAD_BUTTON_SOUTH));
    steps.push_back(release(SDL_GAMEPAD_BUTTON_SOUTH));
    steps.push_back({});
    EXPECT_EQ(runTitle(title, steps), 2u) << "Confirm on exit ends the title";
    EXPECT_EQ(focused, (std::vector<std::string>{"resource-list", "new-game", "load-game", "team", "exit",
                                                 "resource-list", "exit"}));
}

TEST_F(TitleTest, ALogicalSizeChangeKeepsAnOpenLoadListRunningAndTheFocus)
{
    connectPad();
    const auto title = std::make_shared<Title>(true);
    std::shared_ptr<SaveLoad> opened;
    std::shared_ptr<SaveLoad> afterChange;
    // Keeps the old rows alive, so the new ones cannot be given the same address and pass for the
    // old ones.
    std::shared_ptr<ListBox> rowsBefore;
    bool rebuilt = false;
    bool listOnTop = false;
    std::string listFocus;
    std::string titleFocusInList;
    bool closed = false;
    const Step inList = [&] {
        const auto list = openList(*title);
        if (!list || closed)
            return;
        // The first frame with the list remembers it, moves its focus away from where it opened
        // and lays the tree out again. The second frame compares and closes it.
        if (!opened) {
            opened = list;
            rowsBefore = list->listBox;
            ASSERT_TRUE(list->focusScope.focusByName("exit"));
            // What the pump does with a size change: the run stack's root, the
            // title, is laid out anew with everything under it.
            title->relayoutTree(kScreenWidth, kScreenHeight);
            return;
        }
        afterChange = list;
        // A different list box means that the contents were rebuilt, while the list object itself
        // must be the same one.
        rebuilt = list->listBox != rowsBefore;
        listOnTop = Element::isTopOfRunStack(list.get());
        listFocus = list->focusScope.focusedName();
        // Read while the list is still open: the title's own focus must survive the new layout
        // too, not only be found again after closing.
        titleFocusInList = title->focusScope.focusedName();
        closed = true;
        list->exitLoop(SaveLoad::kClosed);
    };
    std::string titleFocus;
    std::vector<Step> steps{{}};
    // Down moves from new-game to load-game and South opens the list. Each press has its release
    // in the next frame.
    for (const Step& step : {press(SDL_GAMEPAD_BUTTON_DPAD_DOWN), release(SDL_GAMEPAD_BUTTON_DPAD_DOWN), Step{},
                             press(SDL_GAMEPAD_BUTTON_SOUTH), release(SDL_GAMEPAD_BUTTON_SOUTH)})
        steps.push_back(step);
    // Six frames, of which two with an open list are needed; the others do nothing.
    steps.insert(steps.end(), 6, inList);
    steps.push_back([&] { titleFocus = title->focusScope.focusedName(); });
    EXPECT_EQ(runTitle(title, steps), kRanOut);
    ASSERT_TRUE(opened) << "Confirm on load-game opens the list";
    EXPECT_EQ(afterChange, opened) << "the same list runs on";
    EXPECT_TRUE(rebuilt) << "the list was laid out anew for the new size";
    EXPECT_TRUE(listOnTop);
    EXPECT_EQ(listFocus, "exit");
    EXPECT_EQ(titleFocusInList, "load-game");
    EXPECT_EQ(titleFocus, "load-game");
    EXPECT_EQ(openList(*title), nullptr);
}

TEST_F(TitleTest, TheHintBarShowsOnlyInGamepadMode)
{
    // A connected pad alone does not bring up the hints, as the first zero shows. Only its use
    // does.
    connectPad();
    const auto title = std::make_shared<Title>(true);
    std::vector<std::size_t> hints;
    std::vector<std::string> texts;
    const Step note = [&] {
        hints.push_back(title->hintCache.size());
        // Emptied on each call, so after the run it holds the hints of the last noted frame.
        texts.clear();
        for (const auto& cached : title->hintCache)
            texts.push_back(cached.text);
    };
    EXPECT_EQ(runTitle(title, {note,
                               [&] {
                                   note();
                                   MenuTest::pushKey(SDL_SCANCODE_DOWN, true);
                                   MenuTest::pushKey(SDL_SCANCODE_DOWN, false);
                               },
                               note, press(SDL_GAMEPAD_BUTTON_DPAD_DOWN), release(SDL_GAMEPAD_BUTTON_DPAD_DOWN),
                               note}),
              kRanOut);
    // Nothing at the start, nothing before and after the Down key, and two hints once the pad has
    // been used.
    EXPECT_EQ(hints, (std::vector<std::size_t>{0, 0, 0, 2}));
    // Each hint is the pad button's label and then its text.
    ASSERT_EQ(texts.size(), 2u);
    const char* const expected[] = {" 选择", " 确认"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string tail = expected[i];
        // The label in front depends on the kind of pad, so only its presence is checked, by the
        // length, along with the fixed ending.
        EXPECT_TRUE(texts[i].size() > tail.size() && texts[i].ends_with(tail)) << texts[i];
    }
}

TEST_F(TitleTest, TheWayBackDrawsItsChevronAndItsPressedBand)
{
    const auto title = std::make_shared<Title>(true);
    std::uint32_t chevron = 0;
    std::uint32_t idle = 0;
    std::uint32_t pressedBand = 0;
    // A reference to the member, not a copy of the pointer, so the steps see the button as it is
    // when they run.
    const auto& b = title->resourceListButton;
    EXPECT_EQ(runTitle(title, {[&] {
                                   chevron = pixelAt(b->x + 12, b->y + b->h / 2);
                                   // A corner of the button away from the chevron, read before the
                                   // press so that the same point can be compared with and without
                                   // the band.
                                   idle = pixelAt(b->x + 4, b->y + 4);
                                   TestSupport::restMouseAt(b->x + 4, b->y + 4);
                                   MenuTest::pushMouseButton(true, b->x + 4, b->y + 4);
                               },
                               [&] {
                                   pressedBand = pixelAt(b->x + 4, b->y + 4);
                                   // Released outside the button, so the press does not count as a
                                   // click. Otherwise the title would end with 0x400000 and not
                                   // run out.
                                   MenuTest::pushMouseButton(false, 2, 200);
                               }}),
              kRanOut);
    EXPECT_EQ(chevron, 0xF2F2F2u);
    // Only the blue byte is compared, which is enough to show that a light band lies over the
    // point.
    EXPECT_GT(pressedBand & 0xFF, idle & 0xFF) << "the band lightens the title";
}

}  // namespace
}  // namespace TitleTests
