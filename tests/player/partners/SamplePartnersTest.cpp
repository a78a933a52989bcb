/*
 * Runs the sample pack's partner through the real manager, to prove that its generated records and
 * items fit together. The pack files act as the base save: the partner gets its blade from there,
 * and a later update writes both records into the save folder.
 */
#include "PartnerManagerFixture.h"

#include "SampleGoods.h"
#include "SamplePartners.h"

#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

namespace PartnerManagerTest {

// The sample pack's partner character with its record pair, and its items.
class SamplePartnersTest : public PartnerWorld {
protected:
    void SetUp() override
    {
        PartnerWorld::SetUp();
        for (const SampleGen::SampleTextFile& file : SampleGen::sampleGoodsFiles())
            writePack(file.path, file.text);
        for (const SampleGen::SampleTextFile& file : SampleGen::samplePartnerFiles())
            writePack(file.path, file.text);
    }
};

TEST_F(SamplePartnersTest, TheSamplePartnerWearsItsRecordedBladeAndWritesItsRecordsIntoTheSave)
{
    const auto scout = addCharacter(SampleGen::kSamplePartnerName);
    scout->Level = 3;
    // The index leads to the record files, so nothing below means anything without it.
    ASSERT_EQ(scout->partnerCharacterIndex(), SampleGen::kSamplePartnerCharacter);
    ASSERT_TRUE(scout->hasPartnerRecord());

    EXPECT_TRUE(manager().restoreLegacyEquipment(*scout, SampleGen::kSamplePartnerCharacter));
    // The partner was added without equipment being set here, so the blade comes from the recorded
    // goods.
    EXPECT_EQ(scout->HandEquip, "sample-blade.ini");

    scout->Level = 4;
    EXPECT_EQ(partnerLog([&] { EXPECT_TRUE(manager().updateCharacterRecords()); }), "");
    // The records came from the pack, and the updated copies are found in the save.
    EXPECT_EQ(savedDocument("player1.ini").getString("Init", "Level", ""), "4");
    const INIReader goods = savedDocument("goods1.ini");
    // Section 89 is 85 + 4, the hand part, and it is the only filled one, hence the Count of 1.
    EXPECT_EQ(goods.getString("89", "IniFile", ""), "sample-blade.ini");
    EXPECT_EQ(goods.getString("Head", "Count", ""), "1");
}

}  // namespace PartnerManagerTest
