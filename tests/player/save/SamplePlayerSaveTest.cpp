/*
 * Puts the generated sample levels and hero into the pack, loads character 0 from that template
 * and saves it again, which holds the samples to what the real loader accepts.
 */
#include "PlayerSaveFixture.h"

#include "SamplePlayerLevels.h"
#include "SamplePlayerSave.h"

namespace PlayerSaveTest {
namespace {

class SamplePlayerSaveTest : public PlayerSaveFixture {};

TEST_F(SamplePlayerSaveTest, TheSampleHeroStartsAGame)
{
    writePack(SampleGen::kSamplePlayerLevelsPath, SampleGen::samplePlayerLevelsText());
    writePack(SampleGen::kSamplePlayerSavePath, SampleGen::samplePlayerSaveText());
    std::string message;
    ASSERT_TRUE(player->loadSaveTemplate(0, &message)) << message;
    EXPECT_EQ(player->Name, SampleGen::kSamplePlayerName);
    EXPECT_EQ(player->Money, 500);
    EXPECT_FALSE(player->CanRun);
    EXPECT_TRUE(player->CanJump);
    EXPECT_TRUE(player->CanFight);
    EXPECT_EQ(player->tile(), (TileCoord{12, 20}));
    // The records come from the levels file, so this also shows that the hero's save refers to it
    // correctly.
    EXPECT_EQ(player->levelRecords.size(), 5u);

    // Written back, the legacy switches become the new keys.
    ASSERT_TRUE(player->save(0));
    EXPECT_NE(savedText().find("canrun=0\r\n"), std::string::npos);
    EXPECT_EQ(savedText().find("isrundisabled"), std::string::npos);
}

}  // namespace
}  // namespace PlayerSaveTest
