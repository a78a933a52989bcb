// Restoring the world from a save folder that the save commit wrote: the
// whole world comes back, each damaged part is replaced and written back
// with one notice naming it, fatal failures leave their reason, a stop of
// the should-continue check leaves none, and the steps keep their order.
#include "LoadStepsFixture.h"

#include "MapFixtures.h"
#include "SpriteFixtures.h"

#include "effects/EffectManager.h"
#include "loading/WorldLoading.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "platform/files/writing/AtomicReplace.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "save/folders/SaveRoot.h"
#include "world/camera/Camera.h"
#include "world/map/Map.h"
#include "world/state/Memo.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"
#include "world/weather/Weather.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace LoadStepsTest {
namespace {

using Calls = std::vector<std::string>;
// The length is given because the text holds a NUL: 6 characters, the NUL and 4 more make 11.
// Without it the string would end after "broken" and the damage would be plain text.
const std::string kBroken("broken\0file", 11);
// The tests append exactly one part name to this and compare the whole text, so a notice naming
// two parts, or a second notice, fails them.
constexpr const char* kNoticeHead = "存档部分数据已损坏，已重置：";

// The encoders hand back byte vectors while the file writers take characters. The iterator pair
// copies zero bytes too, which a C string conversion would cut off.
std::string restoreBytesText(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Open ground of 40 x 80 tiles, each showing frame 1 of "a.mpc".
std::string restoreMapFile()
{
    MapFixtures::MapDescription map;
    map.columns = 40;
    map.rows = 80;
    map.records = {{"a.mpc", 0, 0, 0, 0}};
    map.tiles.assign(40 * 80, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    return restoreBytesText(MapFixtures::encodeMap(map).bytes);
}

// Twelve frames, numbered 0 to 11, so frame 1 that every map tile shows exists. Their last
// argument runs from 16 to 27, which makes each frame differ from its neighbours.
std::string restoreTileSet()
{
    std::vector<SpriteFixtures::SpriteFrame> pictures;
    for (std::int32_t i = 0; i < 12; ++i)
        pictures.push_back(SpriteFixtures::makeMpcFrame(4, 3, 16 + i));
    return restoreBytesText(SpriteFixtures::encodeMpc(pictures).bytes);
}

// Menus that keep the notices; every step the restore calls on the
// recording doubles below lands in one shared call list.
class RestoreMenus : public MenuController {
public:
    void showSystemNotice(const std::string& text, std::int32_t durationMs) override
    {
        notices.emplace_back(text, durationMs);
    }
    std::vector<std::pair<std::string, std::int32_t>> notices;
};

// Points at the running fixture's call list, because the doubles are built by factories that know
// nothing of the fixture. It is null outside the span between the fixture's SetUp and TearDown.
Calls* gRestoreCalls = nullptr;
void noteRestoreCall(const std::string& call)
{
    // Calls made while the world is being built or torn down find no list and are dropped.
    if (gRestoreCalls)
        gRestoreCalls->push_back(call);
}

// What the world state says about the list names and the rain, when asked.
std::string restoreStateMark()
{
    // Reads the state through the singleton at the moment of the call and changes nothing. With
    // both lists named and rain on it gives "[town.npc|town.obj|rain]"; with no world or no state
    // it gives an empty text, so the caller's mark is just its own name.
    const GameManager* world = GameManager::getInstance();
    if (!world || !world->global())
        return "";
    const Global& state = *world->global();
    return "[" + state.npcListFile + "|" + state.objectListFile + "|" + (state.rainShow ? "rain" : "dry") + "]";
}

// Like the doubles after it, this notes the call and then runs the real loader, so the tests see
// true results as well as the order.
class RecordingRestorePlayer : public Player {
public:
    bool loadSave(std::int32_t index, std::string* message) override
    {
        // The mark is taken before the real load runs. It therefore shows what the earlier steps
        // had already put back, not what loading the player might change.
        noteRestoreCall("player" + restoreStateMark());
        return Player::loadSave(index, message);
    }
};
class RecordingRestorePartners : public PartnerManager {
public:
    bool load(std::int32_t slot, std::string* message) override
    {
        // Noted without a state mark or slot; only its place between the player and the lists is
        // checked.
        noteRestoreCall("partners");
        return PartnerManager::load(slot, message);
    }
};
// Only the loader that reads a named file is recorded. A list loaded from bytes goes through
// another method and leaves no entry, which is how a test can tell that no list file was read.
class RecordingRestoreNpcs : public TestSupport::ListingNPCManager {
public:
    bool loadNpcList(const std::string& fileName, bool replace, const BeforeReplace& beforeReplace,
                     const ShouldContinue& shouldContinue, bool compatible) override
    {
        noteRestoreCall("npcs " + fileName);
        // The qualified name runs NPCManager's own loader directly, whatever the listing class in
        // between does.
        return NPCManager::loadNpcList(fileName, replace, beforeReplace, shouldContinue, compatible);
    }
};
class RecordingRestoreObjects : public ObjectManager {
public:
    bool loadObjectList(const std::string& fileName, const BeforeReplace& beforeReplace,
                        const ShouldContinue& shouldContinue, bool compatible) override
    {
        noteRestoreCall("objects " + fileName);
        return ObjectManager::loadObjectList(fileName, beforeReplace, shouldContinue, compatible);
    }
};

// Each test starts with a built world already saved to the running folder. The usual course is to
// damage a file there, call restore(), which first changes the world in memory, and then look at
// the world, the notices, the last error and the folder.
class SaveRestoreTest : public LoadStepsTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        // The doubles have to be in place when the world makes its children, so they go in as
        // factories. The partner manager is not among them; SetUp swaps it in afterwards.
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.menuController = [] { return std::make_shared<RestoreMenus>(); };
            factories.player = [] { return std::make_shared<RecordingRestorePlayer>(); };
            factories.npcManager = [] { return std::make_shared<RecordingRestoreNpcs>(); };
            factories.objectManager = [] { return std::make_shared<RecordingRestoreObjects>(); };
        };
        return options;
    }

