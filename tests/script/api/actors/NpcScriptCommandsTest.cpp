// The character script, destination, magic and partner commands through
// real Lua calls: talk and death scripts, kept destinations, the tile to
// keep attacking, the two single magics, the fly-ini list, the magic cast
// back when attacked, magic levels and SetNpcPartner.
#include "NpcCommandFixture.h"

#include "actors/NPCManager.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"
#include "platform/files/writing/AtomicReplace.h"
#include "platform/ini/INIReader.h"
#include "player/partners/PartnerManager.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace NpcCommandTest {
namespace {

// A character that counts the stand requests it gets.
class StandCountingCharacter : public NPC {
public:
    // Counts each request before handing it to NPC::stand(), so the character still does what a
    // plain one would. The number tells how often a stand was asked for, not whether the base
    // class changed anything on the request.
    void stand() override
    {
        ++stands;
        NPC::stand();
    }
    // Public because add() sets it back to zero after the character is in the list, and tests then
    // compare it with an exact count such as 0 or 1.
    int stands = 0;
};

class NpcScriptCommandsTest : public NpcCommandTest {
protected:
    void SetUp() override
    {
        NpcCommandTest::SetUp();
        // Three loadable magics whose Name equals their file name, written anew for each test.
        // "missing.ini" is not among them, and the tests that need an unloadable magic rely on
        // that.
        for (const char* magic : {"fire.ini", "wind.ini", "ice.ini"})
            writePack(std::string("ini/magic/") + magic, std::string("[Init]\r\nName=") + magic + "\r\n");
    }
    void TearDown() override
    {
        // Removes the hook here as well as in the test that sets it. A failed ASSERT leaves a test
        // early, and a hook that refuses writes would otherwise stay active for the tests after
        // it.
        setAtomicReplaceHookForTesting({});
        NpcCommandTest::TearDown();
    }

    // Puts a character into the live list with only the fields given here set, without reading a
    // character file. Names may repeat: the order of the add() calls decides which one counts as
    // the first match. The returned pointer is the listed character itself, so a test sees what a
    // command changed.
    std::shared_ptr<StandCountingCharacter> add(const std::string& name, std::int32_t kind = NPCKind::Fighter,
                                                std::int32_t relation = NPCRelation::Friend, TileCoord tile = {2, 2})
    {
        auto npc = std::make_shared<StandCountingCharacter>();
        npc->Name = name;
        npc->Kind = kind;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npcs().addNpc(npc, false);
        // Adding may already ask the character to stand. Starting from zero afterwards leaves only
        // the requests that the tested command makes.
        npc->stands = 0;
        return npc;
    }

    // Returns the shared definition from the manager's cache. Comparing it with a character's
    // pointer checks that both are the same object, not merely two magics with equal contents.
    std::shared_ptr<Magic> cached(const std::string& file) { return game().magicManager()->getCachedMagic(file); }
    // The magic files of the character's usable magic list, in order.
    static std::vector<std::string> usable(const NPC& character)
    {
        std::vector<std::string> files;
        for (const AttackOption& option : character.attackOptions)
            files.push_back(option.magic ? option.magic->fileName : std::string("<none>"));
        return files;
    }

