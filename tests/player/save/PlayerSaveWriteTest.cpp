/*
 * Saves the player and checks the text that reaches the disk, in several tests by loading it back
 * as well. A save can write two files, the character's own and point.ini with the attribute
 * points, and the later tests cover when the second is written, left alone or replaced. The global
 * switches for rage, skill points and attribute point rules decide part of the output, so tests
 * set them before calling save.
 */
#include "PlayerSaveFixture.h"

#include "TestActionState.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "player/points/AttributePoints.h"
#include "resources/profile/GameProfile.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

namespace PlayerSaveTest {
namespace {

class PlayerSaveWriteTest : public PlayerSaveFixture {
protected:
    bool hasLine(const std::string& line, std::int32_t index = 0) const
    {
        // The line end is part of the search, so that "money=12" does not match "money=1234".
        return savedText(index).find(line + "\r\n") != std::string::npos;
    }
};

// The key names of the one section, in file order; every line must end in
// CR LF.
std::vector<std::string> writtenKeys(const std::string& text)
{
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos);
        // EXPECT_NE does not leave the function, so the break is needed: npos + 2 wraps round to 1
        // and the loop would start again near the beginning of the text.
        if (end == std::string::npos)
            break;
        const std::string line = text.substr(start, end - start);
        // A line feed found here ended a line without its carriage return.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // The section line has no equals sign and so adds no key.
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            keys.push_back(line.substr(0, equals));
        start = end + 2;
    }
    return keys;
}