    // The order matters: the base makes the world, the pack files must exist before the map, magic
    // and goods that name them are used, and the world must be whole before it is saved.
    void SetUp() override
    {
        LoadStepsTest::SetUp();
        gRestoreCalls = &calls;
        // Replaced before buildWorld, so that the partners are added, saved and restored with the
        // same recording manager.
        game().setPartnerManager(std::make_shared<RecordingRestorePartners>());
        writePackFile("map/town.map", restoreMapFile());
        writePackFile("mpc/map/town/a.mpc", restoreTileSet());
        writePackFile("ini/map/mapname.ini", "[Init]\r\ntown.map=town\r\n");
        writePackFile("ini/magic/fire.ini", "[Init]\r\nName=Fire\r\n");
        writePackFile("ini/goods/potion.ini", "[Init]\r\nName=Potion\r\nKind=0\r\n");
        ASSERT_TRUE(loading().loadMap("town.map", true));
        buildWorld();
        ASSERT_TRUE(game().saveGame(0));
        // Building the world goes through the recorded loaders as well; those entries are not part
        // of any restore.
        calls.clear();
    }
    void TearDown() override
    {
        // Cleared here too, because a test that stops at a failed assertion may leave the hook
        // set, and it would then go on failing writes in later tests.
        setAtomicReplaceHookForTesting({});
        // The list is a member of this fixture and dies with it, so the global must not outlive
        // it. It is cleared before the base takes the world down.
        gRestoreCalls = nullptr;
        LoadStepsTest::TearDown();
    }

    // Pack files are the shipped data, apart from the save folder. Those under ini/save serve as
    // the initial templates for repairs, so a test chooses whether a repair has a template by
    // writing one or not.
    void writePackFile(std::string_view path, std::string_view bytes) const
    {
        dir.writeFile("assets/pack/" + std::string(path), bytes);
    }
    // Gives the path in the running save folder, the one restore() reads. An empty name gives the
    // folder itself, which is used to list its files.
    std::filesystem::path savedFile(std::string_view name) const
    {
        return dir.path() / "save" / std::string(kSaveNamespace) / "game" / name;
    }
    std::string readSaved(std::string_view name) const
    {
        return dir.readFile((std::filesystem::path("save") / std::string(kSaveNamespace) / "game" / name).string());
    }

    // A world with something in every part a save keeps.
    void buildWorld()
    {
        Global& s = state();
        // The index is part of the file names: with 2 the save writes player2.ini, magic2.ini,
        // goods2.ini and partner2.ini, the very names the damage tables use. Changing it here
        // means changing them there.
        s.playerCharacterIndex = 2;
        game().setCurrentPlayerIndex(2);
        Player& player = *game().player();
        player.stopAndClearNextAction();
        player.moveToTile({20, 40}, true, false);
        player.LifeMax = 321;
        player.Life = 321;
        ASSERT_TRUE(game().magicManager()->learnMagic("fire.ini", false, false, false));
        ASSERT_TRUE(game().goodsManager()->addGoods("potion.ini", 3));
        addNpc("friend", NPCKind::Partner, {4, 4});
        addNpc("townsman", NPCKind::Plain, {5, 5});
        // The NPCs were added by hand and not read from a list, so the name has to be set for the
        // save to write them to town.npc. The objects get theirs by loading town.obj, which must
        // therefore be written first.
        s.npcListFile = "town.npc";
        writeSave("town.obj", objectList({"chest"}));
        ASSERT_TRUE(loading().loadObject("town.obj"));
        game().variableList()->setInt("quest", 7);
        game().memo()->add("find the key");
        game().traps()->set("town.map", 3, "trap3.lua");
        game().traps()->ignore(3);
        TimerState& timer = game().timerState();
        timer.isOn = true;
        timer.totalSecond = 90;
        // One waiting request, so that the queue too has something to lose or to double on a
        // restore.
        ScriptRequest tick;
        tick.kind = 1;
        tick.script = "tick.lua";
        tick.map = "town.map";
        ASSERT_TRUE(game().enqueueScriptRequest(tick));
        // Snow and rain are both on, which the restored weather must show as kind 3.
        s.snowShow = true;
        s.rainShow = true;
        s.rainFile.clear();
        s.mainLum = 20;
        s.mapTime = 2;
        s.musicFile = "town.mp3";
    }

