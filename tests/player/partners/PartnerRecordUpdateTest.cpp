/*
 * Checks how a listed partner's current state is written back into its two saved records:
 * statistics into player3.ini and worn equipment into goods3.ini. Most tests follow the same path:
 * write the records, add a Scout whose values differ, update, then compare the return value, the
 * log, the refusal text and the files. An update that has nothing to do counts as success, while a
 * damaged record or one of another character fails and leaves the text explaining why the save was
 * refused. The character record is written before the equipment record.
 */
#include "PartnerManagerFixture.h"

#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace PartnerManagerTest {

// A partner "Scout" of character index 3 with a record of level 10 in the
// save; the default inventory layout keeps part p in section 85 + p.
class PartnerRecordUpdateTest : public PartnerWorld {
protected:
    void SetUp() override
    {
        PartnerWorld::SetUp();
        writeIndexTable("3=Scout\r\n");
        // Exp differs from the 77 the partner will have, and Keep is a key the update does not
        // set, so it shows whether foreign keys survive.
        writeSaved("player3.ini", recordText("Scout", "10", "Exp=5\r\nKeep=yes\r\n"));
    }

    // The default level equals the record's 10, so a plain call gives a partner that is not behind
    // its record.
    std::shared_ptr<NPC> scout(std::int32_t level = 10, std::int32_t relation = NPCRelation::Friend)
    {
        auto npc = addCharacter("Scout", NPCKind::Partner, relation);
        npc->Level = level;
        npc->Exp = 77;
        npc->LifeMax = 900;
        npc->Attack = 33;
        npc->LevelIni = "level-scout.ini";
        // Two worn pieces, head and body, account for two of the sections counted in the equipment
        // record.
        npc->HeadEquip = "helm.ini";
        npc->BodyEquip = "mail.ini";
        return npc;
    }
    std::string log(NPC& npc, bool expected)
    {
        // The expected return value is checked inside the capture, so one call tests both the
        // result and the log text.
        return partnerLog([&] { EXPECT_EQ(manager().updateCharacterRecord(npc), expected); });
    }
};

