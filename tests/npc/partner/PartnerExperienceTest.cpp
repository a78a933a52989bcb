// Experience of partners: the shared experience and its refusals, levelling
// by the table under both threshold rules, the reward for a poison kill and
// a killing partner's own share; and the partner predicates as one table.
#include "PartnerFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "platform/config/Config.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// A partner that records the experience share it is given.
class SharingPartner : public NPC {
public:
    // Only records the amount and does not level up, so the tests can count the shares apart from
    // the levelling rules.
    void gainSharedExperience(std::int32_t amount) override { shares.push_back(amount); }
    std::vector<std::int32_t> shares;
};

// ThewMax is always ten times the attack, so an entry with attack 5 has 50. Life stays 0 unless
// given and matters where lifeMax is 0.
LevelEntry levelEntryOf(std::int32_t levelUpExp, std::int32_t attack, std::int32_t lifeMax, std::int32_t life = 0)
{
    LevelEntry e;
    e.levelUpExp = levelUpExp;
    e.attack = attack;
    e.lifeMax = lifeMax;
    e.life = life;
    e.thewMax = 10 * attack;
    return e;
}

class PartnerExperienceTest : public PartnerTest::PartnerWorldTest {
protected:
    // Several tests call this again inside their loops to start each case with a fresh world and a
    // new scout. Pointers taken from an earlier round then refer to characters of the old world.
    void SetUp() override
    {
        PartnerWorldTest::SetUp();
        scout = addCharacter("Scout");
        // Entry 0 describes level 1. The second entry is weaker in attack and has Life instead of
        // LifeMax, and the last has threshold 0, where levelling ends.
        scout->levelTable = {levelEntryOf(100, 10, 100), levelEntryOf(200, 5, 0, 150), levelEntryOf(300, 20, 300),
                             levelEntryOf(0, 30, 400)};
        scout->Level = 1;
        scout->LevelUpExp = 100;
        scout->Attack = 10;
        scout->LifeMax = 100;
        // Life below its maximum and a combat time above zero make the refill and the reset on
        // levelling visible.
        scout->Life = 20;
        scout->ThewMax = 100;
        scout->outOfCombatTime = 50;
    }

    std::shared_ptr<NPC> scout;
};

TEST_F(PartnerExperienceTest, SeveralLevelsInOneGainWithoutNegativeSteps)
{
    // The thresholds 100, 200 and 300 are compared with the total experience, which is not reduced
    // by a level: 1000 passes all three and remains 1000.
    scout->addExperienceAndLevel(1000);
    EXPECT_EQ(scout->Level, 4) << "stops at the table's last level";
    EXPECT_EQ(scout->Exp, 1000);
    EXPECT_EQ(scout->LevelUpExp, 0);
    // Each level adds the difference between neighbouring entries, but never less than 0: 10 to 5
    // adds 0, 5 to 20 adds 15, and 20 to 30 adds 10.
    EXPECT_EQ(scout->Attack, 10 + 0 + 15 + 10) << "a lower next level takes nothing away";
    EXPECT_EQ(scout->LifeMax, 100 + 50 + 150 + 100) << "an entry without LifeMax counts its Life";
    EXPECT_EQ(scout->ThewMax, 100 + 0 + 150 + 100);
    EXPECT_EQ(scout->Life, scout->lifeMax());
    EXPECT_EQ(scout->Thew, scout->thewMax());
    EXPECT_EQ(scout->outOfCombatTime, 0u);
}

TEST_F(PartnerExperienceTest, ThresholdRules)
{
    for (const bool exclusive : {true, false}) {
        SetUp();
        game().global()->levelUpThresholdExclusive = exclusive ? 1 : 0;
        // Exactly on the threshold of 100 the exclusive rule still waits and the inclusive one
        // levels. One more point brings 101, enough for both but short of the 200 for level 3.
        scout->addExperienceAndLevel(100);
        EXPECT_EQ(scout->Level, exclusive ? 1 : 2) << exclusive;
        scout->addExperienceAndLevel(1);
        EXPECT_EQ(scout->Level, 2) << exclusive;
    }
}

