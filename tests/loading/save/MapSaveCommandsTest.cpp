// The map, trap, save and load commands called from Lua on a world with a
// real map and real save folders: LoadGame and LoadMap in both load modes,
// the autosave, emptying the slots, the saving switch, the trap table and
// the status effects a scene clears.
#include "SaveLoadFixture.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "loading/WorldLoading.h"
#include "loading/task/AsyncLoadSteps.h"
#include "platform/config/Config.h"
#include "platform/files/writing/AtomicReplace.h"
#include "platform/ini/INIReader.h"
#include "platform/transactions/DirectoryCopy.h"
#include "player/partners/PartnerManager.h"
#include "world/state/Traps.h"

#include <memory>
#include <string>

namespace SaveLoadTest {
namespace {

// Runs script commands against a world with a real map and real save folders, then checks what the
// script saw, what was logged and what the world and the files hold. A test usually takes a print
// of the world or a folder's contents, runs a command and compares. Tests that load repeat their
// steps with asynchronous loading off and on, because both paths must end in the same state. That
// setting and the test hooks are shared beyond one test, so the fixture puts them back afterwards.
class MapSaveCommandsTest : public SaveLoadTest {
protected:
    void SetUp() override
    {
        // Read before the base set-up, so the value restored is the one from before the whole
        // fixture, whatever the base does to it.
        asyncBefore_ = Config::settings().loadAsync;
        SaveLoadTest::SetUp();
    }
    void TearDown() override
    {
        // Tests install hooks that capture their own locals by reference. A failed fatal assertion
        // can leave a test before it removes its hook, so the hooks are emptied here, before the
        // base takes the world down.
        WorldLoading::setLoadingTitleHookForTesting({});
        setAtomicReplaceHookForTesting({});
        File::setDirectoryOverwriteWriteHookForTesting({});
        Config::settings().loadAsync = asyncBefore_;
        SaveLoadTest::TearDown();
    }
    static void setAsync(bool on) { Config::settings().loadAsync = on; }
    static const char* mode(bool async) { return async ? "async" : "sync"; }