TEST_F(PartnerRecordUpdateTest, NothingToDoIsSuccessWithoutWriting)
{
    // Each later SetUp writes the same record again, so this one copy serves as the reference for
    // all cases.
    const std::string record = readSaved("player3.ini");
    struct Case {
        const char* what;
        std::function<void(PartnerRecordUpdateTest&, NPC&)> adjust;
    };
    const Case cases[] = {
        {"feature off", [](PartnerRecordUpdateTest& t, NPC&) { t.game().global()->restorePartnerAttributes = false; }},
        {"relation 1", [](PartnerRecordUpdateTest&, NPC& npc) { npc.Relation = NPCRelation::Enemy; }},
        {"relation 3", [](PartnerRecordUpdateTest&, NPC& npc) { npc.Relation = NPCRelation::NonFighter; }},
        {"no index", [](PartnerRecordUpdateTest&, NPC& npc) { npc.Name = "Nobody"; }},
        {"detached", [](PartnerRecordUpdateTest& t, NPC&) { t.manager().detachPartners(); }},
        {"no record", [](PartnerRecordUpdateTest& t, NPC&) {
             std::filesystem::remove(t.savePath("game/player3.ini"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh world, because the adjustments change settings and files that
        // would leak into the next case.
        SetUp();
        const auto npc = scout();
        c.adjust(*this, *npc);
        EXPECT_TRUE(manager().updateCharacterRecord(*npc));
        EXPECT_FALSE(savedExists("goods3.ini"));
        // The "no record" case deleted the file itself, and the update must not have to create it
        // to succeed.
        if (savedExists("player3.ini")) {
            EXPECT_EQ(readSaved("player3.ini"), record);
        }
        TearDown();
    }
    // The loop ends with a TearDown, and the framework runs one more after the test, so a world
    // has to be set up again for it.
    SetUp();
}

TEST_F(PartnerRecordUpdateTest, UnresolvedLegacyEquipmentFails)
{
    const auto npc = scout();
    // With this flag off the worn items are not known for certain, so the update stops before it
    // writes an equipment record.
    npc->partnerEquipmentValid = false;
    EXPECT_EQ(log(*npc, false), "PartnerManager: unresolved legacy equipment for Scout\n");
    EXPECT_EQ(manager().saveRefusal(), "存档失败：同伴Scout的旧存档装备无法恢复");
    EXPECT_FALSE(savedExists("goods3.ini"));
}

TEST_F(PartnerRecordUpdateTest, ARecordOfAnotherCharacterOrABadLevelFails)
{
    // The character name is compared with its letter case, unlike item names. The levels 0 and
    // 1025 are out of range and "12a" is not a whole number.
    const std::pair<const char*, const char*> records[] = {
        {"scout", "10"}, {"Scout", "0"}, {"Scout", "1025"}, {"Scout", "12a"}};
    for (const auto& [name, level] : records) {
        SCOPED_TRACE(std::string(name) + " " + level);
        SetUp();
        const std::string text = recordText(name, level);
        writeSaved("player3.ini", text);
        const auto npc = scout();
        EXPECT_EQ(log(*npc, false), "PartnerManager: cannot update character record player3.ini\n");
        EXPECT_EQ(manager().saveRefusal(), "存档失败：同伴Scout的角色记录损坏或属于其他角色");
        // A refused record keeps its exact text, so the other character's data or the damaged file
        // is not replaced.
        EXPECT_EQ(readSaved("player3.ini"), text);
        EXPECT_FALSE(savedExists("goods3.ini"));
        TearDown();
    }
    SetUp();
}

TEST_F(PartnerRecordUpdateTest, AFullUpdateWritesStatisticsAndCreatesTheEquipmentRecord)
{
    // Level 12 is above the record's 10, so the statistics are written; goods3.ini does not exist
    // yet and has to be created.
    const auto npc = scout(12);
    EXPECT_EQ(log(*npc, true), "");

    const INIReader record = savedDocument("player3.ini");
    EXPECT_EQ(record.getString("Init", "Level", ""), "12");
    EXPECT_EQ(record.getString("Init", "Exp", ""), "77");
    EXPECT_EQ(record.getString("Init", "LifeMax", ""), "900");
    EXPECT_EQ(record.getString("Init", "Attack", ""), "33");
    EXPECT_EQ(record.getString("Init", "LevelIni", ""), "level-scout.ini");
    EXPECT_EQ(record.getString("Init", "Keep", ""), "yes");
    // Written in the lower case of the save files.
    EXPECT_NE(readSaved("player3.ini").find("[init]"), std::string::npos);

    const INIReader goods = savedDocument("goods3.ini");
    // Count covers the sections that hold an item, here 85 and 87. The five empty parts have
    // sections too but are not counted.
    EXPECT_EQ(goods.getString("Head", "Count", ""), "2");
    for (std::int32_t section = 85; section <= 91; ++section)
        EXPECT_TRUE(goods.hasSection(std::to_string(section))) << section;
    EXPECT_EQ(goods.getString("85", "IniFile", ""), "helm.ini");
    EXPECT_EQ(goods.getString("85", "Number", ""), "1");
    // The default "x" tells an empty value that is present from a key that is absent.
    EXPECT_EQ(goods.getString("86", "IniFile", "x"), "");
    EXPECT_EQ(goods.getString("86", "Number", ""), "0");
    EXPECT_EQ(goods.getString("87", "IniFile", ""), "mail.ini");
}

// A record at level 20 is ahead of the partner at level 10, so its statistics must not be set
// back. For an allied partner nothing is written at all; for a neutral one the equipment is still
// saved.
TEST_F(PartnerRecordUpdateTest, APartnerBehindItsRecordWritesOnlyWhenNeutral)
{
    writeSaved("player3.ini", recordText("Scout", "20"));
    const std::string record = readSaved("player3.ini");
    const auto allied = scout(10);
    EXPECT_EQ(log(*allied, true), "");
    EXPECT_FALSE(savedExists("goods3.ini"));

    allied->Relation = NPCRelation::Neutral;
    EXPECT_EQ(log(*allied, true), "");
    // Only the equipment record follows the neutral partner; the character record stays as it was,
    // byte for byte.
    EXPECT_EQ(readSaved("player3.ini"), record);
    EXPECT_EQ(savedDocument("goods3.ini").getString("85", "IniFile", ""), "helm.ini");
}

TEST_F(PartnerRecordUpdateTest, SurplusInAnEquipmentSlotMovesToTheRecordsBag)
{
    writeSaved("goods3.ini", "[Head]\r\nCount=1\r\n[85]\r\nIniFile=cap.ini\r\nNumber=3\r\n");
    const auto npc = scout();
    EXPECT_EQ(log(*npc, true), "");
    const INIReader written = savedDocument("goods3.ini");
    EXPECT_EQ(written.getString("85", "IniFile", ""), "helm.ini");
    EXPECT_EQ(written.getString("85", "Number", ""), "1");
    EXPECT_EQ(written.getString("1", "IniFile", ""), "cap.ini");
    // Of the three caps one was the worn piece, which the helmet replaces; the remaining two are
    // surplus and go to the first bag section.
    EXPECT_EQ(written.getString("1", "Number", ""), "2");
    // The three filled sections are 1 for the caps, 85 for the helmet and 87 for the mail.
    EXPECT_EQ(written.getString("Head", "Count", ""), "3");
}

TEST_F(PartnerRecordUpdateTest, SavedBagOverflowInAnEquipmentSlotBlocksReplacingIt)
{
    // Bag and quick-use bar (sections 1 to 84) full: the surplus stays.
    std::string fullBag;
    // Filling all 84 sections leaves no place for the two extra caps; together with section 85
    // that makes the Count of 85.
    for (std::int32_t section = 1; section <= 84; ++section)
        fullBag += "[" + std::to_string(section) + "]\r\nIniFile=filler.ini\r\nNumber=1\r\n";
    writeSaved("goods3.ini", "[Head]\r\nCount=85\r\n[85]\r\nIniFile=cap.ini\r\nNumber=3\r\n" + fullBag);
    const std::string goods = readSaved("goods3.ini");
    const auto npc = scout();
    EXPECT_EQ(log(*npc, false),
              "PartnerManager: cannot replace equipment while saved bag overflow remains in goods3.ini\n");
    // The player is told through a notice as well as through the refusal text, and the file below
    // stays unchanged.
    EXPECT_EQ(menus->notices, (std::vector<std::string>{"角色背包已满，需先腾出空间保存多余装备"}));
    EXPECT_EQ(manager().saveRefusal(), "存档失败：角色背包已满，需先腾出空间保存多余装备");
    EXPECT_EQ(readSaved("goods3.ini"), goods);

    // The same item in another letter case keeps its pieces.
    writeSaved("goods3.ini", "[Head]\r\nCount=85\r\n[85]\r\nIniFile=HELM.ini\r\nNumber=3\r\n" + fullBag);
    EXPECT_EQ(log(*npc, true), "");
    const INIReader written = savedDocument("goods3.ini");
    EXPECT_EQ(written.getString("85", "IniFile", ""), "helm.ini");
    // Nothing is replaced, so all three pieces stay in the section and only the spelling becomes
    // the partner's.
    EXPECT_EQ(written.getString("85", "Number", ""), "3");
    // The 84 fillers, the helmet and the newly added mail make 86.
    EXPECT_EQ(written.getString("Head", "Count", ""), "86");
}

TEST_F(PartnerRecordUpdateTest, ABrokenEquipmentRecordFails)
{
    // These are a missing head, a negative count, a head without a count and an empty file. An
    // equipment record that exists but is empty fails, whereas one that does not exist is created.
    for (const char* text : {"[85]\r\nIniFile=a.ini\r\n", "[Head]\r\nCount=-1\r\n", "[Head]\r\n", ""}) {
        SCOPED_TRACE(text);
        writeSaved("goods3.ini", text);
        const auto npc = scout();
        EXPECT_EQ(log(*npc, false), "PartnerManager: cannot update equipment record goods3.ini\n");
        // Each pass adds its own Scout, so the old one is taken out to leave a single partner of
        // that name in the list.
        world->npcs->remove(npc);
    }
}

TEST_F(PartnerRecordUpdateTest, RecordsFromTheBaseSaveAreWrittenToTheSaveFolder)
{
    // The save's own record has to go first, or it would be read in place of the base one.
    std::filesystem::remove(savePath("game/player3.ini"));
    writePack("ini/save/player3.ini", recordText("Scout", "4"));
    writePack("ini/save/goods3.ini", "[Head]\r\nCount=1\r\n[1]\r\nIniFile=potion.ini\r\nNumber=5\r\n");
    const auto npc = scout();
    EXPECT_EQ(log(*npc, true), "");
    EXPECT_EQ(savedDocument("player3.ini").getString("Init", "Level", ""), "10");
    const INIReader goods = savedDocument("goods3.ini");
    EXPECT_EQ(goods.getString("1", "IniFile", ""), "potion.ini");
    // Count is about sections and not pieces: the five potions count once, next to the helmet and
    // the mail.
    EXPECT_EQ(goods.getString("Head", "Count", ""), "3");
}

TEST_F(PartnerRecordUpdateTest, AFailedEquipmentWriteAfterTheRecordFails)
{
    // A second link keeps the save writer from replacing the file.
    writeSaved("goods3.ini", "[Head]\r\nCount=0\r\n");
    std::filesystem::create_hard_link(savePath("game/goods3.ini"), savePath("game/second-link.ini"));
    const auto npc = scout(11);
    // The second write fails, so the whole update reports failure.
    EXPECT_FALSE(manager().updateCharacterRecord(*npc));
    // The character record was already written by then and is not rolled back.
    EXPECT_EQ(savedDocument("player3.ini").getString("Init", "Level", ""), "11");
}

TEST_F(PartnerRecordUpdateTest, AllRecordsStopAtTheFirstFailure)
{
    writeIndexTable("3=Scout\r\n4=Guard\r\n");
    // Guard has an index and a record of its own, so an update that went on past Scout would reach
    // it.
    writeSaved("player4.ini", recordText("Guard", "1"));
    const auto first = scout();
    first->partnerEquipmentValid = false;
    addCharacter("Guard");
    // The log is captured only to keep the expected error out of the test output; its text is
    // checked in another test.
    partnerLog([&] { EXPECT_FALSE(manager().updateCharacterRecords()); });
    EXPECT_FALSE(savedExists("goods4.ini"));
}

}  // namespace PartnerManagerTest