TEST_F(PartnerExperienceTest, SumsSaturateAndALevelWithoutLifeStops)
{
    scout->Attack = INT_MAX - 2;
    scout->Exp = INT_MAX - 5;
    // The entry's usual attack of 5 would add nothing. With 50 the level adds 40 to a value just 2
    // below the limit, so the sum has to saturate.
    scout->levelTable[1].attack = 50;
    // With neither LifeMax nor Life, level 3 cannot be entered, however much experience there is.
    scout->levelTable[2] = levelEntryOf(300, 20, 0, 0);
    scout->addExperienceAndLevel(INT_MAX);
    EXPECT_EQ(scout->Exp, INT_MAX);
    EXPECT_EQ(scout->Attack, INT_MAX);
    EXPECT_EQ(scout->Level, 2) << "level 3 gives no life";

    SetUp();
    scout->levelTable[0] = levelEntryOf(100, 10, 0, 0);
    scout->addExperienceAndLevel(500);
    EXPECT_EQ(scout->Level, 1) << "nor does the current one";
    // The experience is kept although the level is refused, and Life is not refilled.
    EXPECT_EQ(scout->Exp, 500);
    EXPECT_EQ(scout->Life, 20);
}

TEST_F(PartnerExperienceTest, SharedExperienceRefusals)
{
    struct Case {
        const char* label;
        std::function<void(NPC&)> change;
        std::int32_t amount;
        bool added;
    };
    // An amount of 150 passes the threshold of 100 but not the next of 200, so an accepted share
    // means exactly one level. The row at the last level keeps LevelUpExp at 100, so it is refused
    // for its level and not for a missing threshold.
    const Case cases[] = {
        {"allied partner", [](NPC&) {}, 150, true},
        {"at the last level", [](NPC& n) { n.Level = 4; }, 150, false},
        {"no threshold", [](NPC& n) { n.LevelUpExp = 0; }, 150, false},
        {"level 0", [](NPC& n) { n.Level = 0; }, 150, false},
        {"nothing to share", [](NPC&) {}, 0, false},
        {"negative", [](NPC&) {}, -5, false},
        {"not a partner", [](NPC& n) { n.Kind = NPCKind::Fighter; }, 150, false},
        {"dying", [](NPC& n) { n.actionKind = NPCActionKind::Death; }, 150, false},
        {"neutral without record", [](NPC& n) { n.Relation = NPCRelation::Neutral; }, 150, false},
    };
    for (const Case& c : cases) {
        SetUp();
        c.change(*scout);
        // Read after the change, since some rows set the level themselves.
        const std::int32_t level = scout->Level;
        scout->gainSharedExperience(c.amount);
        EXPECT_EQ(scout->Exp, c.added ? c.amount : 0) << c.label;
        EXPECT_EQ(scout->Level, c.added ? level + 1 : level) << c.label;
    }
    // A neutral partner shares when it has a record.
    SetUp();
    // The index table leads from the name to number 3, under which the record is saved; the record
    // is found only through both.
    writeIndexTable("3=Scout\r\n");
    writeSavedRecord(3, recordText("Scout", 1));
    scout->Relation = NPCRelation::Neutral;
    // Below the threshold of 100, so the experience rises without a level.
    scout->gainSharedExperience(50);
    EXPECT_EQ(scout->Exp, 50);
}

