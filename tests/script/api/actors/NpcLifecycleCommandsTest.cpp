// The character lookup every character command shares, and the commands
// that add, delete, save and hide characters, through real Lua calls.
#include "NpcCommandFixture.h"

#include "actors/NPCManager.h"
#include "npc/core/NPCKinds.h"
#include "npc/records/ScriptWait.h"
#include "platform/files/writing/AtomicReplace.h"
#include "platform/ini/INIReader.h"
#include "script/api/npc/NpcOperations.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace NpcCommandTest {
namespace {

// Checks which characters a name reaches, and what adding, deleting, hiding and saving do to the
// live list, the tile occupancy and the save folder. The lookup tests call NpcOperations directly,
// while the command tests send Lua chunks and then look at the list, at `standing` for a tile, or
// at a saved file read back from disk. The commands share state: the current list name in the
// global state is set by loading or saving and used by a later save without a name, so the order
// of calls within a test matters.
class NpcLifecycleCommandsTest : public NpcCommandTest {
protected:
    // Builds the path without creating anything, so the same helper serves to check that a file
    // does not exist.
    std::string saveFile(const std::string& name) const
    {
        return (dir.path() / "save" / kSaveNamespace / "game" / name).string();
    }
    // Reads the bytes unchanged. A file that cannot be opened gives empty text instead of an
    // error, so callers use a fallback such as -1 for Count that no real list would hold.
    INIReader savedList(const std::string& name) const
    {
        std::ifstream in(saveFile(name), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return INIReader::fromText(text.c_str());
    }
};

// ---- The lookup ----

TEST_F(NpcLifecycleCommandsTest, TheLookupFindsThePlayerFirstThenTheListInOrder)
{
    const auto guardA = addNpc("Guard", 0, {2, 2});
    // A listed character with the player's name, placed between the two guards, shows that the
    // player comes first and how it affects the search for the last match.
    const auto heroTwin = addNpc("Hero", 0, {3, 3});
    const auto guardB = addNpc("Guard", 0, {4, 4});
    const auto unnamed = addNpc("", 0, {5, 5});
    const auto hiddenGhost = addNpc("Ghost", 0, {6, 6});
    const auto shownGhost = addNpc("Ghost", 0, {7, 7});
    // Hidden but still listed. The plain searches must go on finding it, and the shown search
    // drops it under profile 1.
    hiddenGhost->isPresent = false;
    const auto hero = playerCharacter();

    using List = NpcOperations::NpcList;
    struct Case {
        const char* name;
        std::int32_t profile;
        List all;
        std::shared_ptr<NPC> first;
        std::shared_ptr<NPC> last;
        List shown;
    };
    // Names match exactly, so "guard" and "Guard " find nobody. For "Hero" the full search gives
    // the player and then the twin, yet both the first and the last match are the player, because
    // a matching player settles either search. "Ghost" differs by profile: under 0 the shown
    // search still returns both, under 1 it returns the visible one.
    const Case cases[] = {
        {"Guard", 0, {guardA, guardB}, guardA, guardB, {guardA, guardB}},
        {"Hero", 0, {hero, heroTwin}, hero, hero, {hero, heroTwin}},
        {"#name", 0, {hero, heroTwin}, hero, hero, {hero, heroTwin}},
        {"guard", 0, {}, nullptr, nullptr, {}},
        {"Guard ", 0, {}, nullptr, nullptr, {}},
        {"", 0, {unnamed}, unnamed, unnamed, {unnamed}},
        {"Ghost", 0, {hiddenGhost, shownGhost}, hiddenGhost, shownGhost, {hiddenGhost, shownGhost}},
        {"Ghost", 1, {hiddenGhost, shownGhost}, hiddenGhost, shownGhost, {shownGhost}},
        {"Hero", 1, {hero, heroTwin}, hero, hero, {hero, heroTwin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " under profile " + std::to_string(c.profile));
        state().npcRuntimeProfile = c.profile;
        // The player is kept by the shown search even when hidden itself.
        hero->isPresent = c.profile == 0;
        // The lists hold pointers, so equality means the same characters in the same order, not
        // merely equal names.
        EXPECT_EQ(NpcOperations::findNpcsByName(game(), c.name), c.all);
        EXPECT_EQ(NpcOperations::findFirstNpc(game(), c.name), c.first);
        EXPECT_EQ(NpcOperations::findLastNpc(game(), c.name), c.last);
        EXPECT_EQ(NpcOperations::findShownNpcsByName(game(), c.name), c.shown);
    }
    // Undoes what the last profile 1 row left behind before the next check.
    hero->isPresent = true;

    // Without a name the player matches too when it has none.
    player().Name.clear();
    EXPECT_EQ(NpcOperations::findNpcsByName(game(), ""), (List{hero, unnamed}));
}

TEST_F(NpcLifecycleCommandsTest, AnEmptyNameMeansTheScriptTargetOnlyWhileOneRuns)
{
    const auto guard = addNpc("Guard", 0, {2, 2});
    const auto talker = addNpc("Talker", 0, {3, 3});
    EXPECT_EQ(NpcOperations::scriptTarget(game()), nullptr);
    EXPECT_EQ(NpcOperations::findNpcOrScriptTarget(game(), ""), nullptr);
    EXPECT_EQ(NpcOperations::findNpcOrScriptTarget(game(), "Guard"), guard);

    std::shared_ptr<NPC> seen;
    std::shared_ptr<NPC> named;
    // A Lua command made for this test. It does both lookups while a script is running, which
    // cannot be seen from outside, and keeps the results in the two locals. Returning 0 gives the
    // chunk no values.
    world->command("probe", [&](lua_State*) {
        seen = NpcOperations::findNpcOrScriptTarget(game(), "");
        named = NpcOperations::findNpcOrScriptTarget(game(), "Guard");
        return 0;
    });
    // The script has finished when this call returns, so `seen` holds what was found during it,
    // and the check after it sees the target gone.
    runAsNpcScript(talker, "probe()\r\n");
    EXPECT_EQ(seen, talker);
    EXPECT_EQ(named, guard);
    EXPECT_EQ(NpcOperations::scriptTarget(game()), nullptr) << "the target goes with the script";

    // A target script's target, the player for its death script.
    writePack("script/common/death.lua", "probe()\r\n");
    game().runTargetScript(playerCharacter(), "death.lua", "");
    // `seen` still held the talker before this run, so finding the player shows that the probe ran
    // again with a new target.
    EXPECT_EQ(seen, playerCharacter());
}

// ---- AddNpc ----

TEST_F(NpcLifecycleCommandsTest, AddedCharactersTakeThePlayersTileAndDirectionForNegativeValues)
{
    writePack("ini/npc/guard.ini", "[Init]\r\nName=Sentry\r\nKind=1\r\nLife=10\r\nLifeMax=10\r\n");
    // Away from the fixture's tile (10, 20) and direction 3, so values taken from the player can
    // be told from the ones given in the chunks.
    player().placeOnTile({{7, 9}, {}, {}, false}, 1);
    player().direction = 5;
    struct Case {
        const char* chunk;
        TileCoord tile;
        std::int32_t direction;
    };
    // Each negative value is replaced on its own: with the player at (7, 9), the arguments 3, -1,
    // 6 give tile (3, 9) and direction 6. A direction left out is 0 and not the player's 5.
    const Case cases[] = {
        {"addnpc(\"guard.ini\", -1, -1, -1)", {7, 9}, 5},
        {"addnpc(\"guard.ini\", 3, 4)", {3, 4}, 0},
        {"addnpc(\"guard.ini\", 3, -1, 6)", {3, 9}, 6},
        {"addnpc(\"guard.ini\", -1, 4, 2)", {7, 4}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::size_t before = npcs().npcs().size();
        run(c.chunk);
        ASSERT_EQ(npcs().npcs().size(), before + 1);
        // New characters join at the end of the list. The reference points into that list, so it
        // must not be used after the next chunk adds to it.
        const std::shared_ptr<NPC>& added = npcs().npcs().back();
        EXPECT_EQ(added->Name, "Sentry");
        EXPECT_EQ(added->tile(), c.tile);
        EXPECT_EQ(added->direction, c.direction);
    }
    EXPECT_GE(standing({3, 4}), 1) << "the new character stands in the occupancy";
    run("addnpc(\"guard.ini\", 1, 1) ");
    run("addnpc(\"guard.ini\", 1)");
    // The four cases plus the call with three arguments make five. The call with two arguments
    // must not be the sixth.
    EXPECT_EQ(npcs().npcs().size(), std::size(cases) + 1) << "fewer than three arguments add nothing";
}

TEST_F(NpcLifecycleCommandsTest, CharactersThatCannotBeAddedAreRefusedWithTheManagersLines)
{
    writePack("ini/npc/guard.ini", "[Init]\r\nName=Sentry\r\n");
    // This file really exists one folder above the character files, so the refusal of
    // "../outside.ini" comes from the path and not from a file that is absent.
    writePack("ini/outside.ini", "[Init]\r\nName=Outside\r\n");
    struct Case {
        const char* chunk;
        const char* logged;
    };
    for (const Case& c : {Case{"addnpc(\"missing.ini\", 1, 1)", "NPCManager: NPC resource missing ini\\npc\\missing.ini"},
                          Case{"addnpc(\"../outside.ini\", 1, 1)", "NPCManager: NPC resource missing"}}) {
        const auto outcome = run(c.chunk);
        EXPECT_TRUE(npcs().npcs().empty()) << c.chunk;
        EXPECT_NE(outcome.log.find(c.logged), std::string::npos) << c.chunk << "\n" << outcome.log;
    }
    // Fills the list to its limit directly, since the command could not be relied on for
    // characters without a file.
    for (std::size_t i = 0; i < NPCManager::kMaxNpcs; ++i) {
        auto filler = std::make_shared<NPC>();
        filler->Name = "Filler";
        world->world.npcs->add(filler);
    }
    // guard.ini exists and was written above, so the full list is the reason left for refusing it.
    const auto full = run("addnpc(\"guard.ini\", 2, 2)");
    EXPECT_EQ(npcs().npcs().size(), NPCManager::kMaxNpcs);
    EXPECT_EQ(npcs().npcs().back()->Name, "Filler");
    EXPECT_NE(full.log.find("NPCManager: runtime NPC limit reached while adding guard.ini"), std::string::npos)
        << full.log;
}

// ---- DelNpc ----

TEST_F(NpcLifecycleCommandsTest, DeletingKeepsPartnersAndThePlayer)
{
    // The partner shares the name to be deleted and stands first, so it must be passed over while
    // both later namesakes go.
    const auto partner = addNpc("Guard", NPCKind::Partner, {2, 2});
    addNpc("Guard", 0, {3, 3});
    addNpc("Hero", 0, {4, 4});
    addNpc("Monk", 0, {5, 5});
    addNpc("Guard", 1, {6, 6});

    run("delnpc(\"Guard\")");
    EXPECT_EQ(npcNames(), (Names{"Guard", "Hero", "Monk"}));
    EXPECT_EQ(npcs().npcs().front(), partner);
    EXPECT_EQ(standing({3, 3}), 0) << "off the occupancy too";
    EXPECT_EQ(standing({6, 6}), 0);

    // "#name" stands for the player's name. The listed namesake is deleted, while the player
    // itself, which the lookup also finds, must survive.
    run("deletenpc(\"#name\")");
    EXPECT_EQ(npcNames(), (Names{"Guard", "Monk"}));
    EXPECT_EQ(game().player()->Name, "Hero");
    EXPECT_EQ(standing({10, 20}), 1) << "the player stays where it was";

    run("delnpc(\"monk\") delnpc()");
    EXPECT_EQ(npcNames(), (Names{"Guard", "Monk"})) << "case counts; no name, nothing";
}

TEST_F(NpcLifecycleCommandsTest, AChunkWaitingOnADeletedCharacterGoesOn)
{
    const auto walker = addNpc("Walker", 0, {5, 5});
    // A wait that only the character's end can end: an overlay action of
    // many minutes.
    world->command("waitonwalker", [walker](lua_State*) {
        walker->overlayActive = true;
        walker->overlayDuration = 1000000;
        walker->overlayActionSerial = walker->actionController->changeCounter();
        walker->waitForScriptAction(ScriptWaitKind::UntilOverlayEnds);
        return 0;
    });
    // Deletes the walker from a second chunk while the first is suspended in its wait. The overlay
    // would otherwise run far beyond the ten frames allowed below.
    world->at(3, [this] { world->run("delnpc(\"Walker\")"); });
    const auto outcome = run("waitonwalker() after = 1");
    EXPECT_EQ(world->globalInteger("after"), 1);
    EXPECT_LT(outcome.frames, 10) << "the wait ended with the character";
    EXPECT_TRUE(npcs().npcs().empty());
}

// ---- ShowNpc ----

TEST_F(NpcLifecycleCommandsTest, HidingTakesTheLastNamesakeOutOfTheWorld)
{
    const auto first = addNpc("Twin", 0, {2, 2});
    const auto second = addNpc("Twin", 0, {3, 3});
    const auto last = addNpc("Twin", 0, {4, 4});
    // Hover and combat target are set so that hiding has something to clear. They would otherwise
    // be empty both before and after.
    last->isHovered = true;
    last->currentCombatTarget = playerCharacter();

    // The command acts on the last match, so the two earlier namesakes keep their place in the
    // world.
    run("shownpc(\"Twin\", 0)");
    EXPECT_FALSE(first->isWithdrawn);
    EXPECT_FALSE(second->isWithdrawn);
    EXPECT_TRUE(last->isWithdrawn);
    EXPECT_FALSE(last->isHovered);
    EXPECT_TRUE(last->currentCombatTarget.expired());
    EXPECT_EQ(standing({4, 4}), 0);
    EXPECT_EQ(standing({3, 3}), 1);

    // A withdrawn character is still in the list, which is how the same name can bring it back.
    run("shownpc(\"Twin\", 1)");
    EXPECT_FALSE(last->isWithdrawn);
    EXPECT_EQ(standing({4, 4}), 1) << "shown again, it stands in the occupancy";

    // Already shown: nothing, not even an occupancy refresh.
    last->removeFromOccupancy();
    run("shownpc(\"Twin\", 5)");
    EXPECT_EQ(standing({4, 4}), 0);

    // Three calls that must do nothing: one without the second argument, one in the wrong case and
    // one with an empty name that nobody bears.
    run("shownpc(\"Twin\") shownpc(\"twin\", 0) shownpc(\"\", 0)");
    EXPECT_FALSE(last->isWithdrawn) << "too few arguments, or no match";
}

TEST_F(NpcLifecycleCommandsTest, HidingByThePlayersNameHidesThePlayer)
{
    // The twin comes later, but the search for the last match prefers the player, so the player is
    // the one hidden.
    const auto twin = addNpc("Hero", 0, {2, 2});
    run("shownpc(\"Hero\", 0)");
    EXPECT_TRUE(player().isWithdrawn);
    EXPECT_FALSE(twin->isWithdrawn);
    EXPECT_EQ(standing({10, 20}), 0);
    run("shownpc(\"#name\", 1)");
    EXPECT_FALSE(player().isWithdrawn);
}

// ---- SaveNpc ----

TEST_F(NpcLifecycleCommandsTest, SavedListNamesAreCheckedAndBecomeCurrent)
{
    addNpc("Guard", 0, {2, 2});
    addNpc("Friend", NPCKind::Partner, {3, 3});
    // With no current name, a save without an argument has nowhere to write and must stay silent.
    state().npcListFile.clear();
    // Differs from "town.OBJ" below in case alone, so the collision check has to ignore case.
    state().objectListFile = "Town.obj";
    struct Case {
        std::string call;
        std::string logged;   // empty: nothing logged
        std::string written;  // empty: nothing written
    };
    // The backslash row is escaped twice: the C++ literal gives Lua the source a\\b, which Lua
    // reads as a\b, the form shown in the log. The accepted name comes last, so the refusals
    // before it are all checked against the cleared name.
    const Case cases[] = {
        {"savenpc()", "", ""},
        {"savenpc(nil)", "", ""},
        {"savenpc(\"game.ini\")", "ScriptAPI: refusing unsafe or reserved NPC save file game.ini", ""},
        {"savenpc(\"a/b\")", "ScriptAPI: refusing unsafe or reserved NPC save file a/b", ""},
        {"savenpc(\"a\\\\b\")", "ScriptAPI: refusing unsafe or reserved NPC save file a\\b", ""},
        {"savenpc(\"player2.ini\")", "ScriptAPI: refusing unsafe or reserved NPC save file player2.ini", ""},
        {"savenpc(\"town.OBJ\")", "ScriptAPI: refusing colliding NPC save file town.OBJ", ""},
        {"savenpc(\"kept.npc\")", "", "kept.npc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string before = state().npcListFile;
        const auto outcome = run(c.call);
        if (c.logged.empty())
            EXPECT_EQ(outcome.log.find("ScriptAPI"), std::string::npos) << outcome.log;
        else
            EXPECT_NE(outcome.log.find(c.logged), std::string::npos) << outcome.log;
        if (c.written.empty()) {
            // A refused or silent call must not take over the current name, or the next save
            // without an argument would write to it.
            EXPECT_EQ(state().npcListFile, before);
        } else {
            EXPECT_EQ(state().npcListFile, c.written);
            const INIReader saved = savedList(c.written);
            EXPECT_EQ(saved.getString("NPC000", "Name", ""), "Guard");
            // Two characters are in the live list, the guard and a partner, and the file counts
            // one.
            EXPECT_EQ(saved.getInteger("Head", "Count", -1), 1) << "partners are not kept there";
        }
    }
    EXPECT_FALSE(std::filesystem::exists(saveFile("game.ini")));
    EXPECT_FALSE(std::filesystem::exists(saveFile("player2.ini")));
    EXPECT_FALSE(std::filesystem::exists(saveFile("town.OBJ")));

    // Without a name: the current one again.
    addNpc("Monk", 0, {4, 4});
    run("savenpc()");
    // The guard is still number 000, so the new character landing at 001 shows that the whole list
    // was written again under the kept name.
    EXPECT_EQ(savedList("kept.npc").getString("NPC001", "Name", ""), "Monk");

    // A failed write keeps the name.
    setAtomicReplaceHookForTesting([] { return false; });
    const auto failed = run("savenpc(\"new.npc\")");
    setAtomicReplaceHookForTesting({});
    EXPECT_NE(failed.log.find("ScriptAPI: NPC save failed new.npc"), std::string::npos) << failed.log;
    EXPECT_EQ(state().npcListFile, "kept.npc");
}

TEST_F(NpcLifecycleCommandsTest, TheListCommandsSetTheNameSaveNpcWrites)
{
    writeSave("town.npc", ::LoadStepsTest::npcList({"t1", "t2"}));
    writeSave("more.npc", ::LoadStepsTest::npcList({"m1"}));
    addNpc("Friend", NPCKind::Partner, {3, 3});

    // Loading makes town.npc the current name. The merge adds m1 to the characters without
    // changing where the next save goes.
    run("loadnpc(\"town.npc\") mergenpc(\"more.npc\")");
    EXPECT_EQ(state().npcListFile, "town.npc") << "a merge keeps the name";
    run("savenpc()");
    // t1, t2 and m1 make three. The partner is in the live list but not in the file.
    EXPECT_EQ(savedList("town.npc").getInteger("Head", "Count", -1), 3);

    // town.npc now holds what SaveNpc wrote: t1, t2 and the merged m1.
    run("loadonenpc(\"missing.npc\", \"town.npc\", \"more.npc\")");
    // The missing file is passed over. town.npc replaces the old characters, so t1, t2 and m1
    // appear once with the partner kept after them, and more.npc then adds a second m1. Several
    // files have no single name to save back to, so the current name is cleared.
    EXPECT_EQ(npcNames(), (Names{"t1", "t2", "m1", "Friend", "m1"}));
    EXPECT_TRUE(state().npcListFile.empty());
    const auto quiet = run("savenpc()");
    EXPECT_EQ(quiet.log.find("ScriptAPI"), std::string::npos) << quiet.log;

    // Loading an empty name removes everyone but the partner and leaves no current name.
    run("loadnpc(\"\")");
    EXPECT_EQ(npcNames(), (Names{"Friend"}));
    EXPECT_TRUE(state().npcListFile.empty());
}

}  // namespace
}  // namespace NpcCommandTest