    // Loads from the running folder after making the live world differ from it: tile 3,3 against
    // the saved 20,40, Life 5 against 321, quest 99 against 7. Values that match the save
    // afterwards can only have come from the files.
    bool restore(const WorldLoading::ContinueCheck& check = {}, bool compatibleNpc = false,
                 const WorldLoading::PreparedSaveLoadCallbacks& callbacks = {})
    {
        // A world that differs from the saved one, as a load replaces it.
        game().player()->moveToTile({3, 3}, true, false);
        game().player()->Life = 5;
        game().variableList()->setInt("quest", 99);
        // The error, notices and calls are emptied, so what a test reads afterwards belongs to
        // this restore alone. A test that expects an empty error depends on this.
        game().clearLastLoadError();
        menus().notices.clear();
        calls.clear();
        return loading().loadGameFromFolder("save\\game\\", check, compatibleNpc, false, callbacks);
    }
    // The log is overwritten, not appended to, so one string can serve several restores in a row.
    bool restoreLogging(std::string& log, const WorldLoading::ContinueCheck& check = {}, bool compatibleNpc = false)
    {
        bool ok = false;
        log = capturedLog([&] { ok = restore(check, compatibleNpc); });
        return ok;
    }

    // The cast holds because worldOptions() makes the menus as RestoreMenus. A fixture that
    // replaces that factory must keep a class derived from it.
    RestoreMenus& menus() { return static_cast<RestoreMenus&>(*game().menuController()); }
    std::vector<std::string> notices()
    {
        std::vector<std::string> texts;
        for (const auto& [text, durationMs] : menus().notices) {
            // Checked here for each notice, so the tests that compare texts also pin how long a
            // notice stays.
            EXPECT_EQ(durationMs, 7000);
            texts.push_back(text);
        }
        return texts;
    }
    bool hasNpc(const std::string& name)
    {
        const auto names = npcNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Asked after failures, stops and exceptions as well as after success: a load must put the
    // save root back and let time run again on each of those ways out.
    static bool rootBackAndClockRunning(GameManager& world)
    {
        return SaveFileManager::currentSaveRoot() == "save\\game\\" && !world.isTimePaused();
    }

    Calls calls;
};

TEST_F(SaveRestoreTest, AWholeSaveBringsBackTheWorldThatWasSaved)
{
    std::string log;
    ASSERT_TRUE(restoreLogging(log)) << game().lastLoadError() << log;
    EXPECT_EQ(game().lastLoadError(), "");
    // A repaired part would show a notice, so an empty list means that every file was taken as it
    // was.
    EXPECT_EQ(notices(), std::vector<std::string>{});

    const Global& s = state();
    EXPECT_EQ(s.mapName, "town.map");
    EXPECT_TRUE(game().map()->hasMap());
    EXPECT_EQ(game().mapTileFolder(), "town");
    EXPECT_EQ(game().currentPlayerIndex(), 2);
    const Player& player = *game().player();
    EXPECT_EQ(player.tile(), (TileCoord{20, 40}));
    EXPECT_EQ(player.Life, 321);
    EXPECT_TRUE(player.visible);
    EXPECT_NE(game().magicManager()->findSlotByFile("fire.ini"), nullptr);
    EXPECT_EQ(game().goodsManager()->countByFile("potion.ini"), 3);
    EXPECT_TRUE(hasNpc("friend"));
    EXPECT_TRUE(hasNpc("townsman"));
    EXPECT_EQ(s.npcListFile, "town.npc");
    EXPECT_EQ(objectNames(), (std::vector<std::string>{"chest"}));
    EXPECT_EQ(s.objectListFile, "town.obj");
    EXPECT_EQ(game().variableList()->getInt("quest"), 7);
    std::string memo;
    // The memo comes back as lines. Only "find the" is looked for, so the match still holds if the
    // text was broken before "key".
    for (const std::string& line : game().memo()->getLines())
        memo += line + "\n";
    EXPECT_NE(memo.find("find the"), std::string::npos) << memo;
    EXPECT_EQ(game().traps()->get("town.map", 3), "trap3.lua");
    EXPECT_TRUE(game().traps()->isIgnored(3));
    EXPECT_TRUE(game().timerState().isOn);
    EXPECT_EQ(game().timerState().totalSecond, 90);
    // The live queue held this same request before the load, so a size of 1 shows that the restore
    // replaced the queue; adding to it would give 2. Taking the requests also empties it.
    const std::vector<ScriptRequest> queued = game().scriptRequests().takeAll();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].script, "tick.lua");
    const Weather& weather = *game().weather();
    EXPECT_TRUE(weather.snowOn);
    EXPECT_EQ(weather.weatherKind, 3);
    EXPECT_EQ(weather.timeOfDay, 2);
    EXPECT_TRUE(s.rainShow);
    EXPECT_EQ(s.musicFile, "town.mp3");
    const Camera& camera = *game().camera();
    EXPECT_TRUE(camera.followPlayer);
    // The camera must have moved along with the restored player and not stay where tile 3,3 put
    // it.
    EXPECT_EQ(camera.tile(), player.tile());
    EXPECT_TRUE(rootBackAndClockRunning(game()));
}

