// What the game manager does when the in-game system menu closes: the world
// resumes, a chosen save loads behind a fade (a failure shown as a notice),
// and quit or back-to-title end the game's loop.
#include "StartFixture.h"

#include "menus/control/MenuController.h"
#include "menus/hud/notices/SystemNotice.h"
#include "ui/element/ElementFlags.h"
#include "world/weather/Weather.h"

#include <algorithm>
#include <vector>

namespace StartTest {
namespace {

// Tests look for this text in the log that handle() captures. It is what tells a failed load from
// a good one, because lastLoadError() is empty after both.
constexpr const char* kLoadFailedLine = "GameManager: in-game save load failed; restoring the current world presentation\n";

class SystemMenuResultTest : public StartFixture {
protected:
    void SetUp() override
    {
        StartFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the menus would be set up on a world that may be half built.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(game().initMenus());
        ASSERT_NE(game().menuController()->systemNotice, nullptr);
    }

    SystemNotice& notice() { return *game().menuController()->systemNotice; }

    // Pauses the world first, so a later isWorldPaused() of false proves that the handler resumed
    // it. Each call replaces `log`, so a test reads only the latest result's output.
    void handle(std::uint32_t result, std::int32_t slot)
    {
        game().setWorldPaused(true);
        testing::internal::CaptureStderr();
        game().handleSystemMenuResult(result, slot);
        log = TestSupport::withoutLogStamps(testing::internal::GetCapturedStderr());
    }
};

TEST_F(SystemMenuResultTest, ClosingWithoutAChoiceOnlyResumesTheWorld)
{
    // A notice is already up, to show that result 0 leaves it alone where a load would clear it.
    game().showTimedNotice("still here");
    handle(0, 2);
    EXPECT_FALSE(game().isWorldPaused());
    EXPECT_EQ(game().flags, 0u);
    EXPECT_TRUE(notice().active);
}

TEST_F(SystemMenuResultTest, ALoadClearsTheNoticesAndLoadsTheNextSlotBehindAFade)
{
    // The menu's slot counts from zero and the saves from one: choosing 2 below must load what is
    // saved here as 3.
    saveTownInto(3);
    // Without the map freed here, hasMap() would be true afterwards even if nothing had been
    // loaded.
    game().map()->freeResource();
    game().showTimedNotice("an old notice");
    std::vector<int> fadeLevels;
    // The fade runs inside handle(), so its dark phase can only be seen by sampling each frame;
    // afterwards the level may be rising again.
    world->everyFrame([&](int) { fadeLevels.push_back(game().weather()->fadeLevel); });

    handle(ElementFlags::kLoad, 2);

    EXPECT_FALSE(game().isWorldPaused());
    EXPECT_TRUE(game().map()->hasMap()) << log;
    EXPECT_EQ(game().currentMapName(), "town.map");
    EXPECT_FALSE(notice().active);
    EXPECT_EQ(game().lastLoadError(), "");
    EXPECT_EQ(log.find(kLoadFailedLine), std::string::npos) << log;
    ASSERT_FALSE(fadeLevels.empty());
    EXPECT_LT(*std::min_element(fadeLevels.begin(), fadeLevels.end()), 128) << "the screen went dark";
    EXPECT_TRUE(game().weather()->fadingIn || game().weather()->fadeLevel == 255) << "and lights up again";
    EXPECT_EQ(game().flags & GameManager::kSceneEndFlags, 0u);
}

TEST_F(SystemMenuResultTest, AFailedLoadShowsItsReasonUnlessTheGameIsEnding)
{
    struct Row {
        const char* name;
        std::uint32_t flagsBefore;
        bool quit;
        bool shown;
    };
    // Only the first row may show the notice. The last row leaves the flags at 0 and asks to quit
    // through Element, so checking the flags alone would not cover it.
    const Row rows[] = {
        {"playing on", 0, false, true},
        {"the loop ended with 1", ElementFlags::kYes, false, false},
        {"back to the title", ElementFlags::kBackToTitle, false, false},
        {"a quit requested", 0, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one notice, and the first leaves it active; uncleared, it would make the
        // later rows look as if they had shown one.
        notice().clear();
        game().flags = row.flagsBefore;
        if (row.quit)
            Element::requestQuit();
        handle(ElementFlags::kLoad, 4);
        // The quit request is not part of this game's flags, so resetting those for the next row
        // would not remove it.
        if (row.quit)
            TestSupport::ScriptWorld::clearQuit();

        EXPECT_NE(log.find(kLoadFailedLine), std::string::npos) << log;
        EXPECT_EQ(game().lastLoadError(), "");
        EXPECT_FALSE(game().isWorldPaused());
        EXPECT_EQ(notice().active, row.shown);
        if (row.shown) {
            EXPECT_EQ(notice().text, "系统：读档失败：存档目录缺少 game.ini。");
            EXPECT_EQ(notice().duration, 15000u);
        }
    }
}

TEST_F(SystemMenuResultTest, QuitAndBackToTitleAreAddedToTheResultAndEndTheLoop)
{
    for (const std::uint32_t ending : {ElementFlags::kQuit, ElementFlags::kBackToTitle,
                                       ElementFlags::kQuit | ElementFlags::kBackToTitle}) {
        SCOPED_TRACE(ending);
        // A bit set beforehand shows that the ending is OR-ed in: with kQuit the result must be
        // 0x40 | kQuit, not kQuit alone.
        game().flags = 0x40;
        game().running = 1;
        handle(ending, -1);
        EXPECT_EQ(game().flags, 0x40u | ending);
        EXPECT_EQ(game().running, 0);
        EXPECT_FALSE(game().isWorldPaused());
    }
}

}  // namespace
}  // namespace StartTest