    Traps& traps() { return *game().traps(); }
    bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

private:
    bool asyncBefore_ = true;
};

// ---- LoadGame ----

TEST_F(MapSaveCommandsTest, LoadGameWithoutASlotDoesNothingAndAFailedLoadEndsTheScript)
{
    for (const bool async : {false, true}) {
        SCOPED_TRACE(mode(async));
        setAsync(async);
        const WorldPrint before = print();
        auto run = world->run("loadgame() after = 1");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(world->globalInteger("after"), 1);
        EXPECT_EQ(print(), before);

        // Slot 3 was never written: the load's own reason ends the script.
        run = world->runExpectingError("loadgame(3) missed = 1");
        // A failing status and an unset variable together show that the error ended the chunk at
        // the call, not after it.
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(world->globalType("missed"), "nil");
        // With an empty reason the search below would match the bare prefix and prove nothing, so
        // that case stops the test first.
        ASSERT_FALSE(game().lastLoadError().empty());
        EXPECT_TRUE(contains(run.log, "loadgame failed: " + game().lastLoadError())) << run.log;
        EXPECT_EQ(print(), before) << "refused before the copy";
        // A refused load must not leave any game flag set behind it.
        EXPECT_EQ(game().flags, 0u);
    }
}

TEST_F(MapSaveCommandsTest, ALoadThatLeavesNoReasonEndsTheScriptWithUnknownReason)
{
    for (const bool async : {false, true}) {
        SCOPED_TRACE(mode(async));
        setAsync(async);
        // The load gives up without a reason when the program is closing;
        // the closing is taken back before the script goes on, so only the
        // load sees it.
        std::string message;
        // The quit request has to cover exactly one load inside a running script, which the script
        // cannot arrange itself, so a temporary command wraps the two.
        world->command("loadwhileclosing", [&](lua_State* s) {
            engine.requestQuit();
            lua_getglobal(s, "loadgame");
            lua_pushinteger(s, 4);
            // The protected call takes one argument and keeps no results. It catches the error
            // here, which lets the outer chunk go on to its next statement.
            const int status = lua_pcall(s, 1, 0, 0);
            // The text is copied into a C++ string before the stack is cleared, because Lua may
            // free its own string once nothing refers to it.
            message = status != LUA_OK && lua_isstring(s, -1) ? lua_tostring(s, -1) : "";
            lua_settop(s, 0);
            engine.clearQuitRequest();
            return 0;
        });
        const WorldPrint before = print();
        ASSERT_EQ(world->run("loadwhileclosing() after = 1").status, 0);
        EXPECT_EQ(game().lastLoadError(), "");
        EXPECT_EQ(message, "loadgame failed: unknown reason");
        EXPECT_EQ(world->globalInteger("after"), 1);
        EXPECT_EQ(print(), before);
    }
}

TEST_F(MapSaveCommandsTest, SaveGameThenLoadGameOfTheAutosaveGoesOnInTheLoadedWorld)
{
    for (const bool async : {false, true}) {
        SCOPED_TRACE(mode(async));
        setAsync(async);
        // Flags and running state are set by hand on each pass, so both modes start alike whatever
        // the previous load left.
        game().flags = 0;
        game().running = 1;
        ASSERT_EQ(world->run("savegame()").status, 0);
        // The comparison covers names and contents, so the autosave must be an exact copy of the
        // current save.
        EXPECT_EQ(folder("rpg_auto"), folder("game"));
        const WorldPrint saved = print();

        moveWorldOn();
        // This value is set after the save, so it exists only in the live world and the load has
        // to replace it.
        game().variableList()->setInt("quest", 1);
        // The second statement reads one variable and writes another. If it ran on the variables
        // from before the load, the sum would be lost with them and the check on the loaded list
        // would fail.
        const auto run = world->run("loadgame(-1) setvar(\"after\", getvar(\"quest\") + 1)");
        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(game().lastLoadError(), "");
        EXPECT_EQ(print(), saved);
        EXPECT_EQ(game().variableList()->getInt("after"), game().variableList()->getInt("quest") + 1)
            << "the next line ran in the loaded world";
        EXPECT_EQ(game().flags, 0u);
    }
}

TEST_F(MapSaveCommandsTest, AFailureAfterTheSlotCopyEndsTheScriptAndTheWorldGoesToTheTitle)
{
    for (const bool async : {false, true}) {
        SCOPED_TRACE(mode(async));
        setAsync(async);
        game().flags = 0;
        game().running = 1;
        // The previous pass ended with the world discarded, so the next mode needs a fresh one. A
        // clean load of the same slot also shows that the failure below comes from the hook alone.
        ASSERT_TRUE(loading().loadGame(4)) << "a whole world again";
        // The copy over the current save stops at its fourth file.
        std::atomic<int> written{0};
        // The count rises before it is compared: calls one to three give 1, 2 and 3 and let the
        // write go on, and the fourth gives 4 and stops it. By then the current save is partly
        // overwritten, so this is not the early refusal that leaves the world as it was.
        File::setDirectoryOverwriteWriteHookForTesting([&](std::string_view) { return ++written <= 3; });
        const auto run = world->runExpectingError("loadgame(4) missed = 1");
        // Removed at once, because the counter ends with this pass and the next pass needs a
        // complete copy first.
        File::setDirectoryOverwriteWriteHookForTesting({});
        EXPECT_NE(run.status, 0);
        EXPECT_FALSE(game().lastLoadError().empty());
        EXPECT_TRUE(contains(run.log, "loadgame failed: " + game().lastLoadError())) << run.log;
        EXPECT_EQ(world->globalType("missed"), "nil");
        expectDiscarded();
    }
}

// ---- LoadMap ----

TEST_F(MapSaveCommandsTest, LoadMapChangesTheMapInBothModesAndAMissingMapKeepsEverything)
{
    EXPECT_STREQ(LoadingSteps::kMapLoadingTitle, "读取地图中");
    writePack("map/field.map", TestSupport::openGroundMapFile(30, 30));
    writePack("mpc/map/field/a.mpc", TestSupport::tileSetFile());
    for (const bool async : {false, true}) {
        SCOPED_TRACE(mode(async));
        setAsync(async);
        // The previous pass ended on the other map, so each mode starts again from the town.
        ASSERT_TRUE(loading().loadMap("town.map", true));
        // A plain character gives the later map change something it has to drop.
        addNpc("townsman", NPCKind::Plain, {5, 5});
        int screens = 0;
        WorldLoading::setLoadingTitleHookForTesting([&] { ++screens; });

        const WorldPrint before = print();
        const MapDataPtr mapBefore = game().map()->mapData();
        // The first call has no name and the second names a file that does not exist. Neither may
        // raise an error, or the assignment would not run.
        auto run = world->run("loadmap() loadmap(\"missing.map\") after = 1");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(world->globalInteger("after"), 1) << "the script goes on";
        EXPECT_EQ(print(), before);
        // The pointers are compared, so the same map data must still be in place and an equal map
        // read again would not do.
        EXPECT_EQ(game().map()->mapData(), mapBefore);
        EXPECT_EQ(state().mapName, "town.map");
        // The two modes report the failure in different words, and only the synchronous text
        // checked here includes the map's name.
        EXPECT_TRUE(contains(run.log, async ? "ScriptAPI: async map load failed: "
                                            : "ScriptAPI: keeping current map after load failure missing.map"))
            << run.log;
        // Two calls were made but the asynchronous count is 1, so the call without a name never
        // got as far as a loading screen.
        EXPECT_EQ(screens, async ? 1 : 0) << "only the asynchronous load shows the loading screen";

        run = world->run("loadmap(\"field.map\") name = getcurrentmappath()");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(world->globalString("name"), "field.map");
        EXPECT_EQ(game().map()->mapData()->tiles.columns(), 30);
        EXPECT_EQ(npcNames(), std::vector<std::string>{"friend"}) << "a map change keeps only the partners";
    }
}

// ---- Saving ----

TEST_F(MapSaveCommandsTest, AFailedAutosaveIsLoggedAndKeepsTheOldOne)
{
    // A good autosave has to exist first, or there would be nothing for the failed one to
    // preserve.
    ASSERT_EQ(world->run("savegame()").status, 0);
    const FolderContents autosave = folder("rpg_auto");
    ASSERT_FALSE(autosave.empty());
    moveWorldOn();
    // Making every atomic replacement report failure breaks the save at its file writes without
    // touching the disk's permissions.
    setAtomicReplaceHookForTesting([] { return false; });
    const auto run = world->run("savegame() after = 1");
    setAtomicReplaceHookForTesting({});
    EXPECT_TRUE(contains(run.log, "ScriptAPI: automatic save failed\n")) << run.log;
    EXPECT_EQ(world->globalInteger("after"), 1);
    // Comparing inside a plain truth check keeps a failure from printing whole save files.
    EXPECT_TRUE(folder("rpg_auto") == autosave);
}

TEST_F(MapSaveCommandsTest, ClearAllSaveEmptiesTheManualSlotsAndTheirPicturesOnly)
{
    ASSERT_EQ(world->run("savegame()").status, 0);
    // Both spellings must do the same work, so the slots and pictures are filled again before each
    // one.
    for (const char* chunk : {"clearallsave()", "clearallsaves()"}) {
        SCOPED_TRACE(chunk);
        for (int slot = 1; slot <= 9; ++slot) {
            writeSaveFile("rpg" + std::to_string(slot) + "/game.ini", "[State]\r\nMap=town.map\r\n");
            writeSaveFile("shot/rpg" + std::to_string(slot) + ".png", "png");
            writeSaveFile("shot/rpg" + std::to_string(slot) + ".bmp", "bmp");
        }
        // The autosave's picture lies in the same folder as the slot pictures, so clearing that
        // folder wholesale would be caught.
        writeSaveFile("shot/rpg_auto.png", "auto");
        const FolderContents autosave = folder("rpg_auto");
        const FolderContents current = folder("game");
        ASSERT_EQ(world->run(chunk).status, 0);
        for (int slot = 1; slot <= 9; ++slot) {
            EXPECT_TRUE(folder("rpg" + std::to_string(slot)).empty()) << slot;
            EXPECT_FALSE(std::filesystem::exists(savePath("shot/rpg" + std::to_string(slot) + ".png")));
            EXPECT_FALSE(std::filesystem::exists(savePath("shot/rpg" + std::to_string(slot) + ".bmp")));
        }
        EXPECT_TRUE(folder("rpg_auto") == autosave);
        EXPECT_TRUE(folder("game") == current);
        EXPECT_TRUE(std::filesystem::exists(savePath("shot/rpg_auto.png")));
    }
}

TEST_F(MapSaveCommandsTest, TheSavingSwitchIsKeptInTheGameStateFile)
{
    // Besides the plain pair of commands, the rows pin how the argument is read: none at all
    // enables saving, and the text "off" disables it.
    const struct {
        const char* chunk;
        bool disabled;
    } rows[] = {
        {"disablesave()", true},           {"enablesave()", false},
        {"setsaveenabled(false)", true},   {"setsaveenabled()", false},
        {"setsaveenabled(\"off\")", true}, {"setsaveenabled(true)", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chunk);
        // Starting from the opposite value makes a command that does nothing fail its row.
        state().saveDisabled = !row.disabled;
        ASSERT_EQ(world->run(row.chunk).status, 0);
        EXPECT_EQ(state().saveDisabled, row.disabled);
        ASSERT_TRUE(state().saveGameState());
        // Flipped again after the write, so the expected value can only come back from the file.
        state().saveDisabled = !row.disabled;
        ASSERT_TRUE(state().loadGameState());
        EXPECT_EQ(state().saveDisabled, row.disabled) << "survives game.ini";
    }
}

// ---- Traps ----

TEST_F(MapSaveCommandsTest, TrapCommandsChangeTheRightMapAndReArmOnlyTheCurrentOne)
{
    // The rows cover both argument orders, an index given as text, an empty map name meaning the
    // current map, and a missing script. Indexes 1 to 255 are accepted, so 0 and 256 are the
    // nearest refused values.
    const struct {
        const char* chunk;
        const char* map;  // whose table gets "s.lua"; null: none
        // Whether trap 5 loses its ignored mark, which happens only when the current map's table
        // changes.
        bool rearmed;
        // The text the log must contain; null means the row does not check the log.
        const char* logged;
    } rows[] = {
        {"setmaptrap(0, \"s.lua\")", nullptr, false, "SetMapTrap ignored invalid trap index 0\n"},
        {"setmaptrap(256, \"s.lua\")", nullptr, false, "SetMapTrap ignored invalid trap index 256\n"},
        {"setmaptrap(5, \"s.lua\")", "town.map", true, nullptr},
        {"settrap(5, \"s.lua\")", "town.map", true, nullptr},
        {"settrap(5, \"s.lua\", \"other.map\")", "other.map", false, nullptr},
        {"settrap(\"other.map\", 5, \"s.lua\")", "other.map", false, nullptr},
        {"settrap(\"5\", \"s.lua\", \"other.map\")", "other.map", false, nullptr},
        {"settrap(5, \"s.lua\", \"\")", "town.map", true, nullptr},
        {"settrap(5, \"s.lua\", \"town.map\")", "town.map", true, nullptr},
        {"settrap(0, \"s.lua\", \"other.map\")", nullptr, false,
         "SetTrap ignored invalid trap index 0 for map other.map\n"},
        {"settrap(\"other.map\", 300, \"s.lua\")", nullptr, false,
         "SetTrap ignored invalid trap index 300 for map other.map\n"},
        {"settrap(256, \"s.lua\")", nullptr, false, "SetTrap ignored invalid trap index 256 for map town.map\n"},
        {"settrap(5)", nullptr, false, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chunk);
        // Clears what the previous row wrote, in both tables, so that a script found afterwards
        // belongs to this row.
        for (const char* map : {"town.map", "other.map"})
            for (const int index : {0, 5, 255, 256})
                traps().set(map, index, "");
        // The mark carries an index and no map name. A change to another map's trap 5 must
        // therefore leave it alone, or the current map's trap would wake up.
        traps().ignore(5);
        const auto run = world->run(row.chunk);
        EXPECT_EQ(run.status, 0);
        // The null test comes first because a string cannot be built from a null pointer. For a
        // row naming other.map this expects an empty entry for the town, the script in the other
        // table, and trap 5 still ignored.
        EXPECT_EQ(traps().get("town.map", 5), std::string(row.map && std::string(row.map) == "town.map" ? "s.lua" : ""));
        EXPECT_EQ(traps().get("other.map", 5),
                  std::string(row.map && std::string(row.map) == "other.map" ? "s.lua" : ""));
        EXPECT_EQ(traps().isIgnored(5), !row.rearmed);
        if (row.logged) {
            EXPECT_TRUE(contains(run.log, row.logged)) << run.log;
        }
    }

    // The last index sets and re-arms.
    traps().ignore(255);
    ASSERT_EQ(world->run("setmaptrap(255, \"last.lua\")").status, 0);
    EXPECT_EQ(traps().get("town.map", 255), "last.lua");
    EXPECT_FALSE(traps().isIgnored(255));

    // Without a current map neither form has a map to change.
    state().mapName.clear();
    traps().ignore(6);
    ASSERT_EQ(world->run("setmaptrap(6, \"s.lua\") settrap(6, \"s.lua\")").status, 0);
    // An entry filed under the empty name would be a change to a map that does not exist, so that
    // table is checked as well.
    EXPECT_EQ(traps().get("", 6), "");
    EXPECT_EQ(traps().get("town.map", 6), "");
    EXPECT_TRUE(traps().isIgnored(6));
}

TEST_F(MapSaveCommandsTest, SaveMapTrapMakesTheFiredTrapsPermanentUntilReArmed)
{
    for (const char* command : {"savemaptrap()", "savetrap()"}) {
        SCOPED_TRACE(command);
        writeSaveFile("game/traps.ini",
                      "[town.map]\r\n0=zero.lua\r\n7=seven.lua\r\n8=eight.lua\r\n"
                      "[other.map]\r\n0=zero.lua\r\n7=kept.lua\r\n");
        ASSERT_TRUE(traps().loadFromSaveFolder());
        // Marks trap 7 as fired, without running a script. The mark is what the command turns into
        // a removed entry.
        traps().ignore(7);
        ASSERT_EQ(world->run(command).status, 0);
        const INIReader written = INIReader::fromText(readSaveFile("game/traps.ini").c_str(), 0);
        // The fallback "none" comes back only when the key is absent, so it means the entry is
        // gone. Trap 7 leaves the town's section but stays in the other map's, although the mark
        // itself names no map.
        EXPECT_EQ(written.getString("town.map", "7", "none"), "none");
        EXPECT_EQ(written.getString("town.map", "8", "none"), "eight.lua");
        EXPECT_EQ(written.getString("other.map", "7", "none"), "kept.lua");
        // Index 0 is outside the range the trap commands accept, and the written file drops it
        // from both sections whether or not it was marked.
        EXPECT_EQ(written.getString("town.map", "0", "none"), "none");
        EXPECT_EQ(written.getString("other.map", "0", "none"), "none");
        EXPECT_TRUE(traps().isIgnored(7)) << "trap 7 stays quiet";
        ASSERT_EQ(world->run("setmaptrap(7, \"again.lua\")").status, 0);
        EXPECT_FALSE(traps().isIgnored(7));
    }

    // Without a table, or without a map name, nothing is written.
    std::filesystem::remove(savePath("game/traps.ini"));
    // Drops the table held in memory as well as the file, so the command has nothing to write
    // from.
    traps().releaseIni();
    ASSERT_EQ(world->run("savemaptrap()").status, 0);
    EXPECT_FALSE(std::filesystem::exists(savePath("game/traps.ini")));
    // A table exists again from here, so the cleared map name is the only reason left for writing
    // nothing.
    traps().set("town.map", 3, "three.lua");
    state().mapName.clear();
    ASSERT_EQ(world->run("savetrap()").status, 0);
    EXPECT_FALSE(std::filesystem::exists(savePath("game/traps.ini")));
}

// ---- The map's name, freeing it, status effects ----

TEST_F(MapSaveCommandsTest, GetCurrentMapPathAndFreeMap)
{
    ASSERT_EQ(world->run("name = getcurrentmappath()").status, 0);
    EXPECT_EQ(world->globalString("name"), "town.map");
    // Clearing the world for a load also forgets the current map's name, which the command then
    // reports as empty.
    loading().clearWorldForLoad();
    ASSERT_EQ(world->run("name = getcurrentmappath()").status, 0);
    EXPECT_EQ(world->globalString("name"), "");

    ASSERT_TRUE(loading().loadMap("town.map", true));
    game().player()->requestTrapCheck();
    // Proves the request was pending, so its absence afterwards is the work of the command.
    ASSERT_TRUE(game().player()->hasPendingTrapCheck());
    ASSERT_EQ(world->run("freemap()").status, 0);
    EXPECT_FALSE(game().player()->hasPendingTrapCheck());
    EXPECT_FALSE(game().map()->hasMap()) << "the map's resources are gone";
}

TEST_F(MapSaveCommandsTest, ClearEffectEndsTheStatusEffectsAndRemovesOnlyFinishedEffects)
{
    const auto second = addNpc("second", NPCKind::Partner, {7, 7});
    const auto bystander = addNpc("bystander", NPCKind::Plain, {8, 8});
    std::vector<std::shared_ptr<NPC>> sufferers{game().player(), second, bystander};
    for (const auto& npc : game().npcManager()->npcs())
        if (npc->Name == "friend")
            sufferers.push_back(npc);
    // The four are the player, the two characters added here and the fixture's own partner. The
    // count fails if the search by name missed that partner.
    ASSERT_EQ(sufferers.size(), 4u);
    for (const auto& npc : sufferers) {
        npc->frozen = npc->poisoned = npc->petrified = npc->immobilized = true;
        npc->frozenRemaining = 5000;
    }
    auto finished = std::make_shared<Effect>();
    finished->flags = Effect::kFinishedState;
    auto flying = std::make_shared<Effect>();
    game().effectManager()->addEffect(finished);
    game().effectManager()->addEffect(flying);

    ASSERT_EQ(world->run("cleareffect()").status, 0);
    for (const auto& npc : sufferers) {
        SCOPED_TRACE(npc->Name);
        // Only the plain character keeps its afflictions; the player and both partners lose
        // theirs.
        const bool cleared = npc != bystander;
        EXPECT_EQ(npc->frozen, !cleared);
        EXPECT_EQ(npc->poisoned, !cleared);
        EXPECT_EQ(npc->petrified, !cleared);
        EXPECT_EQ(npc->immobilized, !cleared);
    }
    // The pointers are compared, so the unfinished effect must be the same object and not a new
    // one.
    EXPECT_EQ(game().effectManager()->effects(), std::vector<std::shared_ptr<Effect>>{flying});
}

}  // namespace
}  // namespace SaveLoadTest