TEST_F(SaveRestoreTest, EachDamagedPartIsReplacedWrittenBackAndNamedInOneNotice)
{
    // The template is copied from the whole save before anything is damaged. Without a player
    // template, damage to player2.ini would be fatal instead of repaired.
    writePackFile("ini/save/player2.ini", readSaved("player2.ini"));
    // The template's trap is number 5 while the saved one is number 3, so finding 5 proves where
    // the table came from.
    writePackFile("ini/save/traps.ini", "[town.map]\r\n5=template.lua\r\n");
    struct Row {
        const char* damaged;
        const char* logLine;
        const char* part;
        std::function<void()> verify;
    };
    const Row rows[] = {
        {"variable.ini", "ScriptAPI: ignored incompatible variable data: ", "变量",
         [&] {
             // 0 is the answer of an emptied table. Keeping the live value would give 99 and
             // reading the save would give 7.
             EXPECT_EQ(game().variableList()->getInt("quest"), 0);
             EXPECT_NE(readSaved("variable.ini"), kBroken);
         }},
        {"traps.ini", "ScriptAPI: ignored incompatible trap data: ", "机关",
         [&] {
             EXPECT_EQ(game().traps()->get("town.map", 5), "template.lua");
             EXPECT_NE(readSaved("traps.ini").find("template.lua"), std::string::npos);
         }},
        {"player2.ini", "ScriptAPI: incompatible player data; loading the initial template: ", "玩家",
         [&] {
             EXPECT_TRUE(game().player()->visible);
             EXPECT_NE(readSaved("player2.ini"), kBroken);
         }},
        {"magic2.ini", "ScriptAPI: ignored incompatible magic data: ", "武功",
         [&] {
             EXPECT_EQ(game().magicManager()->findSlotByFile("fire.ini"), nullptr);
             EXPECT_NE(readSaved("magic2.ini"), kBroken);
         }},
        {"goods2.ini", "ScriptAPI: ignored incompatible goods data: ", "物品",
         [&] {
             EXPECT_EQ(game().goodsManager()->countByFile("potion.ini"), 0);
             EXPECT_NE(readSaved("goods2.ini"), kBroken);
         }},
        {"partner2.ini", "ScriptAPI: ignored incompatible partner data: ", "同伴",
         [&] {
             // The partner is restored from partner2.ini alone; if town.npc listed it too, it
             // would still be here.
             EXPECT_FALSE(hasNpc("friend"));
             EXPECT_NE(readSaved("partner2.ini"), kBroken);
         }},
        {"town.npc", "ScriptAPI: ignored incompatible NPC list town.npc; loading an empty list\n", "NPC清单",
         [&] {
             EXPECT_FALSE(hasNpc("townsman"));
             EXPECT_NE(readSaved("town.npc"), kBroken);
         }},
        {"proj.ini", "", "特效", [&] { EXPECT_NE(readSaved("proj.ini"), kBroken); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.damaged);
        // Whole means that every file can be read again, not that the first world is back. The
        // save takes the world as the previous row left it, for example with quest at 0 and later
        // without fire.ini, so a row may only check its own part.
        ASSERT_TRUE(game().saveGame(0)) << "a whole save again";
        dir.writeFile((std::filesystem::path("save") / std::string(kSaveNamespace) / "game" / row.damaged).string(),
                      kBroken);
        std::string log;
        ASSERT_TRUE(restoreLogging(log)) << game().lastLoadError() << log;
        // The row for proj.ini has an empty text, which is found at position 0 in any log, so that
        // row asks nothing of the log.
        EXPECT_NE(log.find(row.logLine), std::string::npos) << log;
        // Comparing the whole list catches a missing notice, a second one and a wrong part name at
        // once.
        EXPECT_EQ(notices(), std::vector<std::string>{std::string(kNoticeHead) + row.part});
        row.verify();
        EXPECT_TRUE(rootBackAndClockRunning(game()));
    }
}

TEST_F(SaveRestoreTest, MissingTrapsTakeTheTemplateOrAnEmptyTable)
{
    // A missing trap file counts as a damaged part: the load goes on, writes a new file and shows
    // the notice.
    std::filesystem::remove(savedFile("traps.ini"));
    std::string log;
    ASSERT_TRUE(restoreLogging(log)) << game().lastLoadError();
    EXPECT_NE(log.find("ScriptAPI: initial trap template unavailable; using an empty trap table: "),
              std::string::npos)
        << log;
    EXPECT_EQ(game().traps()->get("town.map", 3), "");
    ASSERT_TRUE(std::filesystem::exists(savedFile("traps.ini")));
    // The file is made anew from the empty table, so the trap of the live world must not have
    // slipped into it.
    EXPECT_EQ(readSaved("traps.ini").find("trap3.lua"), std::string::npos);
    EXPECT_EQ(notices(), std::vector<std::string>{std::string(kNoticeHead) + "机关"});

    // With the pack's template, the template is what the folder gets.
    writePackFile("ini/save/traps.ini", "[town.map]\r\n5=template.lua\r\n");
    // The first restore wrote the file back, so it has to be removed again to reach the same case
    // with a template.
    std::filesystem::remove(savedFile("traps.ini"));
    log.clear();
    ASSERT_TRUE(restoreLogging(log)) << game().lastLoadError();
    EXPECT_NE(log.find("ScriptAPI: ignored incompatible trap data: "), std::string::npos) << log;
    EXPECT_EQ(log.find("initial trap template unavailable"), std::string::npos) << log;
    EXPECT_EQ(game().traps()->get("town.map", 5), "template.lua");
    EXPECT_NE(readSaved("traps.ini").find("template.lua"), std::string::npos);
    EXPECT_EQ(notices(), std::vector<std::string>{std::string(kNoticeHead) + "机关"});
}

TEST_F(SaveRestoreTest, ARepairedPlayerStandsOnTheNearestWalkableTile)
{
    // A template whose tile lies off the map.
    std::string templateText = readSaved("player2.ini");
    // The leading newline makes sure that the key starts a line, so a longer key that merely ends
    // in "mapx" does not match.
    const std::size_t column = templateText.find("\nmapx=");
    ASSERT_NE(column, std::string::npos) << templateText;
    // The search for the line end starts one past the found newline, or it would stop at once. For
    // "\nmapx=20\r\n" it replaces the 8 characters before the carriage return, and the line
    // becomes mapx=300 with its ending kept.
    templateText.replace(column, templateText.find_first_of("\r\n", column + 1) - column, "\nmapx=300");
    writePackFile("ini/save/player2.ini", templateText);
    dir.writeFile((std::filesystem::path("save") / std::string(kSaveNamespace) / "game/player2.ini").string(), kBroken);
    // Hidden beforehand, so being visible afterwards is the work of the restore.
    game().player()->visible = 0;
    ASSERT_TRUE(restore()) << game().lastLoadError();
    const Player& player = *game().player();
    EXPECT_TRUE(player.visible);
    EXPECT_EQ(player.offset().x, 0.0F);
    EXPECT_EQ(player.offset().y, 0.0F);
    // The map has columns 0 to 39, so the template's 300 cannot be kept.
    EXPECT_LT(player.tileX, 40);
    EXPECT_TRUE(game().map()->isInside(player.tile()));
    // The corrected column must reach the file as well, or the next load would start from the
    // template's tile again.
    EXPECT_NE(readSaved("player2.ini").find("mapx=" + std::to_string(player.tileX)), std::string::npos);
}

TEST_F(SaveRestoreTest, CompatibleListsMissingOrUnnamedLoadEmpty)
{
    // Named but in neither folder: an empty list written under the name.
    std::filesystem::remove(savedFile("town.npc"));
    std::string log;
    ASSERT_TRUE(restoreLogging(log, {}, true)) << game().lastLoadError();
    // In compatible mode a named list that is missing is repaired like a damaged one, with a
    // notice, where the next part of the test expects neither notice nor file.
    EXPECT_NE(log.find("ScriptAPI: compatible save is missing NPC list town.npc; loading an empty list\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(hasNpc("townsman"));
    EXPECT_TRUE(std::filesystem::exists(savedFile("town.npc")));
    EXPECT_EQ(notices(), std::vector<std::string>{std::string(kNoticeHead) + "NPC清单"});

    // Not named: an empty list and no file.
    state().npcListFile.clear();
    // The loop runs over a copy, because remove() changes the manager's own list. Partners stay,
    // as they belong to partner2.ini and must come back even without an NPC list.
    for (const auto& npc : std::vector<std::shared_ptr<NPC>>(npcs().npcs()))
        if (npc->Kind != NPCKind::Partner)
            static_cast<TestSupport::ListingNPCManager&>(npcs()).remove(npc);
    ASSERT_TRUE(game().saveGame(0));
    // The folder's files are taken before the load, so that their number can show whether the load
    // left one behind.
    const std::vector<std::string> before = [&] {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(savedFile("")))
            files.push_back(entry.path().filename().string());
        return files;
    }();
    ASSERT_TRUE(restoreLogging(log, {}, true)) << game().lastLoadError();
    EXPECT_FALSE(hasNpc("townsman"));
    EXPECT_TRUE(hasNpc("friend"));
    EXPECT_EQ(notices(), std::vector<std::string>{});
    // A placeholder name used while loading an unnamed list must not turn into a file in the save.
    EXPECT_FALSE(std::filesystem::exists(savedFile("__compatible_empty_npc_list__.npc")));
    std::size_t after = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(savedFile("")))
        ++after;
    EXPECT_EQ(after, before.size());
}

TEST_F(SaveRestoreTest, FatalFailuresLeaveTheirReasonTheRootAndTheClock)
{
    struct Row {
        const char* name;
        std::function<void()> damage;
        // Only the start of the reason: the last error may go on with details, as the player row's
        // text ending in a colon shows.
        std::string error;
    };
    const auto saveFile = [&](const char* name) {
        return (std::filesystem::path("save") / std::string(kSaveNamespace) / "game" / name).string();
    };
    // From here each atomic replace is told to fail, so a part can be repaired in memory but not
    // written back. That turns an otherwise harmless repair into a fatal failure. The rows do
    // their damage first and call this last.
    const auto failWrites = [] { setAtomicReplaceHookForTesting([] { return false; }); };
    const Row rows[] = {
        {"no game.ini", [&] { std::filesystem::remove(savedFile("game.ini")); }, "运行存档目录缺少 game.ini"},
        {"unparsable game.ini", [&] { dir.writeFile(saveFile("game.ini"), kBroken); },
         "存档状态文件 game.ini 无法读取或格式错误"},
        {"unsafe list name",
         [&] {
             // This name follows the pattern of the save's own player files, so a list stored
             // under it could overwrite player data. The load has to refuse it.
             state().npcListFile = "player3.ini";
             ASSERT_TRUE(state().saveGameState());
         },
         "存档包含不安全的 NPC 或物件清单路径"},
        {"shared list name",
         [&] {
             // Differs from town.obj only in case, so the two names must be compared without
             // regard to case.
             state().npcListFile = "Town.OBJ";
             ASSERT_TRUE(state().saveGameState());
         },
         "存档的 NPC 与物件清单使用了同一文件名"},
        {"missing map",
         [&] {
             state().mapName = "gone.map";
             ASSERT_TRUE(state().saveGameState());
         },
         "地图加载失败：gone.map"},
        {"variables written back",
         [&] {
             dir.writeFile(saveFile("variable.ini"), kBroken);
             failWrites();
         },
         "无法修复损坏的变量数据"},
        {"traps written back",
         [&] {
             // The trap row removes the file instead of breaking it: a missing table also needs
             // writing back, and fails the same way.
             std::filesystem::remove(savedFile("traps.ini"));
             failWrites();
         },
         "无法修复损坏的机关数据"},
        {"magic written back",
         [&] {
             dir.writeFile(saveFile("magic2.ini"), kBroken);
             failWrites();
         },
         "无法修复损坏的武功数据"},
        {"goods written back",
         [&] {
             dir.writeFile(saveFile("goods2.ini"), kBroken);
             failWrites();
         },
         "无法修复损坏的物品数据"},
        {"partners written back",
         [&] {
             dir.writeFile(saveFile("partner2.ini"), kBroken);
             failWrites();
         },
         "无法修复损坏的伙伴数据"},
        {"npc list written back",
         [&] {
             dir.writeFile(saveFile("town.npc"), kBroken);
             failWrites();
         },
         "无法修复损坏的 NPC 清单"},
        {"object list written back",
         [&] {
             dir.writeFile(saveFile("town.obj"), kBroken);
             failWrites();
         },
         "无法修复损坏的物件清单"},
        {"effects written back",
         [&] {
             dir.writeFile(saveFile("proj.ini"), kBroken);
             failWrites();
         },
         "无法修复损坏的特效数据"},
        {"player without template", [&] { dir.writeFile(saveFile("player2.ini"), kBroken); },
         "玩家数据损坏，初始模板也无法读取："},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(game().saveGame(0));
        // Some rows change the live state to get a bad game.ini into the folder. The copy puts the
        // live state back, so the damage is left in the folder only.
        const Global saved = state();
        row.damage();
        state() = saved;
        std::string log;
        EXPECT_FALSE(restoreLogging(log));
        // Switched off before the checks and before the world is rebuilt, since the rebuilding and
        // the next save need their writes to succeed.
        setAtomicReplaceHookForTesting({});
        // A reverse search limited to position 0 is a test for "starts with"; it returns 0 on a
        // match.
        EXPECT_EQ(game().lastLoadError().rfind(row.error, 0), 0u) << game().lastLoadError() << log;
        EXPECT_TRUE(rootBackAndClockRunning(game()));
        // The next row starts from a whole world again.
        loading().clearWorldForLoad();
        // A failed load may have replaced part of the world already. Clearing it first also keeps
        // buildWorld() from adding a second friend and townsman to those still standing.
        ASSERT_TRUE(loading().loadMap("town.map", true));
        buildWorld();
    }
}

TEST_F(SaveRestoreTest, AnInvalidRootOrAThrowingStepFailsWithItsReason)
{
    // Called directly and not through restore(), which always passes the running folder. A path
    // leading out of the save tree must be refused with its own reason.
    EXPECT_FALSE(loading().loadGameFromFolder("../elsewhere", {}, false, false, {}));
    EXPECT_EQ(game().lastLoadError(), "运行存档目录无效");
    EXPECT_TRUE(rootBackAndClockRunning(game()));

    WorldLoading::PreparedSaveLoadCallbacks callbacks;
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a callback returning bool.
    callbacks.npcLoader = [](const WorldLoading::ContinueCheck&) -> bool { throw std::runtime_error("npc loader"); };
    std::string log = capturedLog([&] { EXPECT_FALSE(restore({}, false, callbacks)); });
    // The player gets a general reason, while the log names the folder that was being loaded.
    EXPECT_EQ(game().lastLoadError(), "读档过程中发生未处理异常");
    EXPECT_NE(log.find("ScriptAPI: exception while loading generation save\\game\\\n"), std::string::npos) << log;
    EXPECT_TRUE(rootBackAndClockRunning(game()));
}

TEST_F(SaveRestoreTest, AStopOfTheCheckBeforeAnyCheckedStepLeavesNoReason)
{
    // Count the asks of a whole load, then stop at each of them in turn.
    int asks = 0;
    ASSERT_TRUE(restore([&] {
        ++asks;
        return true;
    }));
    // Guards the loop below: with few or no asks it would pass while testing next to nothing.
    ASSERT_GT(asks, 8);
    for (int stopAt = 1; stopAt <= asks; ++stopAt) {
        SCOPED_TRACE(stopAt);
        int asked = 0;
        // False from the given ask onwards: with stopAt 3 the answers are true, true, false, and
        // false for any later ask. This models a load that was really called off, unlike a check
        // that fails once and then holds again.
        const bool ok = restore([&] { return ++asked < stopAt; });
        // A stop inside the warm-up's own asks ends the load as well.
        EXPECT_FALSE(ok);
        // An empty reason is how a caller tells a requested stop from a failure.
        EXPECT_EQ(game().lastLoadError(), "");
        EXPECT_TRUE(rootBackAndClockRunning(game()));
    }
}

// The commit's thumbnail draws every tile of the map and so makes every
// frame texture before the restore's warm-up runs; without it the warm-up
// has the visible frames left to make and asks the check after them.
class RestoreMapWithoutThumbnail : public Map {
public:
    void refreshThumbnail() override {}
};

class SaveRestoreWarmUpTest : public SaveRestoreTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options = SaveRestoreTest::worldOptions();
        // The base's function is copied into the capture before options.adjust is replaced.
        // Capturing it by reference would make the new function call itself. It runs first, so the
        // recording doubles stay and only the map is added.
        options.adjust = [adjust = options.adjust](GameManager::ChildFactories& factories) {
            adjust(factories);
            factories.map = [] { return std::make_shared<RestoreMapWithoutThumbnail>(); };
        };
        return options;
    }

    // Whether the frame the map's tiles show has its texture.
    bool shownFrameHasTexture()
    {
        const Map& map = *game().map();
        const MapMpcPtr& sets = map.tileSets();
        // Nothing loaded counts as no texture, so a failed load shows up as a failed check and not
        // as a null access.
        if (!map.mapData() || !sets || !(*sets)[0])
            return false;
        // One tile stands for all, since the map gives each tile the same frame. Here it is 1,
        // within the set's 12.
        const std::size_t frame = map.mapData()->tiles[0][0].layers[0].frame;
        const std::vector<IMPFrame>& frames = (*sets)[0]->frames;
        return frame < frames.size() && frames[frame].image;
    }
};

