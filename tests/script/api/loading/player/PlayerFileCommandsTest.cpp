// SavePlayer and LoadPlayer from scripts over a temporary pack and save
// folder, with the real menu controller and its notice band: the player
// file of an index written and read back, and a failure that ends the
// script after the command (through pcall and a nested RunScript too) and
// shows a notice.
#include "LoadStepsFixture.h"

#include "menus/control/MenuController.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/notices/SystemNotice.h"
#include "menus/hud/partners/PartnerHeadMenu.h"
#include "player/core/Player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace LoadStepsTest {
namespace {

using Notice = std::pair<std::string, std::uint64_t>;

// The line break at the end belongs to the pattern: it keeps a longer index such as 20 from
// matching.
constexpr const char* kSaveFailedLine = "ScriptAPI: player snapshot save failed index=2\n";

// Goes on behind each match, so overlapping ones count once: "aa" is found one time in "aaa".
// `part` must not be empty, because the search would then stay at the same place.
std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Plays as a hero with 321 experience and 7 points. withMenus() decides in three places: which
// factory the world gets, whether the menus are initialised, and whether a failure is expected to
// show a notice.
class PlayerFileCommandsTest : public LoadStepsTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [menus = withMenus()](GameManager::ChildFactories& factories) {
            if (!menus) {
                factories.menuController = nullptr;
                return;
            }
            factories.menuController = [] {
                // Starts from the default windows and exchanges two of them for plainly built
                // ones. The rest, the notice band among them, stays as the controller makes it by
                // default.
                MenuController::WindowFactories windows = MenuController::WindowFactories::defaults();
                windows.bottomMenu = [] { return std::make_shared<BottomMenu>(); };
                windows.partnerHeadMenu = [] { return std::make_shared<PartnerHeadMenu>(); };
                return std::make_shared<MenuController>(std::move(windows));
            };
        };
        return options;
    }
    // False: a world without a menu controller.
    virtual bool withMenus() const { return true; }

    void SetUp() override
    {
        LoadStepsTest::SetUp();
        if (withMenus()) {
            ASSERT_TRUE(game().initMenus());
        }
        becomeCharacter("Hero", 321, 7);
    }

    // The three values differ between the characters of a test, so a file read back shows whose
    // data it holds.
    void becomeCharacter(const std::string& name, std::int32_t exp, std::int32_t points)
    {
        player().Name = name;
        player().Exp = exp;
        player().attributePoints.totalPoint = points;
    }

    Player& player() { return *game().player(); }

    // The notice band's text and time, when it shows one.
    std::optional<Notice> notice()
    {
        const SystemNotice& band = *game().menuController()->systemNotice;
        // An inactive band gives no value, even if it still holds a text or a time from before.
        if (!band.active)
            return std::nullopt;
        return Notice{band.text, band.duration};
    }

    std::filesystem::path saveFolder() const { return dir.path() / "save" / kSaveNamespace / "game"; }
    // A plain file where the save folder belongs: nothing can be written
    // into it.
    void blockSaveFolder() const
    {
        // The folder has to go first, since a file can't take the name of an existing folder.
        std::filesystem::remove_all(saveFolder());
        dir.writeFile((std::filesystem::path("save") / kSaveNamespace / "game").string(), "not a folder");
    }

    // What the player file of `index` holds, read by a player of its own.
    struct Readback {
        bool loaded = false;
        std::string name;
        std::int32_t exp = 0;
        std::int32_t points = 0;
    };
    // Reads into a separate Player, so the one being played can neither supply the values nor be
    // changed by the check. An index of -1 stands for the file without a number, player.ini.
    static Readback readBack(std::int32_t index)
    {
        Player reader;
        std::string message;
        Readback read;
        read.loaded = reader.loadSave(index, &message);
        EXPECT_TRUE(read.loaded) << index << ": " << message;
        read.name = reader.Name;
        read.exp = reader.Exp;
        read.points = reader.attributePoints.totalPoint;
        return read;
    }

    // The script ended with the save failure after logging it once.
    void expectStoppedBySaveFailure(const TestSupport::ScriptRun& run)
    {
        // 2 is Lua's code for a runtime error, so the run ended through a raised error and not
        // through a script that failed to compile.
        EXPECT_EQ(run.status, 2) << run.log;
        EXPECT_NE(run.result.message.find("玩家数据保存失败"), std::string::npos) << run.result.message;
        // Counted and not just searched for, because the failure may be raised more than once in a
        // run but must be logged a single time.
        EXPECT_EQ(countOf(run.log, kSaveFailedLine), 1u) << run.log;
        if (withMenus()) {
            EXPECT_EQ(notice(), (Notice{"系统：玩家数据保存失败", 7000}));
        }
    }
};

TEST_F(PlayerFileCommandsTest, SavePlayerWritesThePlayerFileOfItsIndexAndTheScriptGoesOn)
{
    auto run = world->run("saveplayer()\nfirst = 1");
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(world->globalInteger("first"), 1);
    // The player changes between the two saves, so the two files must differ: player.ini keeps the
    // hero with 321, player2.ini gets the second character with 654.
    becomeCharacter("Second", 654, 9);
    run = world->run("saveplayer(2)\nsecond = 1");
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(world->globalInteger("second"), 1);

    for (const char* file : {"player.ini", "player2.ini", "point.ini"})
        EXPECT_TRUE(std::filesystem::is_regular_file(saveFolder() / file)) << file;
    // From here on the live player matches neither file, so the values below must come from disk.
    becomeCharacter("Someone else", 1, 1);
    const Readback unnumbered = readBack(-1);
    EXPECT_EQ(unnumbered.name, "Hero");
    EXPECT_EQ(unnumbered.exp, 321);
    EXPECT_EQ(unnumbered.points, 7);
    const Readback second = readBack(2);
    EXPECT_EQ(second.name, "Second");
    EXPECT_EQ(second.exp, 654);
    EXPECT_EQ(second.points, 9);
    EXPECT_EQ(notice(), std::nullopt);
}

