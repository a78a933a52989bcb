/*
 * Checks that loading an older save takes a partner's worn equipment from its goods record instead
 * of the partner file. Loading slot 0 reads partner0.ini, and the version in game.ini decides
 * whether goods3.ini is then applied. When the restore fails, the partner still loads with the
 * equipment of its own file, but partnerEquipmentValid is cleared, which blocks later record
 * updates. The last test calls the restore directly, without a load.
 */
#include "PartnerManagerFixture.h"

#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace PartnerManagerTest {

// A save holding partner "Scout" (character index 3, record in the save)
// wearing "old.ini" on its head; its inventory record says "helm.ini".
class PartnerLegacyTest : public PartnerWorld {
protected:
    void SetUp() override
    {
        PartnerWorld::SetUp();
        writeIndexTable("3=Scout\r\n");
        // Level 10 matches the partner file below, so by default the record does not raise the
        // partner.
        writeSaved("player3.ini", recordText("Scout", "10"));
        // Kind 1 makes an item equipment and 0 does not; the restore refuses the latter.
        writeItem("helm.ini", 1);
        writeItem("boots.ini", 1);
        writeItem("potion.ini", 0);
        writeGoodsRecord("helm.ini");
        writeSaved("partner0.ini", "[Head]\r\nCount=1\r\n[Partner000]\r\nName=Scout\r\nKind=3\r\nRelation=0\r\n"
                                   "Level=10\r\nLife=10\r\nLifeMax=100\r\nHeadEquip=old.ini\r\nMapX=3\r\nMapY=3\r\n");
    }
    void writeGoodsRecord(const std::string& head)
    {
        // Sections start at 85 for part 0, the head, so 91 is part 6, the feet. Section 92 lies
        // past the seven parts and names an item that has no file, yet the restore must still
        // succeed.
        writeSaved("goods3.ini", "[Head]\r\nCount=2\r\n[85]\r\nIniFile=" + head +
                                     "\r\nNumber=1\r\n[91]\r\nIniFile=boots.ini\r\nNumber=1\r\n[92]\r\nIniFile=x\r\n");
    }
    void writeGameFile(const std::string& text) { writeSaved("game.ini", text); }
    // Loads slot 0 and answers the one partner and the log.
    std::shared_ptr<NPC> loadScout(std::string* log = nullptr)
    {
        const std::string lines = partnerLog([&] { EXPECT_TRUE(manager().load(0)); });
        if (log)
            *log = lines;
        const auto partners = manager().partners();
        // ASSERT cannot be used in a function that returns a value, so a wrong count is reported
        // here and an empty list answers null. Callers check the pointer before using it.
        EXPECT_EQ(partners.size(), 1u);
        return partners.empty() ? nullptr : partners.front();
    }
};

TEST_F(PartnerLegacyTest, OnlySavesBeforeTheEquipmentVersionRestore)
{
    // The limit is 1.1.5, and its release candidate still counts as earlier. A save without the
    // key is old and gets the restore, but a malformed version such as "1.1" does not.
    const std::pair<const char*, bool> versions[] = {
        {"[Save]\r\nEngineVersion=1.1.4\r\n", true},
        {"[Save]\r\nEngineVersion=1.1.5-rc.1\r\n", true},
        {"[Save]\r\nMap=x\r\n", true},  // a save of before the key
        {"[Save]\r\nEngineVersion=1.1.5\r\n", false},
        {"[Save]\r\nEngineVersion=2.0.0\r\n", false},
        {"[Save]\r\nEngineVersion=1.1\r\n", false},  // not a version
        {nullptr, false},
    };
    for (const auto& [game, legacy] : versions) {
        SCOPED_TRACE(game ? game : "no game.ini");
        if (game)
            writeGameFile(game);
        const auto scout = loadScout();
        ASSERT_TRUE(scout);
        EXPECT_EQ(scout->HeadEquip, legacy ? "helm.ini" : "old.ini");
        EXPECT_EQ(scout->FootEquip, legacy ? "boots.ini" : "");
        EXPECT_TRUE(scout->partnerEquipmentValid);
    }
}