TEST_F(SaveRestoreWarmUpTest, AWarmUpStoppedWhileTheCheckStillHoldsLetsTheLoadSucceed)
{
    constexpr const char* kWarmUpLine = "ScriptAPI: visible map texture warm-up was incomplete; continuing load\n";
    // A whole load: the warm-up makes the one frame the map shows and then
    // asks the check, the last ask of the load.
    int asks = 0;
    std::string log;
    ASSERT_TRUE(restoreLogging(log, [&] {
        ++asks;
        return true;
    })) << game().lastLoadError() << log;
    EXPECT_TRUE(shownFrameHasTexture());
    EXPECT_EQ(log.find(kWarmUpLine), std::string::npos) << log;
    ASSERT_GT(asks, 1);
    // The warm-up asks last, so the number of asks in a whole load is also the number of the
    // warm-up's ask. If a later step began to ask, this would point at the wrong one.
    const int warmUpAsk = asks;

    struct Row {
        const char* what;
        // Called only for the warm-up's ask. An answer of false and an exception must have the
        // same outcome.
        std::function<bool()> warmUpAnswer;
    };
    const Row rows[] = {
        {"the warm-up's ask answers false", [] { return false; }},
        {"the warm-up's ask throws", []() -> bool { throw std::runtime_error("warm-up ask"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int asked = 0;
        // Only that one ask is answered differently; the ones before and after get true. If a
        // whole load asked 12 times, the 12th would fail and the 13th would hold.
        const WorldLoading::ContinueCheck check = [&] { return ++asked == warmUpAsk ? row.warmUpAnswer() : true; };
        ASSERT_TRUE(restoreLogging(log, check)) << game().lastLoadError() << log;
        EXPECT_EQ(game().lastLoadError(), "");
        EXPECT_NE(log.find(kWarmUpLine), std::string::npos) << log;
        // The extra ask tells a warm-up that merely fell short from a load that was called off. As
        // it is answered with true, the load goes on.
        EXPECT_EQ(asked, warmUpAsk + 1) << "the check is asked once more after the warm-up";
        // The frame was made before the failing ask, so the texture is there although the warm-up
        // counts as incomplete.
        EXPECT_TRUE(shownFrameHasTexture());
        EXPECT_EQ(notices(), std::vector<std::string>{});
        EXPECT_EQ(game().player()->tile(), (TileCoord{20, 40}));
        EXPECT_TRUE(rootBackAndClockRunning(game()));
    }
}

TEST_F(SaveRestoreTest, StepsRunInOrderWithTheNamesAndRainBackAfterTheMap)
{
    WorldLoading::PreparedSaveLoadCallbacks callbacks;
    // The map has no recording double, so its step is noted through the loader callback. It must
    // pass on both arguments and really load the map, as the later steps build on it.
    callbacks.mapLoader = [&](const WorldLoading::CommitMoment& started, const WorldLoading::ContinueCheck& check) {
        noteRestoreCall("map");
        return game().map()->loadMapFile("map\\town.map", started, check);
    };
    ASSERT_TRUE(restore({}, false, callbacks)) << game().lastLoadError();
    // The player's mark already holds both list names and the rain, which proves that they were
    // back before the player step began.
    EXPECT_EQ(calls, (Calls{"map", "player[town.npc|town.obj|rain]", "partners", "npcs town.npc",
                            "objects town.obj"}));
}

TEST_F(SaveRestoreTest, PreparedLoadersReplaceTheListReadsAndTheirFlagsDecideTheWriteBack)
{
    const std::string npcBytes = readSaved("town.npc");
    WorldLoading::PreparedSaveLoadCallbacks callbacks;
    Calls used;
    callbacks.npcLoader = [&](const WorldLoading::ContinueCheck& check) {
        used.emplace_back("npc loader");
        // The list holds a name the save does not, so its presence shows that the prepared bytes
        // were used and not town.npc.
        return npcs().loadNpcListFromBytes("town.npc", npcList({"prepared"}), true, {}, check);
    };
    callbacks.objectLoader = [&](const WorldLoading::ContinueCheck& check) {
        used.emplace_back("object loader");
        return objects().loadExactObjectListFromBytes("town.obj", objectList({"crate"}), {}, check);
    };
    // The flags alone decide the write-back. Both loaders bring in new content, but only the NPC
    // list is written to the folder and named in a notice; town.obj keeps its old bytes while the
    // world shows the crate.
    callbacks.npcListNeedsRewrite = true;
    callbacks.objectListNeedsRewrite = false;
    const std::string objectBytes = readSaved("town.obj");
    ASSERT_TRUE(restore({}, false, callbacks)) << game().lastLoadError();
    EXPECT_EQ(used, (Calls{"npc loader", "object loader"}));
    EXPECT_EQ(calls, (Calls{"player[town.npc|town.obj|rain]", "partners"})) << "no list file read";
    EXPECT_TRUE(hasNpc("prepared"));
    EXPECT_EQ(objectNames(), (std::vector<std::string>{"crate"}));
    EXPECT_NE(readSaved("town.npc"), npcBytes) << "rewritten";
    EXPECT_NE(readSaved("town.npc").find("prepared"), std::string::npos);
    EXPECT_EQ(readSaved("town.obj"), objectBytes) << "kept";
    EXPECT_EQ(notices(), std::vector<std::string>{std::string(kNoticeHead) + "NPC清单"});

    // A failing loader is final: no empty list in its place.
    callbacks.objectLoader = [](const WorldLoading::ContinueCheck&) { return false; };
    // The NPC loader is still the working one, so the load gets past it and fails at the objects.
    EXPECT_FALSE(restore({}, false, callbacks));
    EXPECT_EQ(game().lastLoadError(), "兼容的空物件清单提交失败");
}

}  // namespace
}  // namespace LoadStepsTest