TEST_F(PlayerFileCommandsTest, AFailedSaveEndsTheScriptAfterTheCommand)
{
    blockSaveFolder();
    const auto run = world->runExpectingError("saveplayer(2)\nreached = 1");
    expectStoppedBySaveFailure(run);
    EXPECT_EQ(world->globalType("reached"), "nil");
    // The failure stops the script but leaves the player in memory as it was.
    EXPECT_EQ(player().Name, "Hero") << "nothing is undone";
}

// The pcall gets the error once, so `reached` is still set. The failure stays on record all the
// same, and setplayerdir(3) raises it again before doing its work: the direction remains 1 and
// `after` stays nil.
TEST_F(PlayerFileCommandsTest, APcallCatchesTheFailureButTheNextCommandRaisesItAgain)
{
    blockSaveFolder();
    player().direction = 1;
    const auto run = world->runExpectingError("ok, caught = pcall(saveplayer, 2)\n"
                                              "reached = 1\n"
                                              "setplayerdir(3)\n"
                                              "after = 1");
    expectStoppedBySaveFailure(run);
    EXPECT_NE(world->globalString("caught").value_or("").find("玩家数据保存失败"), std::string::npos);
    EXPECT_EQ(world->globalInteger("reached"), 1);
    EXPECT_EQ(player().direction, 1) << "the next command did not run";
    EXPECT_EQ(world->globalType("after"), "nil");
}

TEST_F(PlayerFileCommandsTest, AFailedSaveInARunScriptEndsTheNestedAndTheCallingRun)
{
    blockSaveFolder();
    // The save fails in the inner script. Neither `inner` nor `outer` may be set, because the
    // error must end the nested run and then the one that called it.
    dir.writeFile("assets/pack/script/common/save.lua", "saveplayer(2)\ninner = 1");
    const auto run = world->runExpectingError("runscript('save.lua')\nouter = 1");
    expectStoppedBySaveFailure(run);
    EXPECT_EQ(world->globalType("inner"), "nil");
    EXPECT_EQ(world->globalType("outer"), "nil");
    // There are two runs and so two error lines, while the line about the failed save itself
    // appears once.
    EXPECT_EQ(countOf(run.log, "Lua runtime error: "), 2u) << "each run logs its end once\n" << run.log;
}

TEST_F(PlayerFileCommandsTest, LoadPlayerReadsThePlayerFileOfItsIndex)
{
    // Writes the files that the script reads below: player.ini as the hero, player3.ini as the
    // third character. The live player then becomes someone else, so each load has to bring back
    // both name and numbers.
    ASSERT_TRUE(player().save(-1));
    becomeCharacter("Third", 3, 3);
    ASSERT_TRUE(player().save(3));
    becomeCharacter("Someone else", 1, 1);

    EXPECT_EQ(world->run("loadplayer()").status, 0);
    EXPECT_EQ(player().Name, "Hero");
    EXPECT_EQ(player().Exp, 321);
    EXPECT_EQ(world->run("loadplayer(3)").status, 0);
    EXPECT_EQ(player().Name, "Third");
    EXPECT_EQ(player().attributePoints.totalPoint, 3);
    EXPECT_EQ(notice(), std::nullopt);
}

// No test step writes player5.ini, so the load finds nothing. The same reason must reach the
// script error, the log and the notice, and the player in memory stays the hero.
TEST_F(PlayerFileCommandsTest, AMissingPlayerFileEndsTheScriptWithTheReason)
{
    const std::string reason = "玩家数据文件不存在或无法读取：player5.ini";
    const auto run = world->runExpectingError("loadplayer(5)\nreached = 1");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.result.message.find(reason), std::string::npos) << run.result.message;
    EXPECT_EQ(countOf(run.log, "ScriptAPI: player snapshot load failed index=5 reason=" + reason + "\n"), 1u)
        << run.log;
    EXPECT_EQ(notice(), (Notice{"系统：" + reason, 7000}));
    EXPECT_EQ(world->globalType("reached"), "nil");
    EXPECT_EQ(player().Name, "Hero");
}

// Takes over the helpers of the fixture above but not its tests, which stay bound to the world
// with menus.
class PlayerFileCommandsWithoutMenusTest : public PlayerFileCommandsTest {
protected:
    bool withMenus() const override { return false; }
};

TEST_F(PlayerFileCommandsWithoutMenusTest, AFailedSaveStillEndsTheScript)
{
    // Makes sure that there is no controller to show a notice. The failed save must still end the
    // script with its error and its log line.
    ASSERT_EQ(game().menuController(), nullptr);
    blockSaveFolder();
    const auto run = world->runExpectingError("saveplayer(2)\nreached = 1");
    expectStoppedBySaveFailure(run);
    EXPECT_EQ(world->globalType("reached"), "nil");
}

}  // namespace
}  // namespace LoadStepsTest
