// The scripts' change of Kind and Relation: a departing partner's record is
// written first (and a failed write keeps the partner), a running change of
// side ends, and the character either refreshes its record as a newly
// active partner or only syncs it.
#include "PartnerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives setKindAndRelation on one partner, Scout, and checks what it leaves on the character, in
// the roster double, in the message box and in the log. Scout has index 3 in the table, so a test
// that wants a record writes player3.ini to the save folder before the call. The roster double
// notes writes and restores without touching that file, so Scout's values afterwards show whether
// the record was applied. Tests with several scenarios call SetUp again for a fresh world, roster
// and Scout.
constexpr const char* kSaveFailedText = "伙伴资料保存失败，无法离队或改变阵营：Scout";

class PartnerKindTest : public PartnerTest::PartnerWorldTest {
protected:
    // Level 5 and Attack 10 are the baseline: records in these tests use other numbers, such as
    // Level 7 or Attack 77, so a changed value can only come from the record.
    void SetUp() override
    {
        PartnerWorldTest::SetUp();
        writeIndexTable("3=Scout\r\n");
        scout = addCharacter("Scout");
        scout->Level = 5;
        scout->LevelIni = "own.ini";
        scout->Attack = 10;
    }

    std::shared_ptr<NPC> scout;
};

TEST_F(PartnerKindTest, ALeavingAlliedPartnerWritesItsRecordFirst)
{
    writeSavedRecord(3, recordText("Scout", 5));
    scout->Relation = NPCRelation::Enemy;  // shown while a change of side runs
    scout->relationToRestore = NPCRelation::Friend;
    scout->relationChangeRemaining = 4000;
    // The last argument says whether a relation is given. With false the 0 is ignored, and Scout
    // keeps the relation that was waiting in relationToRestore.
    EXPECT_TRUE(scout->setKindAndRelation(NPCKind::Fighter, 0, false));
    // The double copies Relation at the moment of the write, so Friend here proves that the
    // temporary Enemy was undone before the record was written, not after.
    EXPECT_EQ(roster->writes, (std::vector<PartnerTest::RecordingRoster::Write>{{"Scout", NPCRelation::Friend}}))
        << "written as the allied partner it still is";
    EXPECT_EQ(scout->Kind, NPCKind::Fighter);
    EXPECT_EQ(scout->Relation, NPCRelation::Friend) << "the own relation, not the temporary one";
    EXPECT_TRUE(scout->partnerRecordName.empty()) << "the partner cache was reset";
    EXPECT_TRUE(menus->messages.empty());
}

TEST_F(PartnerKindTest, AFailedWriteKeepsThePartnerAndTellsPlayerAndScript)
{
    roster->writeSucceeds = false;
    // The record is two levels ahead of Scout, so a sync that ran despite the failed write would
    // show as Level 7.
    writeSavedRecord(3, recordText("Scout", 7));
    ScriptRunResult run;
    const std::string log = capturedLog([&] {
        run = runInScript([&] { EXPECT_FALSE(scout->setKindAndRelation(NPCKind::Fighter, NPCRelation::Enemy, true)); });
    });
    EXPECT_NE(log.find("NPC: cannot save departing partner Scout\n"), std::string::npos) << log;
    EXPECT_EQ(menus->messages, (std::vector<std::string>{kSaveFailedText}));
    // Status 2 is Lua's code for a runtime error, so the failure stops the calling script instead
    // of letting it carry on as if the partner had left.
    EXPECT_EQ(run.status, 2) << "the script ends with the text";
    EXPECT_EQ(run.message, kSaveFailedText);
    EXPECT_NE(log.find(std::string("Lua runtime error: ") + kSaveFailedText + "\n"), std::string::npos) << log;
    EXPECT_EQ(scout->Kind, NPCKind::Partner);
    EXPECT_EQ(scout->Relation, NPCRelation::Friend);
    EXPECT_EQ(scout->Level, 5) << "no sync either";

    // Without a script host the player is still told.
    game().setScript(nullptr);
    menus->messages.clear();
    // The kind stays Partner here; giving up the Friend relation alone already counts as leaving
    // and needs the write. The call is made directly because runInScript needs the script host.
    EXPECT_FALSE(scout->setKindAndRelation(NPCKind::Partner, NPCRelation::Neutral, true));
    EXPECT_EQ(menus->messages.size(), 1u);
}

TEST_F(PartnerKindTest, StayingAnAlliedPartnerWritesNothingAndOnlySyncs)
{
    // Level 7 against Scout's 5 matters: a sync takes values only from a record that is ahead.
    // With equal levels, as in the table test below, Attack stays 10.
    writeSavedRecord(3, recordText("Scout", 7, 500, "Attack=77\r\n"));
    scout->outOfCombatTime = 300;
    EXPECT_TRUE(scout->setKindAndRelation(NPCKind::Partner, NPCRelation::Friend, true));
    EXPECT_TRUE(roster->writes.empty());
    EXPECT_TRUE(roster->restores.empty()) << "a sync, not a refresh";
    EXPECT_EQ(scout->Level, 7);
    EXPECT_EQ(scout->Attack, 77);
}

