// Magics of the party through real Lua calls on real save files: AddOneMagic
// for the player and for a party character found through its character
// record, the three-argument SetNpcMagicLevel, and GetLeechcraftDifference.
#include "NpcCommandFixture.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"
#include "platform/files/writing/AtomicReplace.h"
#include "script/api/ScriptVariables.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace NpcCommandTest {
namespace {

using SavedMagics = std::vector<std::pair<std::string, std::int32_t>>;

// Builds a magic definition with ten levels, the first needing 100 experience and the tenth 1000.
// Name is the capitalised display name, while lists refer to a magic by its file name, so a test
// can tell which of the two a message or a list uses.
std::string magicText(const std::string& name)
{
    std::string text = "[Init]\r\nName=" + name + "\r\n";
    for (int level = 1; level <= 10; ++level)
        text += "[Level" + std::to_string(level) + "]\r\nLevelupExp=" + std::to_string(level * 100) + "\r\n";
    return text;
}

// A character record. The party lookup compares against the Name key in its [Init] section, so
// tests vary that key, its section or the file's number.
std::string record(const std::string& name)
{
    return "[Init]\r\nName=" + name + "\r\nLevel=2\r\nLifeMax=100\r\n";
}

// A magic list holding wind.ini at level 3 in its first slot.
constexpr const char* kWindList = "[Head]\r\nCount=1\r\n[1]\r\nIniFile=wind.ini\r\nLevel=3\r\nExp=250\r\n";

// Gives each test three magics in the pack and helpers for three separate views of what is known:
// the list files on disk, the player's slots in memory, and the attack options of a live NPC. A
// command may change one and must leave the others alone, so tests usually check more than one.
class PartyMagicCommandsTest : public NpcCommandTest {
protected:
    void SetUp() override
    {
        NpcCommandTest::SetUp();
        for (const char* name : {"Fire", "Wind", "Ice"}) {
            std::string file = name;
            // Lowers only the first letter, "Fire" becoming "fire". The arithmetic holds for names
            // that start with an ASCII capital.
            file[0] = static_cast<char>(file[0] - 'A' + 'a');
            writePack("ini/magic/" + file + ".ini", magicText(name));
        }
    }
    void TearDown() override
    {
        // The hook is set through a free function and not held by the fixture, so it is cleared
        // here too, in case a test leaves before its own reset.
        setAtomicReplaceHookForTesting({});
        NpcCommandTest::TearDown();
    }

