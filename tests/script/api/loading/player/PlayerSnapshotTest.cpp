// LoadPlayer's failure: the reason stops the script and shows as a notice.
#include "LoadStepsFixture.h"

#include "menus/control/MenuController.h"
#include "player/core/Player.h"
#include "script/api/player/PlayerOperations.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace LoadStepsTest {
namespace {

// Runs PlayerOperations::loadPlayer from a Lua command against a world whose menus record each
// notice, so one failed load can be compared in the log, the notice and the script's error.
// worldOptions() swaps the world's child factories to put these doubles in place. The silent
// variant sets a flag in its constructor, which makes the same factories supply a player that
// fails and leaves the reason unset.
class RecordingNoticeMenus : public MenuController {
public:
    void showSystemNotice(const std::string& text, std::int32_t durationMs) override
    {
        notices.emplace_back(text, durationMs);
    }
    std::vector<std::pair<std::string, std::int32_t>> notices;
};

// A player whose snapshot load fails without giving a reason.
class SilentlyFailingPlayer : public Player {
public:
    bool loadSave(std::int32_t, std::string*) override { return false; }
};

class PlayerSnapshotTest : public LoadStepsTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        // The flag is copied into the closure, so it has to be set before worldOptions() is
        // called; a later change would not reach the factories.
        options.adjust = [silent = silentPlayer_](GameManager::ChildFactories& factories) {
            factories.menuController = [] { return std::make_shared<RecordingNoticeMenus>(); };
            if (silent)
                factories.player = [] { return std::make_shared<SilentlyFailingPlayer>(); };
        };
        return options;
    }
    bool silentPlayer_ = false;
    // The cast is unchecked and holds only because worldOptions() installs RecordingNoticeMenus as
    // the menu controller.
    RecordingNoticeMenus& menus() { return static_cast<RecordingNoticeMenus&>(*game().menuController()); }
};

TEST_F(PlayerSnapshotTest, AMissingPlayerFileStopsTheScriptWithItsReasonAndShowsIt)
{
    world->command("TestLoadPlayer", [&](lua_State*) {
        PlayerOperations::loadPlayer(game(), 4);
        return 0;
    });
    // The assignment stands on a second line so that it runs only if the call returns; the global
    // staying nil then shows that the error unwound the chunk.
    const auto run = world->runExpectingError("TestLoadPlayer()\nreached = 1");
    EXPECT_NE(run.log.find("ScriptAPI: player snapshot load failed index=4 reason="), std::string::npos) << run.log;
    ASSERT_EQ(menus().notices.size(), 1u);
    const auto& [text, durationMs] = menus().notices[0];
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(durationMs, 7000);
    // The notice must reappear inside the script error. The emptiness check above matters here,
    // since searching for an empty text would succeed in any message.
    EXPECT_NE(run.result.message.find(text), std::string::npos) << run.result.message;
    EXPECT_EQ(world->globalType("reached"), "nil") << "the error ends the script";
}

class SilentPlayerSnapshotTest : public PlayerSnapshotTest {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so factories made from there on
    // already see the flag.
    SilentPlayerSnapshotTest() { silentPlayer_ = true; }
};

TEST_F(SilentPlayerSnapshotTest, AFailureWithoutAReasonShowsTheGeneralText)
{
    world->command("TestLoadPlayer", [&](lua_State*) {
        PlayerOperations::loadPlayer(game(), -1);
        return 0;
    });
    const auto run = world->runExpectingError("TestLoadPlayer()");
    // The line break directly after "reason=" proves that the logged reason is empty, while the
    // player still gets the general text.
    EXPECT_NE(run.log.find("ScriptAPI: player snapshot load failed index=-1 reason=\n"), std::string::npos)
        << run.log;
    ASSERT_EQ(menus().notices.size(), 1u);
    EXPECT_EQ(menus().notices[0], (std::pair<std::string, std::int32_t>{"玩家数据读取失败", 7000}));
    EXPECT_NE(run.result.message.find("玩家数据读取失败"), std::string::npos) << run.result.message;
}

}  // namespace
}  // namespace LoadStepsTest
