// The sample pack's player level table, read and climbed as a player would.
#include "LevelsFixture.h"

#include "SampleGoods.h"
#include "SampleMagic.h"
#include "SamplePlayerLevels.h"

namespace PlayerLevelsTest {
namespace {

class SamplePlayerLevelsTest : public LevelsFixture {};

TEST_F(SamplePlayerLevelsTest, TheSampleTableClimbsToItsTopWithItsRewards)
{
    // The goods and magic files join the table in the pack before the world starts, because the
    // climb below ends with a learned magic and a received item.
    writePack(SampleGen::kSamplePlayerLevelsPath, SampleGen::samplePlayerLevelsText());
    for (const SampleGen::SampleTextFile& file : SampleGen::sampleGoodsFiles())
        writePack(file.path, file.text);
    for (const SampleGen::SampleTextFile& file : SampleGen::sampleMagicFiles())
        writePack(file.path, file.text);
    startWorld();

    // Cuts the folder prefix off by its length, so the sample path has to begin with "ini/level/".
    const std::string name = std::string(SampleGen::kSamplePlayerLevelsPath).substr(std::string("ini/level/").size());
    const std::string log = capturedLog([&] { player->loadLevelTable(name); });
    ASSERT_EQ(player->levelRecords.size(), 5u) << log;
    player->setLevel(1);
    EXPECT_EQ(player->LifeMax, 200);
    player->Exp = 0;
    // One call crosses two levels: 250 experience takes the player from 1 to 3.
    player->addExp(250);
    EXPECT_EQ(player->Level, 3);
    EXPECT_NE(magics().findSlotByFile("sample-fireball.ini"), nullptr);
    // Far more than the table asks for; the climb stops at 5, the last of its five records, where
    // LevelUpExp is 0.
    player->addExp(100000);
    EXPECT_EQ(player->Level, 5);
    EXPECT_EQ(player->LifeMax, 500);
    EXPECT_EQ(player->LevelUpExp, 0);
    EXPECT_EQ(inventory().countByFile("sample-herb.ini"), 1);
}

}  // namespace
}  // namespace PlayerLevelsTest