    // Gives the raw bytes of a file in the save folder, or nullopt if it can't be opened, which
    // keeps a missing file apart from an empty one. Binary mode leaves the "\r\n" line ends as
    // they are.
    std::optional<std::string> saved(const std::string& name) const
    {
        std::ifstream in(dir.path() / "save" / kSaveNamespace / "game" / name, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// ---- Scripts ----

// The talk and the death script commands work alike on their own field.
struct ScriptCommands {
    // Name of the command that changes a single character, or a list file when it gets three or
    // four arguments.
    const char* one;
    const char* all;
    // A pointer to member, so one test body can check both commands: (*npc).*field reads
    // ScriptFile in the first round and DeathScript in the second. It works on the player too.
    std::string NPC::*field;
    // Key under which the same value stands in a character's section of a list file.
    const char* listKey;
};
constexpr ScriptCommands kScriptCommands[] = {
    {"setnpcscript", "setallnpcscript", &NPC::ScriptFile, "ScriptFile"},
    {"setnpcdeathscript", "setallnpcdeathscript", &NPC::DeathScript, "DeathScript"},
};

TEST_F(NpcScriptCommandsTest, AScriptGoesToTheFirstMatchOrTheScriptTargetWithTwoArguments)
{
    for (const ScriptCommands& c : kScriptCommands) {
        SCOPED_TRACE(c.one);
        // Each round starts from an empty list. With the guards of the round before still in it,
        // the first match would be an old one and the checks on the new guards would fail.
        npcs().clear(false);
        const auto first = add("Guard");
        const auto second = add("Guard");
        const auto talker = add("Talker");
        const std::string one = c.one;

        run(one + "(\"Guard\")");
        // The field is still empty from creation, so a command that took the missing file name as
        // a value other than empty would show here.
        EXPECT_EQ((*first).*c.field, "") << "one argument does nothing";
        run(one + "(\"Guard\", \"new.lua\")");
        EXPECT_EQ((*first).*c.field, "new.lua");
        EXPECT_EQ((*second).*c.field, "") << "the first match only";
        // No character in the list is called Hero in this test, so the name can only lead to the
        // player.
        run(one + "(\"Hero\", \"hero.lua\")");
        EXPECT_EQ(player().*c.field, "hero.lua") << "the player's name is the player";

        // While this script runs, talker is the script target and the empty name stands for it.
        // The run() below uses the same empty name with no target, so "own.lua" has to survive
        // "nobody.lua".
        runAsNpcScript(talker, one + "(\"\", \"own.lua\")\r\n");
        EXPECT_EQ((*talker).*c.field, "own.lua") << "an empty name is the script target";
        run(one + "(\"\", \"nobody.lua\")");
        EXPECT_EQ((*talker).*c.field, "own.lua") << "no script target outside a character's script";
    }
}

TEST_F(NpcScriptCommandsTest, ThreeOrFourArgumentsEditTheListFileOnly)
{
    for (const ScriptCommands& c : kScriptCommands) {
        // The empty string gives the three-argument call and ", 1" adds a fourth argument. Both
        // must lead to the same edit of the list file.
        for (const char* extra : {"", ", 1"}) {
            SCOPED_TRACE(std::string(c.one) + extra);
            npcs().clear(false);
            const auto guard = add("Guard");
            // Written again in each round, so an edit from an earlier round can't make this one
            // pass. Guard becomes section NPC000 and Other becomes NPC001, which is how the checks
            // below tell them apart.
            writeSave("town.npc", ::LoadStepsTest::npcList({"Guard", "Other"}));
            run(std::string(c.one) + "(\"Guard\", \"list.lua\", \"town.npc\"" + extra + ")");

            EXPECT_EQ((*guard).*c.field, "") << "no live character changes";
            // A missing file is read as an empty list here. The getString check then fails with
            // its default "" instead of the test ending in an exception.
            const INIReader list = INIReader::fromText(saved("town.npc").value_or("").c_str());
            EXPECT_EQ(list.getString("NPC000", c.listKey, ""), "list.lua");
            EXPECT_FALSE(list.hasValue("NPC001", c.listKey));
        }
    }
}

TEST_F(NpcScriptCommandsTest, SetAllNpcScriptSetsEveryNamedCharacterButThePlayer)
{
    for (const ScriptCommands& c : kScriptCommands) {
        SCOPED_TRACE(c.all);
        npcs().clear(false);
        // Two characters share the player's name, with a differently named one between them. This
        // shows that the command goes on past the first match, skips other names and doesn't turn
        // to the player as the single command does.
        const auto twin = add("Hero");
        const auto other = add("Guard");
        const auto secondTwin = add("Hero");
        const auto talker = add("Talker");
        const std::string all = c.all;
        // A value set beforehand makes the check stronger: both overwriting and clearing the
        // player's script would be noticed.
        player().*c.field = "player.lua";

        run(all + "(\"Hero\", \"twins.lua\")");
        EXPECT_EQ((*twin).*c.field, "twins.lua");
        EXPECT_EQ((*secondTwin).*c.field, "twins.lua");
        EXPECT_EQ(player().*c.field, "player.lua") << "never the player";
        EXPECT_EQ((*other).*c.field, "");

        runAsNpcScript(talker, all + "(\"\", \"own.lua\")\r\n");
        EXPECT_EQ((*talker).*c.field, "own.lua") << "an empty name is the script target";
        run(all + "(\"Guard\")");
        EXPECT_EQ((*other).*c.field, "") << "one argument does nothing";
    }
}

// ---- Destination and the tile to keep attacking ----

TEST_F(NpcScriptCommandsTest, ADestinationKeepsANegativeCoordinateAndStopsAWalkUnderWay)
{
    // The three start on different tiles so that a kept coordinate can be traced to its owner.
    // With (-1, 5) the twin at (7, 9) gets (7, 5) and the one at (3, 4) gets (3, 5); with (12, -3)
    // the talker at (6, 8) gets (12, 8).
    const auto twin = add("Hero", NPCKind::Fighter, NPCRelation::Friend, {7, 9});
    const auto secondTwin = add("Hero", NPCKind::Fighter, NPCRelation::Friend, {3, 4});
    const auto talker = add("Talker", NPCKind::Fighter, NPCRelation::Friend, {6, 8});
    // Set by hand to stand for a walk to an earlier destination. The command has to clear it along
    // with storing the new one.
    twin->destinationWalkActive = true;

    run("setnpcdestination(\"Hero\", -1, 5)");
    EXPECT_EQ(twin->DestinationMapPosX, 7) << "x below 0 keeps the column";
    EXPECT_EQ(twin->DestinationMapPosY, 5);
    EXPECT_FALSE(twin->destinationWalkActive);
    EXPECT_EQ(secondTwin->DestinationMapPosX, 3);
    EXPECT_EQ(secondTwin->DestinationMapPosY, 5);
    EXPECT_EQ(player().DestinationMapPosX, 0) << "never the player";
    EXPECT_EQ(player().DestinationMapPosY, 0);

    runAsNpcScript(talker, "setnpcdestination(\"\", 12, -3)\r\n");
    EXPECT_EQ(talker->DestinationMapPosX, 12);
    EXPECT_EQ(talker->DestinationMapPosY, 8);
    // The y coordinate is missing. Had the command used the 1 it did get, the column would no
    // longer be 12.
    run("setnpcdestination(\"Talker\", 1)");
    EXPECT_EQ(talker->DestinationMapPosX, 12) << "two arguments do nothing";
}

TEST_F(NpcScriptCommandsTest, KeepAttackSetsEveryNamedCharacterButThePlayer)
{
    for (const char* command : {"setkeepattack", "setnpckeepattack"}) {
        SCOPED_TRACE(command);
        npcs().clear(false);
        const auto twin = add("Hero");
        const auto secondTwin = add("Hero");
        // The player is shared by both rounds, so the fields are put to a known value before each
        // command name is tried.
        player().KeepAttackX = 0;
        player().KeepAttackY = 0;
        run(std::string(command) + "(\"Hero\", 14, 15)");
        for (const auto& npc : {twin, secondTwin}) {
            EXPECT_EQ(npc->KeepAttackX, 14);
            EXPECT_EQ(npc->KeepAttackY, 15);
        }
        EXPECT_EQ(player().KeepAttackX, 0);
        EXPECT_EQ(player().KeepAttackY, 0);
    }
}

// ---- The single magic fields ----

struct SingleMagicCommand {
    const char* name;
    // The field holds the magic's file name as text, while the definition next to it points to the
    // loaded magic. The commands have to keep the two in step, and the usable list as well.
    std::string NPC::*field;
    std::shared_ptr<Magic> NPC::*definition;
};
// Each field can be set under two command names. Going through all four rows shows that the names
// are equal and that none writes to the other field.
constexpr SingleMagicCommand kSingleMagicCommands[] = {
    {"changeflyini", &NPC::FlyIni, &NPC::flyIniMagic},
    {"changenpcflyini", &NPC::FlyIni, &NPC::flyIniMagic},
    {"changeflyini2", &NPC::FlyIni2, &NPC::flyIni2Magic},
    {"changenpcflyini2", &NPC::FlyIni2, &NPC::flyIni2Magic},
};

TEST_F(NpcScriptCommandsTest, ChangeFlyIniSetsTheFieldTheDefinitionAndTheListOfEveryNamedCharacter)
{
    for (const SingleMagicCommand& c : kSingleMagicCommands) {
        SCOPED_TRACE(c.name);
        npcs().clear(false);
        const auto twin = add("Hero");
        const auto secondTwin = add("Hero");
        const std::string command = c.name;

        run(command + "(\"Hero\", \"fire.ini\")");
        for (const auto& npc : {twin, secondTwin}) {
            EXPECT_EQ((*npc).*c.field, "fire.ini");
            EXPECT_EQ((*npc).*c.definition, cached("fire.ini"));
            // The list holds just the new magic, so the command rebuilt it and didn't leave that
            // to a later step.
            EXPECT_EQ(usable(*npc), std::vector<std::string>{"fire.ini"});
        }
        EXPECT_EQ(player().*c.field, "") << "never the player";
        EXPECT_EQ(player().*c.definition, nullptr);

        // The name is kept although no such file exists. The usable list must also lose fire.ini
        // from the call before, so the old magic isn't offered under the new name.
        run(command + "(\"Hero\", \"missing.ini\")");
        EXPECT_EQ((*twin).*c.field, "missing.ini") << "an unloadable file is stored";
        EXPECT_EQ(usable(*twin), std::vector<std::string>{}) << "and the list lacks it";

        run(command + "(\"Hero\", \"\")");
        EXPECT_EQ((*twin).*c.field, "");
        EXPECT_EQ((*twin).*c.definition, nullptr) << "an empty magic drops the definition";
        EXPECT_EQ(usable(*twin), std::vector<std::string>{});
    }
}

TEST_F(NpcScriptCommandsTest, SetNpcMagicFileChangesTheFirstMatchOrTheScriptTarget)
{
    const auto guard = add("Guard");
    const auto secondGuard = add("Guard");
    const auto talker = add("Talker");

    run("setnpcmagicfile(\"Guard\", \"wind.ini\")");
    EXPECT_EQ(guard->FlyIni, "wind.ini");
    EXPECT_EQ(guard->flyIniMagic, cached("wind.ini"));
    EXPECT_EQ(usable(*guard), std::vector<std::string>{"wind.ini"});
    EXPECT_EQ(secondGuard->FlyIni, "");

    // With one argument the value is the magic file, not a name, and it goes to the script target.
    // The same form through run() has no target, so the talker keeps ice.ini.
    runAsNpcScript(talker, "setnpcmagicfile(\"ice.ini\")\r\n");
    EXPECT_EQ(talker->FlyIni, "ice.ini");
    EXPECT_EQ(usable(*talker), std::vector<std::string>{"ice.ini"});
    run("setnpcmagicfile(\"fire.ini\")");
    EXPECT_EQ(talker->FlyIni, "ice.ini") << "no script target outside a character's script";
}

// ---- The fly-ini list ----

TEST_F(NpcScriptCommandsTest, AddFlyInisClosesAnOpenEntryAndAppends)
{
    struct Case {
        const char* list;
        const char* magic;
        std::int32_t level;
        const char* expected;
    };
    // A list without a closing ";" gets one before the new entry: "a:1" plus b at level 2 gives
    // "a:1;b:2;". An entry that is already there is added again, a negative level is written as it
    // is, and an empty magic leaves even an open list unclosed.
    const Case cases[] = {
        {"a:1", "b", 2, "a:1;b:2;"},
        {"", "b", 2, "b:2;"},
        {"a:1;", "b", 2, "a:1;b:2;"},
        {"b:2;", "b", 2, "b:2;b:2;"},
        {"a:1", "", 2, "a:1"},
        {"", "b", -7, "b:-7;"},
    };
    const auto guard = add("Guard");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " + " + c.magic);
        // Sets the text directly, so each case starts from exactly this list and not from the
        // result of the case before.
        guard->FlyInis = c.list;
        run(std::string("addflyinis(\"Guard\", \"") + c.magic + "\", " + std::to_string(c.level) + ")");
        EXPECT_EQ(guard->FlyInis, c.expected);
    }
}

TEST_F(NpcScriptCommandsTest, AddFlyInisRebuildsTheListOfEveryNamedCharacterButThePlayer)
{
    for (const char* command : {"addflyinis", "addnpcflyinis"}) {
        SCOPED_TRACE(command);
        npcs().clear(false);
        const auto twin = add("Hero");
        const auto secondTwin = add("Hero");
        player().FlyInis = "";
        run(std::string(command) + "(\"Hero\", \"fire.ini\", 3)");
        for (const auto& npc : {twin, secondTwin}) {
            EXPECT_EQ(npc->FlyInis, "fire.ini:3;");
            EXPECT_EQ(usable(*npc), std::vector<std::string>{"fire.ini"});
        }
        EXPECT_EQ(player().FlyInis, "");
    }
}

TEST_F(NpcScriptCommandsTest, AddNpcMagicSkipsAKnownMagicAndAppendsANewOneAsWritten)
{
    struct Case {
        const char* what;
        const char* flyIni;
        const char* flyIni2;
        const char* list;
        const char* magic;
        const char* expected;
    };
    // Names are compared whole, without regard to letter case or surrounding blanks, against the
    // list and both single magics. A new one is added with its blanks and level 0, so " New.ini "
    // becomes " New.ini :0;". The literals are split before "1" and "2" because a hex escape takes
    // in each hex digit that follows it.
    const Case cases[] = {
        {"listed in other case", "", "", "magica.ini:3", " MagicA.ini ", "magica.ini:3"},
        {"listed with full-width separators", "", "", "a.ini\xEF\xBC\x9A" "1\xEF\xBC\x9B magica.ini \xEF\xBC\x9A" "2",
         "MAGICA.ini", "a.ini\xEF\xBC\x9A" "1\xEF\xBC\x9B magica.ini \xEF\xBC\x9A" "2"},
        {"listed without a level", "", "", "b.ini;magica.ini", "magica.ini", "b.ini;magica.ini"},
        {"the first single magic", " Fire.ini ", "", "", "fire.INI", ""},
        {"the second single magic", "", "WIND.ini", "a.ini:1;", "\twind.ini", "a.ini:1;"},
        {"a new magic", "", "", "a.ini:1", " New.ini ", "a.ini:1; New.ini :0;"},
        {"on an empty list", "", "", "", "New.ini", "New.ini:0;"},
        {"a prefix of a listed one", "", "", "magica.ini:3;", "magic", "magica.ini:3;magic:0;"},
        {"an empty magic", "", "", "a.ini:1", "", "a.ini:1"},
        {"blanks only", "", "", "a.ini:1", "  ", "a.ini:1"},
    };
    const auto guard = add("Guard");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three places where a magic can be known are set in each case. A value left from an
        // earlier case could make a new magic look known.
        guard->FlyIni = c.flyIni;
        guard->FlyIni2 = c.flyIni2;
        guard->FlyInis = c.list;
        run(std::string("addnpcmagic(\"Guard\", \"") + c.magic + "\")");
        EXPECT_EQ(guard->FlyInis, c.expected);
    }
}

TEST_F(NpcScriptCommandsTest, AddNpcMagicRebuildsTheListOfTheFirstMatchThePlayerIncluded)
{
    // The twin stands in the list under the player's name and must stay unchanged: for this
    // command the name Hero means the player, not the first character of that name.
    const auto twin = add("Hero");
    run("addnpcmagic(\"Hero\", \"fire.ini\")");
    EXPECT_EQ(player().FlyInis, "fire.ini:0;") << "the player's name is the player";
    EXPECT_EQ(usable(player()), std::vector<std::string>{"fire.ini"});
    EXPECT_EQ(twin->FlyInis, "");

    const auto guard = add("Guard");
    // The second call lacks the magic. Both run in one chunk, so the single entry "wind.ini:0;"
    // shows that the short call added nothing.
    run("addnpcmagic(\"Guard\", \"wind.ini\") addnpcmagic(\"Guard\")");
    EXPECT_EQ(guard->FlyInis, "wind.ini:0;");
    EXPECT_EQ(usable(*guard), std::vector<std::string>{"wind.ini"});
}

// ---- The magic cast back and the levels ----

TEST_F(NpcScriptCommandsTest, TheMagicCastBackIsStoredWithoutRebuildingTheList)
{
    // Three spellings of one command, among them one with a single "t" in "beatacked". Scripts may
    // use each of them, so they must all have the same effect.
    for (const char* command :
         {"setnpcmagictousewhenbeattacked", "setnpcmagicwhenattacked", "setnpcmagictousewhenbeatacked"}) {
        SCOPED_TRACE(command);
        npcs().clear(false);
        const auto twin = add("Hero");
        const auto secondTwin = add("Hero");
        twin->FlyIni = "wind.ini";  // in the list only once it is rebuilt
        run(std::string(command) + "(\"Hero\", \"fire.ini\", 3)");
        for (const auto& npc : {twin, secondTwin}) {
            EXPECT_EQ(npc->MagicToUseWhenBeAttacked, "fire.ini");
            EXPECT_EQ(npc->MagicDirectionWhenBeAttacked, 3);
            EXPECT_EQ(npc->beAttackedMagic, cached("fire.ini"));
        }
        EXPECT_EQ(usable(*twin), std::vector<std::string>{}) << "the list is not rebuilt";
        EXPECT_EQ(player().MagicToUseWhenBeAttacked, "") << "never the player";
    }
}

TEST_F(NpcScriptCommandsTest, SetNpcMagicLevelSetsBothLevelsAndRebuilds)
{
    const auto guard = add("Guard");
    const auto secondGuard = add("Guard");
    // Assigned directly, so fire.ini isn't in the usable list yet. Finding it there after the
    // command proves that setting the level rebuilt the list.
    guard->FlyIni = "fire.ini";
    run("setnpcmagiclevel(\"Guard\", 5)");
    EXPECT_EQ(guard->AttackLevel, 5);
    EXPECT_EQ(guard->MagicLevel, 5);
    EXPECT_EQ(usable(*guard), std::vector<std::string>{"fire.ini"});
    EXPECT_EQ(secondGuard->AttackLevel, 1) << "the first match only";

    run("setnpcmagiclevel(\"Guard\")");
    EXPECT_EQ(guard->AttackLevel, 5);
}

// ---- SetNpcPartner ----

TEST_F(NpcScriptCommandsTest, SetNpcPartnerTakesTheCharacterIntoTheParty)
{
    // The scout starts with a value in each field that joining has to reset: an enemy relation,
    // someone to follow, an order to stay, a think time, a walk with its destination and a combat
    // target. Without these the checks below could pass on defaults alone.
    const auto scout = add("Scout", NPCKind::Fighter, NPCRelation::Enemy);
    const auto enemy = add("Bandit", NPCKind::Fighter, NPCRelation::Enemy);
    scout->followTargetName = "Bandit";
    scout->partnerStays = true;
    scout->nextIdleThinkTime = 900;
    scout->destinationWalkActive = true;
    scout->DestinationMapPosX = 8;
    scout->DestinationMapPosY = 9;
    scout->currentCombatTarget = playerCharacter();

    run("setnpcpartner(\"Scout\")");
    EXPECT_EQ(scout->Kind, NPCKind::Partner);
    EXPECT_EQ(scout->Relation, NPCRelation::Friend);
    EXPECT_EQ(scout->followTargetName, "");
    EXPECT_FALSE(scout->partnerStays);
    EXPECT_EQ(scout->nextIdleThinkTime, 0u);
    EXPECT_FALSE(scout->destinationWalkActive);
    EXPECT_FALSE(scout->hasDestination());
    // The target was the player, who still exists here. The weak pointer can thus only be expired
    // because the command cleared it.
    EXPECT_TRUE(scout->currentCombatTarget.expired()) << "it forgets its target";
    // Exactly one request: add() had set the count to zero, and joining asks for a stand once.
    EXPECT_EQ(scout->stands, 1);
    EXPECT_EQ(game().partnerManager()->partners(), std::vector<std::shared_ptr<NPC>>{scout});
    EXPECT_EQ(enemy->Kind, NPCKind::Fighter);
}

TEST_F(NpcScriptCommandsTest, SetNpcPartnerNeverTakesThePlayerNorAnEmptyName)
{
    // The name Hero means the player, who can't become a partner. The command must not move on to
    // this character of the same name instead.
    const auto twin = add("Hero");
    // A character whose name really is empty, so an empty argument that was simply compared with
    // names would find it.
    const auto unnamed = add("");
    const auto talker = add("Talker");
    run("setnpcpartner(\"Hero\") setnpcpartner(\"\") setnpcpartner()");
    // Unlike the script commands, an empty name doesn't stand for the script target here, even
    // while the talker's own script runs.
    runAsNpcScript(talker, "setnpcpartner(\"\")\r\n");
    for (const auto& npc : {twin, unnamed, talker}) {
        EXPECT_EQ(npc->Kind, NPCKind::Fighter);
        EXPECT_EQ(npc->stands, 0);
    }
    EXPECT_EQ(player().Kind, NPCKind::Player);
    EXPECT_TRUE(game().partnerManager()->partners().empty());
}

TEST_F(NpcScriptCommandsTest, ANeutralPartnerWhoseRecordCannotBeWrittenStaysAndEndsTheScript)
{
    // The partner "Scout" is story character 1 with a record in the base save.
    state().restorePartnerAttributes = true;
    game().setCurrentPlayerIndex(0);
    writePack("partneridx.ini", "[Init]\r\n1=Scout\r\n");
    writePack("ini/save/player1.ini", "[Init]\r\nName=Scout\r\nLevel=1\r\n");
    const auto scout = add("Scout", NPCKind::Partner, NPCRelation::Neutral);
    // The rest only makes sense if the scout has a record to write, so the test stops here when
    // the set-up didn't give it one.
    ASSERT_TRUE(scout->hasPartnerRecord());
    // Makes each atomic replace report failure from now on, and with it the write of the scout's
    // record.
    setAtomicReplaceHookForTesting([] { return false; });

    // The assignment stands behind the command in the same chunk. That "reached" is still nil
    // shows that the error ended the script and wasn't merely logged.
    const auto outcome = world->runExpectingError("setnpcpartner(\"Scout\") reached = 1");
    const std::string notice = "伙伴资料保存失败，无法离队或改变阵营：Scout";
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.log.find(notice), std::string::npos) << outcome.log;
    EXPECT_EQ(world->globalType("reached"), "nil") << "the script ended after the command";
    EXPECT_EQ(messages(), (std::vector<std::string>{notice}));
    EXPECT_EQ(scout->Kind, NPCKind::Partner);
    EXPECT_EQ(scout->Relation, NPCRelation::Neutral);
    EXPECT_EQ(scout->stands, 0);

    // The same call works once writing does, so the refused attempt left the scout in a state from
    // which it can still join.
    setAtomicReplaceHookForTesting({});
    run("setnpcpartner(\"Scout\")");
    EXPECT_EQ(scout->Relation, NPCRelation::Friend) << "once the record can be written it joins";
}

}  // namespace
}  // namespace NpcCommandTest