TEST_F(PartnerExperienceTest, PoisonKillRewardGoesToThePoisoner)
{
    Config::settings().experienceMultiplier = 1;
    struct Case {
        const char* label;
        bool livePoisoner;
        std::string poisonerName;
        bool playerPaid;
        bool partnerShare;
    };
    // A living poisoner decides by itself; otherwise the recorded name does, compared without
    // regard to case or surrounding spaces. A partner's kill pays the player as well, while the
    // player's own kill gives the partner nothing.
    const Case cases[] = {
        {"live partner", true, "", true, true},
        {"player in capitals", false, " PLAYER ", true, false},
        {"player's name", false, "hero", true, false},
        {"player's element name", false, "Player", true, false},
        {"partner by name", false, "  lark", true, true},
        {"partner by element name", false, "NPC-LARK", true, true},
        {"stranger", false, "Stranger", false, false},
        {"nobody", false, "", false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        // Differs from the element name, so the rows "hero" and "Player" test two separate
        // matches.
        player->Name = "Hero";
        auto partner = addCharacter<SharingPartner>("Lark");
        partner->CanLevelUp = 1;
        auto victim = addCharacter("Victim", NPCKind::Fighter, NPCRelation::Enemy, {8, 8});
        victim->Exp = 40;
        auto gone = addCharacter("Gone", NPCKind::Fighter, NPCRelation::Friend, {9, 9});
        // The name is empty in the row with the live partner, so only this reference can identify
        // the poisoner there. The other rows get a character that is about to disappear.
        victim->poisoner = c.livePoisoner ? std::static_pointer_cast<NPC>(partner) : gone;
        victim->PoisonByCharacterName = c.poisonerName;
        world->npcs->remove(gone);
        // With the world's and the test's references dropped, the victim's poisoner has expired
        // and the name has to decide.
        gone.reset();
        victim->grantPoisonKillExperience();
        // Only the number of payments is checked here, not their amounts.
        EXPECT_EQ(player->experience.size(), c.playerPaid ? 1u : 0u) << c.label;
        EXPECT_EQ(partner->shares.size(), c.partnerShare ? 1u : 0u) << c.label;
    }
}

TEST_F(PartnerExperienceTest, AKillingPartnerSharesOnlyWithoutARecord)
{
    for (const bool hasRecord : {false, true}) {
        SetUp();
        // Written in both rounds, so the saved record is the only difference between them.
        writeIndexTable("3=Scout\r\n");
        if (hasRecord)
            writeSavedRecord(3, recordText("Scout", 1));
        // Bears the name from the index table, which ties this partner to record 3.
        auto partner = addCharacter<SharingPartner>("Scout");
        partner->CanLevelUp = 1;
        auto enemy = addCharacter("Enemy", NPCKind::Fighter, NPCRelation::Enemy, {8, 8});
        enemy->Exp = 40;
        enemy->grantDefeatExperience(nullptr, partner);
        // The player is paid in either case; the record only withholds the partner's own share.
        EXPECT_EQ(player->experience.size(), 1u) << hasRecord;
        EXPECT_EQ(partner->shares.size(), hasRecord ? 0u : 1u) << hasRecord;
    }
}

TEST_F(PartnerExperienceTest, PartnerPredicates)
{
    // In these rows a partner is equippable exactly when it is a system partner and can equip. A
    // neutral one passes without being allied, while with the feature off an allied one with
    // CanEquip can equip but is not equippable.
    struct Case {
        const char* label;
        std::function<void(NPC&)> change;
        bool systemPartner;
        bool allied;
        bool canEquip;
        bool equippable;
    };
    // Looks the game up when called, so it changes the world that SetUp has just built for the
    // row.
    const auto feature = [this](bool on) { game().global()->restorePartnerAttributes = on; };
    const Case cases[] = {
        {"allied, no equipment, no record", [](NPC&) {}, true, true, false, false},
        {"allied, CanEquip", [](NPC& n) { n.CanEquip = 1; }, true, true, true, true},
        {"allied, record", [this](NPC&) { writeSavedRecord(3, recordText("Scout", 1)); }, true, true, true, true},
        {"neutral, CanEquip", [](NPC& n) { n.Relation = NPCRelation::Neutral; n.CanEquip = 1; }, true, false, true,
         true},
        {"enemy, CanEquip", [](NPC& n) { n.Relation = NPCRelation::Enemy; n.CanEquip = 1; }, false, false, false,
         false},
        {"feature off, CanEquip", [&](NPC& n) { feature(false); n.CanEquip = 1; }, false, true, true, false},
        {"feature off, record", [&](NPC&) { feature(false); writeSavedRecord(3, recordText("Scout", 1)); }, false,
         true, false, false},
        {"equipment not valid", [](NPC& n) { n.partnerEquipmentValid = false; n.CanEquip = 1; }, true, true, false,
         false},
        {"carried off", [](NPC& n) { n.specialStateRemaining = 5; n.CanEquip = 1; }, false, false, false, false},
        {"fighter", [](NPC& n) { n.Kind = NPCKind::Fighter; n.CanEquip = 1; }, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Also brings the feature back after the rows that switch it off; the rows that follow
        // them expect it on.
        SetUp();
        // Must precede the change, which in some rows saves record 3 and relies on this entry to
        // connect it with the scout.
        writeIndexTable("3=Scout\r\n");
        c.change(*scout);
        EXPECT_EQ(scout->isPartnerSystemPartner(), c.systemPartner) << c.label;
        EXPECT_EQ(scout->isAlliedActivePartner(), c.allied) << c.label;
        EXPECT_EQ(scout->canEquipAsPartner(), c.canEquip) << c.label;
        EXPECT_EQ(scout->isEquippablePartner(), c.equippable) << c.label;
        // The static form takes a pointer that may be null and must otherwise agree with the
        // member.
        EXPECT_EQ(NPC::isActivePartnerElement(scout.get()), scout->isActivePartner()) << c.label;
    }
    EXPECT_FALSE(NPC::isActivePartnerElement(nullptr));
}

}  // namespace
