// The level-up's effect and message: a random pick from the list for the
// player's sex, the two refusals, the launch on the player and the message
// expanded in one pass.
#include "LevelsFixture.h"

#include "ScriptedRandom.h"

#include "effects/EffectManager.h"

namespace PlayerLevelsTest {
namespace {

// Lets levelUpEffect run for real and watches the log, the effect manager and the message boxes.
// The effect's magic is chosen from the list for the player's sex, then looked up, then checked
// for its MoveKind; a failure in the last two steps logs a line naming the file. The message does
// not depend on an effect being launched. SetUp fills both lists but clears the message, so a test
// that wants one has to set it.
class PlayerLevelUpEffectTest : public LevelsFixture {
protected:
    void SetUp() override
    {
        LevelsFixture::SetUp();
        startWorld();
        // Without this LevelPlayer would merely count the call and the real effect would not run.
        player->playEffect = true;
        player->Name = "Hero";
        player->Level = 5;
        GameProfile& profile = player->profile;
        profile.levelUpEffectsResolved = true;
        profile.resolvedMaleLevelUpEffects = {"a.ini", "b.ini", "c.ini"};
        profile.resolvedFemaleLevelUpEffects = {"f.ini"};
        // A new profile comes with a message of its own, which would otherwise open a box in the
        // tests about effects.
        profile.levelUpMessage.clear();
    }

    // MoveKind is the value under test: 13 is launched on the player, 1 is refused.
    void writeEffectMagic(std::string_view name, std::int32_t moveKind) const
    {
        MagicTest::MagicIniText magic;
        magic.init("Name", "Glow").init("MoveKind", std::to_string(moveKind)).init("LifeFrame", "10");
        writeMagic(name, magic);
    }
};

TEST_F(PlayerLevelUpEffectTest, ARandomPickFromTheListOfThePlayersSex)
{
    // The scripted draw of 1 picks index 1 of the three names, b.ini. No magic file is written in
    // this test, so the "not found" line in the log reveals which name was chosen.
    EngineTest::ScriptedRandom random({1});
    player->Sex = 0;
    std::string log = capturedLog([&] { player->levelUpEffect(); });
    EXPECT_NE(log.find("Player: level-up effect magic not found: b.ini\n"), std::string::npos) << log;
    EXPECT_EQ(random.draws(), 1u);

    player->Sex = 2;  // a list of one needs no draw
    log = capturedLog([&] { player->levelUpEffect(); });
    EXPECT_NE(log.find("Player: level-up effect magic not found: f.ini\n"), std::string::npos) << log;
    EXPECT_EQ(random.draws(), 1u);
}

TEST_F(PlayerLevelUpEffectTest, AMagicThatDoesNotActOnTheUserIsRefused)
{
    writeEffectMagic("f.ini", 1);
    player->Sex = 2;
    // Taken just before the call, so the check is about the change and does not assume that the
    // world starts without effects.
    const std::size_t before = world->manager->effectManager()->effects().size();
    const std::string log = capturedLog([&] { player->levelUpEffect(); });
    EXPECT_NE(log.find("Player: level-up effect magic must use MoveKind=13: f.ini\n"), std::string::npos) << log;
    EXPECT_EQ(world->manager->effectManager()->effects().size(), before);
}

TEST_F(PlayerLevelUpEffectTest, AnEffectOnTheUserReachesTheEffectManager)
{
    writeEffectMagic("f.ini", 13);
    player->Sex = 2;
    // The count must rise by exactly one: a single launch for one level-up.
    const std::size_t before = world->manager->effectManager()->effects().size();
    player->levelUpEffect();
    EXPECT_EQ(world->manager->effectManager()->effects().size(), before + 1);
}

TEST_F(PlayerLevelUpEffectTest, TheMessageIsExpandedInOnePass)
{
    // With no effect to pick for this sex, the message is still shown.
    player->profile.resolvedFemaleLevelUpEffects.clear();
    player->Sex = 2;
    // The name itself contains a placeholder, which must come out as typed. Replacing {name} first
    // and {level} in a second pass would give "A5 reached 5A5".
    player->Name = "A{level}";
    player->profile.levelUpMessage = "{name} reached {level}{name}";
    player->levelUpEffect();
    EXPECT_EQ(menus->messages, (std::vector<std::string>{"A{level} reached 5A{level}"}));

    menus->messages.clear();
    // An empty message opens no box at all, instead of an empty one.
    player->profile.levelUpMessage.clear();
    player->levelUpEffect();
    EXPECT_TRUE(menus->messages.empty());

    // Takes the text from a freshly made profile, which checks the built-in message with the
    // player's name filled in.
    player->profile.levelUpMessage = GameProfile{}.levelUpMessage;
    player->Name = "Hero";
    player->levelUpEffect();
    EXPECT_EQ(menus->messages, (std::vector<std::string>{"Hero的等级得到提升！"}));
}

}  // namespace
}  // namespace PlayerLevelsTest