    std::filesystem::path saveFolder() const { return dir.path() / "save" / kSaveNamespace / "game"; }
    // Returns nullopt for a missing file and an empty string for an empty one. Binary mode keeps
    // the CRLF line ends, so the result can be compared byte for byte with the text a test wrote.
    std::optional<std::string> saved(const std::string& name) const
    {
        std::ifstream in(saveFolder() / name, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The usable slots of the saved list "magic" + index + ".ini".
    SavedMagics savedMagics(std::int32_t index)
    {
        SavedMagics found;
        // A fresh manager reads the list from disk, so the result does not depend on what the
        // running game holds in memory.
        MagicManager list;
        std::string reason;
        EXPECT_TRUE(list.loadList(index, &reason)) << reason;
        for (const MagicSlot& slot : list.activeSlots)
            if (slot.isUsable())
                found.emplace_back(slot.IniFile, slot.Level);
        return found;
    }
    SavedMagics playerMagics()
    {
        // Reads the running game's own slots, not a file: the player's magics change in memory and
        // reach disk only with a save.
        SavedMagics found;
        for (const MagicSlot& slot : game().magicManager()->activeSlots)
            if (slot.isUsable())
                found.emplace_back(slot.IniFile, slot.Level);
        return found;
    }
    // The party files of both places gone.
    void clearParty()
    {
        // Both folders must go, because a record left in either could be found in the next round.
        // A folder that does not exist is no error for remove_all.
        std::filesystem::remove_all(saveFolder());
        std::filesystem::remove_all(dir.path() / "assets/pack/ini/save");
    }

    // The live partner "Scout", story character 1, reading his saved magics.
    std::shared_ptr<NPC> addPartnerScout()
    {
        // A test that needs the partner to start with certain magics must write magic1.ini before
        // calling this, since the list is built once at the end. The partner setting stays on for
        // the rest of the test.
        state().restorePartnerAttributes = true;
        game().setCurrentPlayerIndex(0);
        writePack("partneridx.ini", "[Init]\r\n1=Scout\r\n");
        auto scout = std::make_shared<NPC>();
        scout->Name = "Scout";
        scout->Kind = NPCKind::Partner;
        scout->Relation = NPCRelation::Friend;
        npcs().addNpc(scout, false);
        scout->rebuildMagicList();
        return scout;
    }
    static std::vector<std::string> usable(const NPC& character)
    {
        // Keeps the order of the attack options, and gives an option without a magic a
        // placeholder, so that it shows up in a comparison instead of vanishing.
        std::vector<std::string> files;
        for (const AttackOption& option : character.attackOptions)
            files.push_back(option.magic ? option.magic->fileName : std::string("<none>"));
        return files;
    }
};

// ---- AddOneMagic ----

TEST_F(PartyMagicCommandsTest, ThePlayersNameOrHashNameTeachesThePlayer)
{
    for (const char* chunk : {"addonemagic(\"#name\", \"fire.ini\")", "addonemogic(\"Hero\", \"fire.ini\")"}) {
        SCOPED_TRACE(chunk);
        // Empties the player's slots, so that the second spelling of the command has to teach the
        // magic itself and does not find it from the first round.
        game().magicManager()->initializeSlots();
        messages().clear();
        writeSave("player0.ini", record("Hero"));
        // Run twice on purpose: the second call finds the magic already held, so there is still
        // one slot at level 1 and one message.
        run(chunk);
        run(chunk);
        EXPECT_EQ(playerMagics(), (SavedMagics{{"fire.ini", 1}}));
        EXPECT_EQ(messages(), std::vector<std::string>{"学会了Fire！"});
        EXPECT_FALSE(saved("magic0.ini")) << "the player's list is saved with the game, not here";
    }
}

TEST_F(PartyMagicCommandsTest, APartyCharacterIsFoundByTheNameItsRecordBears)
{
    // The index is the number shared by the record and the list: a name found in player4.ini leads
    // to magic4.ini.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> saveFiles;
        std::vector<std::pair<std::string, std::string>> baseFiles;
        std::int32_t index;  // -1: nobody
    };
    // Some rows carry more than one rule. "Scouts" in player2.ini shows that the whole name must
    // match, and the absent player3.ini that a gap does not end the search. In the skipping row, a
    // Name outside [Init] does not count, and an empty player2.ini in the save folder still hides
    // the base save's good one, so the answer is 3 and not 2.
    const Case cases[] = {
        {"in the save folder", {{"player0.ini", record("Hero")}, {"player1.ini", record("Scout")}}, {}, 1},
        {"only in the base save of a game never saved", {}, {{"player1.ini", record("Scout")}}, 1},
        {"a later record",
         {{"player1.ini", record("Other")}, {"player2.ini", record("Scouts")}, {"player4.ini", record("Scout")}},
         {},
         4},
        {"records without the name skipped",
         {{"player1.ini", "[Other]\r\nName=Scout\r\n"}, {"player2.ini", ""}, {"player3.ini", record("Scout")}},
         {{"player2.ini", record("Scout")}},
         3},
        {"the save folder's record hides the base save's", {{"player1.ini", record("Other")}},
         {{"player1.ini", record("Scout")}}, -1},
        {"beyond the fifth record", {{"player5.ini", record("Scout")}}, {}, -1},
        {"a name in no record", {{"player1.ini", record("Other")}}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearParty();
        for (const auto& [name, text] : c.saveFiles)
            writeSave(name, text);
        for (const auto& [name, text] : c.baseFiles)
            writePack("ini/save/" + name, text);
        // Only the expected character gets a list beforehand. Where nobody is expected, no list
        // exists at the start, and one appearing afterwards means the command wrote for the wrong
        // character.
        if (c.index >= 0)
            writeSave("magic" + std::to_string(c.index) + ".ini", kWindList);

        run("addonemagic(\"Scout\", \"fire.ini\")");
        EXPECT_TRUE(messages().empty()) << "silently";
        EXPECT_EQ(playerMagics(), SavedMagics{}) << "never the player's list";
        // Goes one past the last record searched, so that a list written for player5.ini would be
        // noticed. The expected file was there before the run, so its existence proves little; the
        // appended fire.ini at level 1 behind the untouched wind.ini does.
        for (std::int32_t index = 0; index <= 5; ++index) {
            const bool expected = index == c.index;
            EXPECT_EQ(saved("magic" + std::to_string(index) + ".ini").has_value(), expected) << index;
            if (expected) {
                EXPECT_EQ(savedMagics(index), (SavedMagics{{"wind.ini", 3}, {"fire.ini", 1}}));
            }
        }
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "assets/pack/ini/save/magic1.ini")) << "never the pack";
    }
}

TEST_F(PartyMagicCommandsTest, ALivePartnerOfThatNameShowsTheNewMagicAtOnce)
{
    // The record and the list must be on disk before the partner is added, because he reads his
    // magics at that moment.
    writeSave("player1.ini", record("Scout"));
    writeSave("magic1.ini", kWindList);
    const auto scout = addPartnerScout();
    // Shares the partner's name but not his kind, so a refresh that went by name alone would give
    // him magics too.
    auto bystander = std::make_shared<NPC>();
    bystander->Name = "Scout";
    bystander->Kind = NPCKind::Fighter;
    npcs().addNpc(bystander, false);
    // Stops the test if the partner did not start with wind.ini, as the later comparison would
    // then say nothing about the command.
    ASSERT_EQ(usable(*scout), std::vector<std::string>{"wind.ini"});

    run("addonemagic(\"Scout\", \"fire.ini\")");
    EXPECT_EQ(usable(*scout), (std::vector<std::string>{"wind.ini", "fire.ini"}));
    EXPECT_EQ(usable(*bystander), std::vector<std::string>{}) << "only partners read the saved list";
    EXPECT_EQ(savedMagics(1), (SavedMagics{{"wind.ini", 3}, {"fire.ini", 1}}));

    // The capitals show that file names are compared without regard to case. The level stays at 3,
    // so a repeated magic is not reset to 1 either.
    run("addonemagic(\"Scout\", \"WIND.INI\")");
    EXPECT_EQ(savedMagics(1), (SavedMagics{{"wind.ini", 3}, {"fire.ini", 1}})) << "a known magic is not added twice";
}

TEST_F(PartyMagicCommandsTest, AnUnreadableOrUnwritableListEndsTheScriptAndKeepsTheOldFile)
{
    // Slot 1 names a magic and a level, but the [Head] section with its Count is missing. Such a
    // list has to be refused, not taken for an empty one and overwritten.
    constexpr const char* kHeadless = "[1]\r\nIniFile=wind.ini\r\nLevel=3\r\n";
    // The logLine is null where no extra log line is checked.
    struct Case {
        const char* what;
        const char* list;
        bool failWrite;
        const char* notice;
        const char* logLine;
    };
    const Case cases[] = {
        {"unreadable", kHeadless, false, "角色武功读取失败：Scout", nullptr},
        {"unwritable", kWindList, true, "角色武功保存失败：Scout", "ScriptAPI: failed to save magic snapshot index=1\n"},
    };
    writeSave("player1.ini", record("Scout"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages().clear();
        writeSave("magic1.ini", c.list);
        // A hook returning false makes the file replacement fail. The null branch converts to an
        // empty std::function, which means no hook. It is set after the list has been written and
        // cleared right after the run, so it affects the command's own write only.
        setAtomicReplaceHookForTesting(c.failWrite ? std::function<bool()>([] { return false; }) : nullptr);

        // The assignment stands in the same chunk behind the command, so the global stays nil only
        // if the error ended the whole script.
        const auto outcome = world->runExpectingError("addonemagic(\"Scout\", \"fire.ini\") reached = 1");
        setAtomicReplaceHookForTesting({});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.log.find(c.notice), std::string::npos) << outcome.log;
        if (c.logLine) {
            EXPECT_NE(outcome.log.find(c.logLine), std::string::npos) << outcome.log;
        }
        EXPECT_EQ(world->globalType("reached"), "nil") << "the script ended after the command";
        EXPECT_EQ(messages(), std::vector<std::string>{c.notice});
        EXPECT_EQ(saved("magic1.ini"), std::string(c.list)) << "the old list stays";
    }
}

// ---- SetNpcMagicLevel with a magic ----

TEST_F(PartyMagicCommandsTest, WithThePartnerSystemAPartyCharacterLearnsAtTheClampedLevel)
{
    struct Case {
        std::int32_t level;
        std::int32_t saved;
    };
    // The level is held within 1 to 10: 15 becomes 10, and both -3 and 0 become 1, while 4 passes
    // unchanged.
    const Case cases[] = {{15, 10}, {-3, 1}, {0, 1}, {4, 4}};
    writeSave("player1.ini", record("Scout"));
    const auto scout = addPartnerScout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Rewritten each round so that fire.ini is learned anew every time, instead of having its
        // level changed from the round before.
        writeSave("magic1.ini", kWindList);
        run("setnpcmagiclevel(\"Scout\", \"fire.ini\", " + std::to_string(c.level) + ")");
        EXPECT_EQ(savedMagics(1), (SavedMagics{{"wind.ini", 3}, {"fire.ini", c.saved}}));
        EXPECT_EQ(scout->FlyIni, "") << "no fallback once the party character was found";
        EXPECT_EQ(scout->AttackLevel, 1);
    }
    // The partner was created before the first list was written, so these options show that the
    // command also refreshed him.
    EXPECT_EQ(usable(*scout), (std::vector<std::string>{"wind.ini", "fire.ini"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(PartyMagicCommandsTest, WithThePartnerSystemThePlayerOnlyGetsTheLevelOfAMagicItHolds)
{
    state().restorePartnerAttributes = true;
    // Gives the player fire.ini but not wind.ini, then drops the message this causes, so that the
    // final check sees only what the level command does.
    run("addmagic(\"fire.ini\")");
    messages().clear();
    // Both names stand for the player. The held fire.ini goes to level 10, the limit for 12, and
    // wind.ini is not added because the player does not hold it.
    run("setnpcmagiclevel(\"Hero\", \"fire.ini\", 12) setnpcmagiclevel(\"#name\", \"wind.ini\", 3)");
    EXPECT_EQ(playerMagics(), (SavedMagics{{"fire.ini", 10}}));
    EXPECT_EQ(player().FlyIni, "");
    EXPECT_EQ(player().AttackLevel, 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(PartyMagicCommandsTest, OtherwiseTheCharacterGetsTheMagicAndBothLevels)
{
    writeSave("player1.ini", record("Scout"));
    writeSave("magic1.ini", kWindList);
    // Two ways to the same fallback: with the system off, even a name that has a record is treated
    // as an ordinary NPC; with it on, a name without a record is.
    for (const bool partnerSystem : {false, true}) {
        SCOPED_TRACE(partnerSystem);
        // Removes the NPC of the previous round, so the command can only reach the one created
        // below.
        npcs().clear(false);
        state().restorePartnerAttributes = partnerSystem;
        auto scout = std::make_shared<NPC>();
        scout->Name = partnerSystem ? "Guard" : "Scout";  // with the system on: a name no record bears
        npcs().addNpc(scout, false);

        run("setnpcmagiclevel(\"" + scout->Name + "\", \"fire.ini\", 4)");
        EXPECT_EQ(scout->FlyIni, "fire.ini");
        EXPECT_EQ(scout->AttackLevel, 4);
        EXPECT_EQ(scout->MagicLevel, 4);
        EXPECT_EQ(usable(*scout), std::vector<std::string>{"fire.ini"});
        EXPECT_EQ(saved("magic1.ini"), std::string(kWindList)) << "no saved list changes";
    }
}

// ---- GetLeechcraftDifference ----

TEST_F(PartyMagicCommandsTest, GetLeechcraftDifferenceStoresHowFarTheCharacterOutHealsThePlayer)
{
    struct Case {
        std::int32_t leechcraft;
        std::int32_t playerSkill;
        std::int32_t stored;
    };
    // A positive difference is stored as it is, and anything else becomes -1. Negative player
    // skill counts as 0: 30 against -20 gives 30, not 50, and -5 against -9 gives -1, not 4. The
    // last row keeps the largest 32-bit value intact.
    const Case cases[] = {
        {30, 10, 20}, {30, 30, -1}, {30, 45, -1}, {30, -20, 30}, {-5, 0, -1}, {-5, -9, -1}, {0, 0, -1},
        {2147483647, 0, 2147483647},
    };
    auto healer = std::make_shared<NPC>();
    healer->Name = "Healer";
    npcs().addNpc(healer, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.leechcraft) + " against " + std::to_string(c.playerSkill));
        healer->Leechcraft = c.leechcraft;
        // The player's skill comes from this script variable, while the healer's is a field of the
        // NPC.
        ScriptVariables::setVar(game(), "yiliao", c.playerSkill);
        run("getleechcraftdifference(\"Healer\", \"Diff\")");
        EXPECT_EQ(ScriptVariables::getVar(game(), "Diff"), c.stored);
    }

    // Starting from 99 proves that the 0 is really written for an unknown name. The second call
    // names no variable and must leave Diff alone; the healer's last values would otherwise have
    // stored 2147483647.
    ScriptVariables::setVar(game(), "Diff", 99);
    const auto outcome = run("getleechcraftdifference(\"Nobody\", \"Diff\") getleechcraftdifference(\"Healer\")");
    EXPECT_NE(outcome.log.find("GetLeechcraftDifference cannot find NPC Nobody.\n"), std::string::npos)
        << outcome.log;
    EXPECT_EQ(ScriptVariables::getVar(game(), "Diff"), 0);
}

}  // namespace
}  // namespace NpcCommandTest