// Three scenarios for a neutral partner: neither condition, CanEquip alone, and a record alone.
// The last also shows that moving from Neutral to Friend is a change that gets written, although
// the character stays a partner.
TEST_F(PartnerKindTest, ANeutralPartnerIsWrittenOnlyWithEquipmentOrARecord)
{
    scout->Relation = NPCRelation::Neutral;
    EXPECT_TRUE(scout->setKindAndRelation(NPCKind::Fighter, NPCRelation::Neutral, true));
    EXPECT_TRUE(roster->writes.empty()) << "no record, CanEquip 0";

    SetUp();
    scout->Relation = NPCRelation::Neutral;
    scout->CanEquip = 1;
    EXPECT_TRUE(scout->setKindAndRelation(NPCKind::Fighter, NPCRelation::Neutral, true));
    EXPECT_EQ(roster->writes.size(), 1u);

    SetUp();
    writeSavedRecord(3, recordText("Scout", 2));
    scout->Relation = NPCRelation::Neutral;
    EXPECT_TRUE(scout->setKindAndRelation(NPCKind::Partner, NPCRelation::Friend, true));
    EXPECT_EQ(roster->writes.size(), 1u);
}

TEST_F(PartnerKindTest, ARunningChangeOfSideEnds)
{
    auto foe = addCharacter("Foe", NPCKind::Fighter, NPCRelation::Enemy, {9, 9});
    scout->Relation = NPCRelation::Enemy;
    scout->relationToRestore = NPCRelation::Friend;
    scout->relationChangeRemaining = 4000;
    scout->setAttackTarget(foe);

    // The kind unchanged and no relation given: nothing happens.
    EXPECT_TRUE(scout->setKindAndRelation(NPCKind::Partner, NPCRelation::Neutral, false));
    // The call returns true but leaves the timer and the temporary relation alone, so a script
    // that repeats the current kind does not cut a change of side short.
    EXPECT_EQ(scout->relationChangeRemaining, 4000u);
    EXPECT_EQ(scout->Relation, NPCRelation::Enemy);

    // Set only now, so that finding it cleared below is the work of the second call.
    scout->hasLastUsedAttackOption = true;
    EXPECT_TRUE(scout->setKindAndRelation(NPCKind::Partner, NPCRelation::Neutral, true));
    EXPECT_EQ(scout->Relation, NPCRelation::Neutral);
    EXPECT_EQ(scout->relationChangeRemaining, 0u);
    // The relation to restore must follow the new one; otherwise a later restore could bring back
    // Friend over the Neutral just given.
    EXPECT_EQ(scout->relationToRestore, NPCRelation::Neutral);
    EXPECT_FALSE(scout->hasAttackTarget());
    EXPECT_FALSE(scout->hasLastUsedAttackOption) << "the magic list was rebuilt";
}

TEST_F(PartnerKindTest, NewlyActivePartnersRefreshAndTheOthersSync)
{
    // The record is as far as the partner: only a refresh, which takes it
    // with its equipment, applies it.
    struct Case {
        std::int32_t fromKind;
        std::int32_t fromRelation;
        std::int32_t toKind;
        std::int32_t toRelation;
        bool refresh;
        // Whether outOfCombatTime survives the call. Only the row that stays an allied partner
        // keeps its 300; the other rows start again from 0, even where kind and relation are
        // unchanged.
        bool recoveryKept;
    };
    // A refresh needs a result of Partner with Friend or Neutral, and a start that was not already
    // so. Neutral to Friend refreshes as well, while Friend to Neutral does not.
    const Case cases[] = {
        {NPCKind::Plain, NPCRelation::Friend, NPCKind::Partner, NPCRelation::Friend, true, false},
        {NPCKind::Fighter, NPCRelation::Enemy, NPCKind::Partner, NPCRelation::Neutral, true, false},
        {NPCKind::Partner, NPCRelation::Enemy, NPCKind::Partner, NPCRelation::Friend, true, false},
        {NPCKind::Partner, NPCRelation::Neutral, NPCKind::Partner, NPCRelation::Friend, true, false},
        {NPCKind::Partner, NPCRelation::NonFighter, NPCKind::Partner, NPCRelation::Neutral, true, false},
        {NPCKind::Partner, NPCRelation::Friend, NPCKind::Partner, NPCRelation::Friend, false, true},
        {NPCKind::Partner, NPCRelation::Friend, NPCKind::Partner, NPCRelation::Neutral, false, false},
        {NPCKind::Partner, NPCRelation::Neutral, NPCKind::Partner, NPCRelation::Neutral, false, false},
        {NPCKind::Partner, NPCRelation::Enemy, NPCKind::Partner, NPCRelation::Enemy, false, false},
        {NPCKind::Plain, NPCRelation::Friend, NPCKind::Fighter, NPCRelation::Friend, false, false},
    };
    for (const Case& c : cases) {
        // A new roster for each row keeps the restore count to that row alone.
        SetUp();
        writeSavedRecord(3, recordText("Scout", 5, 500, "Attack=77\r\n"));
        // Assigned directly rather than through setKindAndRelation, so that reaching the starting
        // state triggers no write, sync or refresh of its own.
        scout->Kind = c.fromKind;
        scout->Relation = c.fromRelation;
        scout->outOfCombatTime = 300;
        const std::string label = std::to_string(c.fromKind) + "," + std::to_string(c.fromRelation) + " -> " +
                                  std::to_string(c.toKind) + "," + std::to_string(c.toRelation);
        EXPECT_TRUE(scout->setKindAndRelation(c.toKind, c.toRelation, true)) << label;
        EXPECT_EQ(roster->restores.size(), c.refresh ? 1u : 0u) << label;
        // Record and character are both at Level 5, so a sync leaves Attack at 10 and 77 appears
        // only after a refresh.
        EXPECT_EQ(scout->Attack, c.refresh ? 77 : 10) << label;
        EXPECT_EQ(scout->outOfCombatTime, c.recoveryKept ? 300u : 0u) << label;
    }
}

}  // namespace
