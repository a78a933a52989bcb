// The opening growth: a save template taken as the level's record only
// when it lowers nothing and falls short of the table only where the player
// already does; decided once, then kept for that level.
#include "LevelsFixture.h"

#include <array>

namespace PlayerLevelsTest {
namespace {

// The six compared values in the rule's order: LifeMax, ThewMax, ManaMax,
// Attack, Defend, Evade.
using SixValues = std::array<std::int32_t, 6>;
constexpr std::array<const char*, 6> kSixKeys = {"LifeMax", "ThewMax", "ManaMax", "Attack", "Defend", "Evade"};

std::string sixKeysText(const SixValues& values)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text += std::string(kSixKeys[i]) + "=" + std::to_string(values[i]) + "\r\n";
    return text;
}

class PlayerOpeningGrowthTest : public LevelsFixture {
protected:
    void SetUp() override
    {
        LevelsFixture::SetUp();
        startWorld();
        player->profile.openingGrowthPlayerIndex = 0;
        player->profile.openingGrowthLevel = 3;
        player->profile.openingGrowthLevelFile = "Growth.INI";
    }

    // Levels 1..4; level 3 holds `table`, level 4 a hundred more of each.
    void writeTable(const SixValues& table) const
    {
        std::string text = "[Head]\r\nLevels=4\r\n";
        for (int level = 1; level <= 4; ++level) {
            SixValues values = table;
            for (std::int32_t& value : values)
                value = level == 3 ? value : level == 4 ? value + 100 : 1;
            text += "[Level" + std::to_string(level) + "]\r\nLevelUpExp=" + std::to_string(level * 10) + "\r\n" +
                    sixKeysText(values);
        }
        writeLevelFile("growth.ini", text);
    }
    void writeTemplate(const SixValues& values, std::int32_t level = 3) const
    {
        writePack("ini/save/player0.ini", "[Init]\r\nLevel=" + std::to_string(level) + "\r\n" + sixKeysText(values));
    }
    void setPlayer(const SixValues& values) const
    {
        player->LifeMax = values[0];
        player->ThewMax = values[1];
        player->ManaMax = values[2];
        player->Attack = values[3];
        player->Defend = values[4];
        player->Evade = values[5];
    }
    // Loads the table for a player at level 3 whose decision is `decided`.
    void load(std::int32_t decided = -1, std::int32_t index = 0) const
    {
        player->Level = 3;
        player->OpeningGrowthLevel = decided;
        player->loadLevelTable("growth.ini", index);
    }
};

TEST_F(PlayerOpeningGrowthTest, TheFirstDecisionFollowsTheAcceptanceTableForEachValue)
{
    struct Row {
        std::int32_t p, r, t;
        bool accepted;
    };
    // P the player's value, R the template's, T the table's.
    const Row rows[] = {
        {100, 100, 100, true},  // nothing lowered
        {90, 100, 80, false},   // the template would raise the player: P < R
        {100, 90, 80, true},    // R at least T
        {100, 90, 95, false},   // R short of T while the player is not
        {90, 80, 95, true},     // the player already short of T
    };
    for (std::size_t field = 0; field < kSixKeys.size(); ++field) {
        for (const Row& row : rows) {
            SixValues p{200, 200, 200, 200, 200, 200};
            SixValues r = p;
            SixValues t = p;
            p[field] = row.p;
            r[field] = row.r;
            t[field] = row.t;
            writeTable(t);
            writeTemplate(r);
            setPlayer(p);
            load();
            const std::string label = std::string(kSixKeys[field]) + " P" + std::to_string(row.p) + " R" +
                                      std::to_string(row.r) + " T" + std::to_string(row.t);
            EXPECT_EQ(player->OpeningGrowthLevel, row.accepted ? 3 : 0) << label;
            EXPECT_EQ(player->openingLevelRecord.has_value(), row.accepted) << label;
            if (row.accepted) {
                EXPECT_EQ(player->openingLevelRecord->LifeMax, r[0]) << label;
            }
        }
    }
}

TEST_F(PlayerOpeningGrowthTest, TheSameLevelLaterAcceptsAtOnce)
{
    writeTable({100, 100, 100, 100, 100, 100});
    writeTemplate({300, 300, 300, 300, 300, 300});  // above the player: a first decision refuses
    setPlayer({100, 100, 100, 100, 100, 100});
    load(-1);
    EXPECT_EQ(player->OpeningGrowthLevel, 0);
    load(3);
    EXPECT_EQ(player->OpeningGrowthLevel, 3);
    ASSERT_TRUE(player->openingLevelRecord);
    EXPECT_EQ(player->openingLevelRecord->Evade, 300);
}

TEST_F(PlayerOpeningGrowthTest, OtherCharactersLevelsOrTemplatesDecideNothing)
{
    writeTable({100, 100, 100, 100, 100, 100});
    setPlayer({100, 100, 100, 100, 100, 100});
    writeTemplate({100, 100, 100, 100, 100, 100});
    load(-1, 1);  // another character
    EXPECT_EQ(player->OpeningGrowthLevel, -1);
    load(2);  // decided at another level
    EXPECT_EQ(player->OpeningGrowthLevel, 2);
    EXPECT_FALSE(player->openingLevelRecord);

    writeTemplate({100, 100, 100, 100, 100, 100}, 2);  // a template for another level
    load(-1);
    EXPECT_EQ(player->OpeningGrowthLevel, -1);
    writeTemplate({0, 100, 100, 100, 100, 100});  // no life maximum
    load(-1);
    EXPECT_EQ(player->OpeningGrowthLevel, -1);

    // The world's character index stands in when none is given.
    writeTemplate({100, 100, 100, 100, 100, 100});
    global().playerCharacterIndex = 0;
    player->Level = 3;
    player->OpeningGrowthLevel = -1;
    player->loadLevelTable("growth.ini");
    EXPECT_EQ(player->OpeningGrowthLevel, 3);
}

TEST_F(PlayerOpeningGrowthTest, TheNextLevelUpGrowsFromTheOpeningRecord)
{
    writeTable({100, 100, 100, 100, 100, 100});
    writeTemplate({100, 100, 100, 100, 100, 130});
    setPlayer({100, 100, 100, 100, 100, 130});
    global().playerCharacterIndex = 0;
    load();
    ASSERT_EQ(player->OpeningGrowthLevel, 3);
    player->LevelUpExp = 30;
    player->Exp = 0;
    player->addExp(30);
    EXPECT_EQ(player->Level, 4);
    EXPECT_EQ(player->Evade, 200);    // 130 + (200 - 130)
    EXPECT_EQ(player->LifeMax, 200);  // 100 + (200 - 100)
    EXPECT_EQ(player->OpeningGrowthLevel, 0);
    EXPECT_FALSE(player->openingLevelRecord);
}

}  // namespace
}  // namespace PlayerLevelsTest