TEST_F(PlayerSaveWriteTest, EveryKeyRoundTrips)
{
    // With the rage switch off the save would leave the rage key out and the load would give 0, so
    // the value 30 could not make the round trip.
    global().rageSystem = true;
    global().skillPointLevelUpEnabled = true;
    player->Name = "Hero";
    player->tileX = 5;
    player->tileY = 6;
    player->MagicValue = 41;
    player->SkillPoint = 7;
    player->Money = 1234;
    player->RageMax = 100;
    player->Rage = 30;
    player->CanRun = false;
    player->CanJump = false;
    player->CanFight = false;
    player->CanUseMana = false;
    player->WalkIsRun = 2;
    player->fighting = true;
    player->LevelIni = "level-hero.ini";
    ASSERT_TRUE(player->save(0));

    const std::string text = savedText();
    // rfind with position 0 looks only at the start of the text, so the section line must be the
    // very first thing in the file.
    ASSERT_EQ(text.rfind("[init]\r\n", 0), 0u) << text;
    const std::vector<std::string> keys = writtenKeys(text);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (const std::string& key : keys)
        EXPECT_TRUE(std::none_of(key.begin(), key.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << key;
    for (const char* line : {"mapx=5", "mapy=6", "magic=41", "skillpoint=7", "money=1234", "rage=30", "canrun=0",
                             "canjump=0", "canfight=0", "canusemana=0", "walkisrun=2", "fight=1",
                             "levelini=level-hero.ini"})
        EXPECT_TRUE(hasLine(line)) << line;

    // Each field checked after the load gets a different value first; otherwise the checks could
    // pass on what the player still held from before the save.
    player->Name = "Other";
    player->tileX = player->tileY = 1;
    player->MagicValue = player->SkillPoint = player->Money = player->Rage = player->WalkIsRun = 0;
    player->CanRun = player->CanJump = player->CanFight = player->CanUseMana = true;
    player->fighting = false;
    player->LevelIni.clear();
    ASSERT_TRUE(player->loadSave(0));
    EXPECT_EQ(player->Name, "Hero");
    EXPECT_EQ(player->tile(), (TileCoord{5, 6}));
    EXPECT_EQ(player->MagicValue, 41);
    EXPECT_EQ(player->SkillPoint, 7);
    EXPECT_EQ(player->Money, 1234);
    EXPECT_EQ(player->Rage, 30);
    EXPECT_FALSE(player->CanRun || player->CanJump || player->CanFight || player->CanUseMana);
    EXPECT_EQ(player->WalkIsRun, 2);
    EXPECT_TRUE(player->fighting);
    EXPECT_EQ(player->LevelIni, "level-hero.ini");
}

TEST_F(PlayerSaveWriteTest, EachPermissionAndTheFightSwitchRoundTripOnTheirOwn)
{
    // One flag set apart from the others at a time, so that a key written
    // or read from its neighbour shows. Order: CanRun, CanJump, CanFight,
    // CanUseMana, Fight.
    using Flags = std::array<bool, 5>;
    const auto flagsOf = [](const Player& p) {
        return Flags{p.CanRun, p.CanJump, p.CanFight, p.CanUseMana, p.fighting};
    };
    const auto setFlags = [](Player& p, const Flags& f) {
        p.CanRun = f[0];
        p.CanJump = f[1];
        p.CanFight = f[2];
        p.CanUseMana = f[3];
        p.fighting = f[4];
    };
    // Ten rounds: each of the five flags is once the only false one and once the only true one.
    // For apart = false and odd = 2 the save holds 1,1,0,1,1 and the player then gets 0,0,1,0,0,
    // so the load has to turn every flag round.
    for (const bool apart : {false, true}) {
        for (std::size_t odd = 0; odd < 5; ++odd) {
            SCOPED_TRACE(testing::Message() << "flag " << odd << " set to " << apart);
            Flags saved{};
            Flags opposite{};
            for (std::size_t i = 0; i < saved.size(); ++i) {
                saved[i] = i == odd ? apart : !apart;
                opposite[i] = !saved[i];
            }
            // Runs from 3 to 7, values that cannot be confused with a flag's 0 or 1 if WalkIsRun
            // were mixed up with another key.
            const auto walkIsRun = static_cast<std::int32_t>(3 + odd);
            setFlags(*player, saved);
            player->WalkIsRun = walkIsRun;
            ASSERT_TRUE(player->save(0));

            setFlags(*player, opposite);
            player->WalkIsRun = 0;
            ASSERT_TRUE(player->loadSave(0));
            EXPECT_EQ(flagsOf(*player), saved);
            EXPECT_EQ(player->WalkIsRun, walkIsRun);
        }
    }
}

// Skill points are written when they are not 0 or when their switch is on, and rage only while the
// rage system is on. The three saves go through 0 with the switch off, -3 with it off and 0 with
// it on.
TEST_F(PlayerSaveWriteTest, KeysWrittenOnlyUnderTheirConditions)
{
    player->SkillPoint = 0;
    player->Rage = 20;
    ASSERT_TRUE(player->save(0));
    EXPECT_EQ(savedText().find("skillpoint="), std::string::npos);
    EXPECT_EQ(savedText().find("rage="), std::string::npos);
    EXPECT_EQ(savedText().find("openinggrowthlevel="), std::string::npos);
    // The file has no skillpoint key, so the 5 must fall to 0. This is what makes it sound to
    // leave a 0 out of the file.
    player->SkillPoint = 5;
    ASSERT_TRUE(player->loadSave(0));
    EXPECT_EQ(player->SkillPoint, 0);

    // As -3 is not 0 the key is written although the switch is off, but with the value raised to
    // 0.
    player->SkillPoint = -3;
    ASSERT_TRUE(player->save(0));
    EXPECT_TRUE(hasLine("skillpoint=0"));
    player->SkillPoint = 0;
    player->Rage = 20;
    global().skillPointLevelUpEnabled = true;
    global().rageSystem = true;
    ASSERT_TRUE(player->save(0));
    EXPECT_TRUE(hasLine("skillpoint=0"));
    EXPECT_TRUE(hasLine("rage=20"));
}

TEST_F(PlayerSaveWriteTest, OpeningGrowthLevelNeedsAllFourConditions)
{
    GameProfile profile;
    profile.openingGrowthLevelFile = "level-open.ini";
    profile.openingGrowthPlayerIndex = 1;
    profile.openingGrowthLevel = 3;
    GameProfile noFile = profile;
    noFile.openingGrowthLevelFile.clear();
    struct GrowthCase {
        std::int32_t growthLevel, level, index;
        const GameProfile* profile;
        bool kept;
    };
    // The first two rows are kept, which shows that a growth level of 0 is enough and that it need
    // not equal the profile's 3. The other four each spoil one condition: a growth level of -1, no
    // level file, index 0 instead of 1, and level 4 against the profile's 3.
    const GrowthCase cases[] = {
        {3, 3, 1, &profile, true},  {0, 3, 1, &profile, true},   {-1, 3, 1, &profile, false},
        {3, 3, 1, &noFile, false},  {3, 3, 0, &profile, false},  {3, 4, 1, &profile, false},
    };
    for (const GrowthCase& entry : cases)
        EXPECT_EQ(PlayerSaveFile::keepsOpeningGrowthLevel(entry.growthLevel, entry.level, entry.index, *entry.profile),
                  entry.kept)
            << entry.growthLevel << " " << entry.level << " " << entry.index;
}

// The player's own tile is still (5, 6) when the save runs, so 9 and 10 must come from the target
// of the running jump. Saving the tile instead would put the character back where it took off.
TEST_F(PlayerSaveWriteTest, AJumpInFlightIsSavedWhereItLands)
{
    player->tileX = 5;
    player->tileY = 6;
    auto jump = std::make_shared<TestSupport::TestActionState>(player.get(), NPCActionKind::Jump);
    jump->target = TileCoord{9, 10};
    player->actionController->installAction(jump, false);
    ASSERT_TRUE(player->save(0));
    EXPECT_TRUE(hasLine("mapx=9"));
    EXPECT_TRUE(hasLine("mapy=10"));
}

// An index of -1 selects player.ini, without a number, for both save and load. Money is set to 0
// in between so that the 55 has to come from the file.
TEST_F(PlayerSaveWriteTest, NegativeIndexUsesPlayerIni)
{
    player->Money = 55;
    ASSERT_TRUE(player->save(-1));
    EXPECT_TRUE(saveExists("game/player.ini"));
    EXPECT_TRUE(hasLine("money=55", -1));
    player->Money = 0;
    ASSERT_TRUE(player->loadSave(-1));
    EXPECT_EQ(player->Money, 55);
}

TEST_F(PlayerSaveWriteTest, AFailedWriteKeepsTheOldFileAndSkipsThePoints)
{
    writePlayerSave("[Init]\r\nMoney=1\r\n");
    writeSave("game/point.ini", "[Player0]\r\nTotalPoint=1\r\n");
    player->attributePoints.totalPoint = 8;
    // A hook that returns false makes the replacement fail. The save must then report false, leave
    // the old character file byte for byte and stop before point.ini, or the stored points would
    // belong to a character state that was never stored.
    setAtomicReplaceHookForTesting([] { return false; });
    EXPECT_FALSE(player->save(0));
    // TearDown clears the hook too, which covers a test that ends early.
    setAtomicReplaceHookForTesting({});
    EXPECT_EQ(savedText(), "[Init]\r\nMoney=1\r\n");
    EXPECT_EQ(readSave("game/point.ini"), "[Player0]\r\nTotalPoint=1\r\n");
}

// Empty points with the rules off give no file, empty points with the rules on give a section, and
// a lifePoint of 3 is written even with the rules off again.
TEST_F(PlayerSaveWriteTest, PointsAreWrittenOnlyWhenTheyHoldSomethingOrTheRulesAreOn)
{
    ASSERT_TRUE(player->save(0));
    EXPECT_FALSE(saveExists("game/point.ini"));
    global().attributePointRules.enabled = true;
    ASSERT_TRUE(player->save(0));
    EXPECT_NE(readSave("game/point.ini").find("[player0]\r\n"), std::string::npos);
    global().attributePointRules.enabled = false;
    player->attributePoints.lifePoint = 3;
    ASSERT_TRUE(player->save(2));
    // A separate object, so that the 3 still held by the player cannot satisfy the check.
    AttributePoints loaded;
    loadAttributePoints(loaded, 2, false);
    EXPECT_EQ(loaded.lifePoint, 3);
}

// An unusable point file would refuse every later save: it is kept aside
// and replaced by one that holds this character.
TEST_F(PlayerSaveWriteTest, AnUnusablePointFileIsKeptAsideAndReplaced)
{
    // A readable section of another character opens each bad text. Its absence from the new file
    // shows that nothing is carried over from a file that fails as a whole.
    const std::string head = "[Player1]\r\nTotalPoint=5\r\n";
    // One text is over the size limit, one holds a zero byte and one has a line without an equals
    // sign. The zero is built with a count because a literal converted to a string would end at
    // it.
    const std::string unusable[] = {
        head + std::string(kPointFileLimit, ';'),
        head + std::string(1, '\0') + "x",
        head + "no pair\r\n",
    };
    global().attributePointRules.enabled = true;
    player->attributePoints.totalPoint = 9;
    for (const std::string& bytes : unusable) {
        // The copies are numbered, so one left from the round before would take the first number
        // and break the check for -1. In the first round there is nothing to remove, which remove
        // reports by returning false and not by throwing.
        std::filesystem::remove(savePath("game/point.ini.unreadable-1"));
        std::filesystem::remove(savePath("game/point.ini.unreadable-2"));
        writeSave("game/point.ini", bytes);
        std::string log;
        bool saved = false;
        log = capturedLog([&] { saved = player->save(0); });
        ASSERT_TRUE(saved);
        EXPECT_EQ(readSave("game/point.ini.unreadable-1"), bytes);
        EXPECT_NE(log.find("point.ini.unreadable-1"), std::string::npos) << log;
        const std::string fresh = readSave("game/point.ini");
        EXPECT_NE(fresh.find("[player0]\r\n"), std::string::npos) << fresh;
        EXPECT_EQ(fresh.find("[player1]"), std::string::npos) << fresh;
        AttributePoints loaded;
        loadAttributePoints(loaded, 0, false);
        EXPECT_EQ(loaded.totalPoint, 9);

        // The same bad bytes again while -1 is taken: the copy must go to -2 instead of replacing
        // the first one.
        writeSave("game/point.ini", bytes);
        ASSERT_TRUE(player->save(0));
        EXPECT_EQ(readSave("game/point.ini.unreadable-2"), bytes);
    }
}

}  // namespace
}  // namespace PlayerSaveTest