TEST_F(PartnerLegacyTest, NoInventoryRecordResolvesUnchanged)
{
    writeGameFile("[Save]\r\nEngineVersion=1.0.0\r\n");
    // Having no goods record is not a failure: the partner keeps what its file says and stays
    // valid.
    std::filesystem::remove(savePath("game/goods3.ini"));
    const auto scout = loadScout();
    ASSERT_TRUE(scout);
    EXPECT_EQ(scout->HeadEquip, "old.ini");
    EXPECT_TRUE(scout->partnerEquipmentValid);
}

TEST_F(PartnerLegacyTest, ANonEquipmentItemLeavesThePartnerUnresolved)
{
    writeGameFile("[Save]\r\nEngineVersion=1.0.0\r\n");
    // Only the head item is bad. The boots in section 91 would be fine, but FootEquip must stay
    // empty too, because the restore applies all parts or none.
    writeGoodsRecord("potion.ini");
    std::string log;
    const auto scout = loadScout(&log);
    ASSERT_TRUE(scout);
    EXPECT_EQ(log, "PartnerManager: invalid equipment potion.ini in goods3.ini\n"
                   "PartnerManager: cannot restore legacy equipment for player3.ini\n");
    EXPECT_EQ(scout->HeadEquip, "old.ini");
    EXPECT_EQ(scout->FootEquip, "");
    EXPECT_FALSE(scout->partnerEquipmentValid);
    // Its record is not rewritten while it waits.
    partnerLog([&] { EXPECT_FALSE(manager().updateCharacterRecords()); });
}

TEST_F(PartnerLegacyTest, ARecordOfAnotherCharacterRestoresNothing)
{
    writeGameFile("[Save]\r\nEngineVersion=1.0.0\r\n");
    // The name differs from "Scout" only in case, which is enough to make it another character's
    // record.
    writeSaved("player3.ini", recordText("scout", "10"));
    std::string log;
    const auto scout = loadScout(&log);
    ASSERT_TRUE(scout);
    EXPECT_NE(log.find("PartnerManager: cannot restore legacy equipment for player3.ini\n"), std::string::npos);
    EXPECT_EQ(scout->HeadEquip, "old.ini");
    EXPECT_FALSE(scout->partnerEquipmentValid);
}

TEST_F(PartnerLegacyTest, APartnerRaisedByItsRecordStartsFull)
{
    writeGameFile("[Save]\r\nEngineVersion=1.0.0\r\n");
    // The record says level 20 and the partner file 10, so loading raises the partner. Its saved
    // Life of 10 must then be filled up to the new maximum, which is at least the record's 500.
    writeSaved("player3.ini", recordText("Scout", "20"));
    const auto scout = loadScout();
    ASSERT_TRUE(scout);
    EXPECT_EQ(scout->Level, 20);
    EXPECT_EQ(scout->HeadEquip, "helm.ini");
    EXPECT_EQ(scout->Life, scout->lifeMax());
    EXPECT_GE(scout->Life, 500);
}

TEST_F(PartnerLegacyTest, TheRestoreReadsTheRecordOfTheIndex)
{
    // This character has no name and is not in the live list, so only the index passed in can lead
    // to goods3.ini.
    NPC npc;
    npc.HeadEquip = "old.ini";
    EXPECT_TRUE(manager().restoreLegacyEquipment(npc, 3));
    EXPECT_EQ(npc.HeadEquip, "helm.ini");
    EXPECT_TRUE(npc.partnerEquipmentValid);

    // No Head section, a count that is no number, and an empty file. Unlike a missing file, a
    // record that exists but cannot be read is a failure.
    for (const char* text : {"[85]\r\nIniFile=helm.ini\r\nNumber=1\r\n", "[Head]\r\nCount=x\r\n", ""}) {
        SCOPED_TRACE(text);
        writeSaved("goods3.ini", text);
        // Puts the old item back so that each round shows that the failed restore left it alone.
        npc.HeadEquip = "old.ini";
        const std::string log = partnerLog([&] { EXPECT_FALSE(manager().restoreLegacyEquipment(npc, 3)); });
        EXPECT_EQ(log, "PartnerManager: invalid equipment record goods3.ini\n");
        EXPECT_EQ(npc.HeadEquip, "old.ini");
        EXPECT_FALSE(npc.partnerEquipmentValid);
    }
}

}  // namespace PartnerManagerTest
