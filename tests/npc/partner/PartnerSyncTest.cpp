// A partner taking its character record's values: every path of the sync
// by the record's level, the refresh flag, the own level table and the
// equipment restore; the conditions that refuse a sync; invalid records;
// the refresh on entering the world and the refill of the pools.
#include "PartnerFixture.h"

#include "../levels/LevelFileWriter.h"

#include "actors/actions/NPCActionKind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

// Levels 1..count with LevelUpExp n x 1000 and Attack n.
std::string thresholdLevels(std::int32_t count)
{
    // LevelFiles::Level takes the level number first and then its key and value pairs as text. For
    // n = 5 the entry reads LevelUpExp 5000, Attack 5 and LifeMax 500, so a threshold found on a
    // character names the level it was read for.
    std::vector<LevelFiles::Level> levels;
    for (std::int32_t n = 1; n <= count; ++n)
        levels.push_back({n,
                          {{"LevelUpExp", std::to_string(n * 1000)},
                           {"Attack", std::to_string(n)},
                           {"LifeMax", std::to_string(n * 100)}}});
    return LevelFiles::levelFileText({{"Levels", std::to_string(count)}}, levels);
}

// The three level files hold 10, 8 and 4 levels, so levelTable.size() alone tells which file was
// loaded. Keep the counts different when changing them.
class PartnerSyncTest : public PartnerTest::PartnerWorldTest {
protected:
    // Tests also call this themselves between the cases of a loop. Each call has to leave a new
    // scout and fresh files, or a change made by one case would leak into the next.
    void SetUp() override
    {
        PartnerWorldTest::SetUp();
        // Index 3 ties the name to the record player3.ini. writeRecord writes under the same
        // number, so both must be changed together.
        writeIndexTable("3=Scout\r\n");
        writeLevelFile("rec.ini", thresholdLevels(10));
        writeLevelFile("own.ini", LevelFiles::plainLevels(8));
        writeLevelFile("level-npc.ini", LevelFiles::plainLevels(4));
        scout = addCharacter("Scout");
        // Level 5 lies between the record levels used below: 7 is newer, 5 is equal and 3 is
        // older.
        scout->Level = 5;
        scout->Attack = 10;
        scout->LifeMax = 1000;
        // Life starts well below LifeMax, so a refill shows up as a jump from 100 to 1000.
        scout->Life = 100;
        scout->ThewMax = 60;
        scout->ManaMax = 70;
        // Zero matches neither the record's LevelUpExp of 456 nor the rec.ini threshold of 5000,
        // so the value found later tells where it came from.
        scout->LevelUpExp = 0;
        scout->outOfCombatTime = 900;
    }

    // The record at `level` with attributes that differ from the partner's.
    void writeRecord(std::int32_t level, const std::string& levelIni = "LevelIni=rec.ini\r\n")
    {
        // The LifeMax of 800 is lower than the scout's 1000, and ThewMax is negative, to exercise
        // the two values that are not copied as they stand. LevelUpExp=456 matches no threshold in
        // rec.ini, where they are multiples of 1000.
        writeSavedRecord(3, recordText("Scout", level, 800,
                                       "Attack=77\r\nThewMax=-3\r\nManaMax=50\r\nExp=123\r\nLevelUpExp=456\r\n" +
                                           levelIni));
    }

    // Replaced by every SetUp call, so a pointer or reference to an earlier scout must not be
    // carried over from one case to the next.
    std::shared_ptr<NPC> scout;
};

// A record is applied when it is newer, or when it is equal and a refresh is asked for. A refresh
// also asks for the equipment restore, and a failed restore cancels the whole sync. An unapplied
// record can still lend its level file to a scout without one.
TEST_F(PartnerSyncTest, PathsByRecordLevelRefreshLevelTableAndEquipment)
{
    struct Case {
        const char* label;
        std::int32_t recordLevel;
        bool refresh;
        bool ownLevelIni;
        bool restoreSucceeds;
        bool applied;
        // Character indexes passed to the roster's restore, in order. It holds 3 in the rows with
        // a refresh and stays empty in the others.
        std::vector<std::int32_t> restores;
        bool equipmentValid;
        // Read for unapplied rows alone. Applied rows check the level file and threshold against
        // the record directly.
        bool tableFromRecord;  // LevelIni and the threshold taken from the record only
    };
    // Level 7 is applied even without a refresh, level 5 needs one, and level 3 is refused with or
    // without it. The three rows with a failing restore also expect the equipment to be marked
    // invalid.
    const Case cases[] = {
        {"newer", 7, false, true, true, true, {}, true, false},
        {"newer, refresh", 7, true, true, true, true, {3}, true, false},
        {"newer, refresh, restore fails", 7, true, true, false, false, {3}, false, false},
        {"equal, refresh", 5, true, false, true, true, {3}, true, false},
        {"equal, refresh, restore fails", 5, true, true, false, false, {3}, false, false},
        {"equal, no own table", 5, false, false, true, false, {}, true, true},
        {"equal, own table", 5, false, true, true, false, {}, true, false},
        {"older, no own table", 3, false, false, true, false, {}, true, true},
        {"older, no own table, refresh", 3, true, false, true, false, {3}, true, true},
        {"older, own table, refresh, restore fails", 3, true, true, false, false, {3}, false, false},
        {"older, own table", 3, false, true, true, false, {}, true, false},
    };
    for (const Case& c : cases) {
        // Rebuilds scout and roster, so the restores compared below belong to this row.
        SetUp();
        writeRecord(c.recordLevel);
        scout->LevelIni = c.ownLevelIni ? "own.ini" : "";
        roster->restoreSucceeds = c.restoreSucceeds;
        // The result says whether the attributes were applied, not whether anything changed:
        // "equal, no own table" returns false and still takes rec.ini and its threshold.
        EXPECT_EQ(scout->syncPartnerRecord(c.refresh), c.applied) << c.label;
        EXPECT_EQ(roster->restores, c.restores) << c.label;
        EXPECT_EQ(scout->partnerEquipmentValid, c.equipmentValid) << c.label;
        if (c.applied) {
            EXPECT_EQ(scout->Level, c.recordLevel) << c.label;
            EXPECT_EQ(scout->Attack, 77) << c.label;
            EXPECT_EQ(scout->LifeMax, 1000) << c.label << ": a lower record LifeMax is not taken";
            // The record's ThewMax of -3 is raised to 0.
            EXPECT_EQ(scout->ThewMax, 0) << c.label;
            EXPECT_EQ(scout->Exp, 123) << c.label;
            // For an applied record the saved 456 wins over the table, which would give 7000 at
            // level 7 or 5000 at level 5.
            EXPECT_EQ(scout->LevelUpExp, 456) << c.label;
            EXPECT_EQ(scout->LevelIni, "rec.ini") << c.label;
            // Ten levels mean rec.ini was loaded; own.ini would give 8 and level-npc.ini 4.
            EXPECT_EQ(scout->levelTable.size(), 10u) << c.label;
            EXPECT_EQ(scout->Life, 1000) << c.label << ": refilled";
            EXPECT_EQ(scout->Thew, 0) << c.label;
            // The refill uses the record's ManaMax of 50, not the scout's earlier 70, so it has to
            // come after the attributes are copied.
            EXPECT_EQ(scout->Mana, 50) << c.label;
            EXPECT_EQ(scout->outOfCombatTime, 0u) << c.label;
            continue;
        }
        EXPECT_EQ(scout->Level, 5) << c.label;
        EXPECT_EQ(scout->Attack, 10) << c.label;
        EXPECT_EQ(scout->Life, 100) << c.label;
        EXPECT_EQ(scout->LevelIni, c.tableFromRecord ? "rec.ini" : (c.ownLevelIni ? "own.ini" : "")) << c.label;
        // The threshold is looked up for the scout's own level, not the record's: a level 3 record
        // still gives 5 x 1000 = 5000. The record's 456 is not used here.
        EXPECT_EQ(scout->LevelUpExp, c.tableFromRecord ? 5000 : 0) << c.label;
    }
}

// Covers the two things rec.ini hides in the test above: the fallback level table, and a record
// LifeMax above the character's own, which is taken.
TEST_F(PartnerSyncTest, AppliedRecordWithoutLevelIniUsesTheDefaultTableAndRaisesLifeMax)
{
    scout->LevelIni = "";
    writeSavedRecord(3, recordText("Scout", 6, 4000));
    ASSERT_TRUE(scout->syncPartnerRecord(false));
    EXPECT_EQ(scout->LevelIni, "");
    EXPECT_EQ(scout->levelTable.size(), 4u) << "level-npc.ini";
    EXPECT_EQ(scout->LifeMax, 4000);
    // Life follows the raised maximum, from 100 to 4000, so the refill runs after LifeMax is set.
    EXPECT_EQ(scout->Life, 4000);
    EXPECT_EQ(scout->Attack, 10) << "absent values stay";
}

// The level 7 record would be applied to an unchanged scout, so each refusal comes from the row's
// own change.
TEST_F(PartnerSyncTest, EachConditionAloneRefuses)
{
    struct Case {
        const char* label;
        // Receives the scout. Rows that alter the game or the files ignore it and work through the
        // captured fixture, which stays the same object across SetUp calls.
        std::function<void(NPC&)> change;
    };
    const Case cases[] = {
        {"partner feature off", [this](NPC&) { game().global()->restorePartnerAttributes = false; }},
        {"enemy partner", [](NPC& n) { n.Relation = NPCRelation::Enemy; }},
        {"neutral non-partner", [](NPC& n) {
             // Both values have to change: a neutral partner still syncs, and so does a friendly
             // fighter, as the loop at the end of this test shows.
             n.Kind = NPCKind::Fighter;
             n.Relation = NPCRelation::Neutral;
         }},
        {"no name", [](NPC& n) { n.Name.clear(); }},
        {"the player element", [](NPC& n) { n.name = "player"; }},
        {"no life", [](NPC& n) { n.Life = 0; }},
        {"dying", [](NPC& n) { n.actionKind = NPCActionKind::Death; }},
        {"hidden", [](NPC& n) { n.actionKind = NPCActionKind::Hide; }},
        {"not in the table", [this](NPC&) { writeIndexTable("4=Scout\r\n"); }},
        {"no record", [this](NPC&) { std::filesystem::remove(savePath("game/player3.ini")); }},
        {"played character", [this](NPC&) { game().setCurrentPlayerIndex(3); }},
    };
    for (const Case& c : cases) {
        SetUp();
        writeRecord(7);
        // Runs after the record is written, because one row deletes that file again.
        c.change(*scout);
        EXPECT_FALSE(scout->syncPartnerRecord(false)) << c.label;
        EXPECT_EQ(scout->Level, 5) << c.label;
        EXPECT_EQ(scout->Attack, 10) << c.label;
    }
    // The same character without a change takes the record; so does a
    // friend that is no partner.
    for (const std::int32_t kind : {NPCKind::Partner, NPCKind::Fighter}) {
        SetUp();
        writeRecord(7);
        scout->Kind = kind;
        EXPECT_TRUE(scout->syncPartnerRecord(false)) << kind;
    }
}

TEST_F(PartnerSyncTest, InvalidRecordsAreLoggedAndChangeNothing)
{
    // Among the faults are a level of 1025, a LifeMax of 0, a name that differs in case alone and
    // a zero byte after otherwise good text.
    const std::string records[] = {
        recordText("Scout", 1025),
        recordText("Scout", 7, 0),
        recordText("scout", 7),
        "",
        recordText("Scout", 7) + std::string(1, '\0'),
    };
    for (const std::string& text : records) {
        SetUp();
        writeSavedRecord(3, text);
        // A refresh is asked for on purpose: with the roster's restores still empty afterwards,
        // the record must have been rejected before the equipment was touched.
        const std::string log = capturedLog([&] { EXPECT_FALSE(scout->syncPartnerRecord(true)) << text; });
        EXPECT_NE(log.find("NPC: invalid partner character record player3.ini\n"), std::string::npos) << text;
        EXPECT_EQ(scout->Level, 5) << text;
        EXPECT_EQ(scout->Attack, 10) << text;
        EXPECT_TRUE(roster->restores.empty()) << text;
    }
    // The base folder's record is not a fallback for a broken saved one.
    SetUp();
    // The good base record would be applied at level 7, so the refusal shows that an existing
    // saved file settles the matter even when it is broken.
    writeBaseRecord(3, recordText("Scout", 7));
    writeSavedRecord(3, recordText("Scout", 1025));
    EXPECT_FALSE(scout->syncPartnerRecord(false));
    std::filesystem::remove(savePath("game/player3.ini"));
    EXPECT_TRUE(scout->syncPartnerRecord(false)) << "read from \"ini\\save\\\" once the save has none";
}

// The refresh resets the cached partner index, syncs with the equipment restore and then refills.
// How far it gets depends on the relation and on whether the character is active.
TEST_F(PartnerSyncTest, RefreshReadsTheTableAgainAndRefillsAnAlliedPartner)
{
    writeRecord(5);
    scout->LevelIni = "own.ini";
    // Looks the name up while the table still says 3. The table then moves Scout to 4, so an index
    // kept from this call would lead to the wrong record.
    EXPECT_EQ(scout->partnerCharacterIndex(), 3);
    writeIndexTable("4=Scout\r\n");
    writeSavedRecord(4, recordText("Scout", 9));
    // Set so that its clearing can be seen; the neutral case below expects the flag to survive.
    scout->hasLastUsedAttackOption = true;
    scout->refreshPartnerRecord();
    EXPECT_EQ(scout->partnerIndex, 4);
    EXPECT_EQ(scout->Level, 9);
    EXPECT_EQ(roster->restores, (std::vector<std::int32_t>{4}));
    EXPECT_FALSE(scout->hasLastUsedAttackOption) << "the partner cache was reset and the list rebuilt";
    EXPECT_EQ(scout->Life, scout->lifeMax());

    // A neutral partner only syncs; an inactive one is left alone.
    SetUp();
    // Level 3 is older, so Level stays at 5 either way. The restore of index 3 is what proves the
    // sync ran.
    writeRecord(3);
    scout->Relation = NPCRelation::Neutral;
    scout->hasLastUsedAttackOption = true;
    scout->refreshPartnerRecord();
    EXPECT_EQ(scout->Level, 5);
    EXPECT_EQ(roster->restores, (std::vector<std::int32_t>{3}));
    EXPECT_TRUE(scout->hasLastUsedAttackOption);
    SetUp();
    writeRecord(7);
    // The waiting record is newer and would be applied, so the unchanged level and the empty
    // restores show that the refresh stopped before syncing.
    scout->isWithdrawn = true;
    scout->refreshPartnerRecord();
    EXPECT_EQ(scout->Level, 5);
    EXPECT_TRUE(roster->restores.empty());
}

// Calls the refill directly, without a record, so these conditions are tested apart from those of
// the sync.
TEST_F(PartnerSyncTest, RefillOnlyForAPresentAlliedPartner)
{
    struct Case {
        const char* label;
        std::function<void(NPC&)> change;
        bool refilled;
    };
    const Case cases[] = {
        {"allied", [](NPC&) {}, true},
        {"a friend of any kind", [](NPC& n) { n.Kind = NPCKind::Plain; }, true},
        {"neutral", [](NPC& n) { n.Relation = NPCRelation::Neutral; }, false},
        {"dead", [](NPC& n) { n.Life = 0; }, false},
        {"hidden", [](NPC& n) { n.actionKind = NPCActionKind::Hide; }, false},
        {"withdrawn", [](NPC& n) { n.isWithdrawn = true; }, false},
        {"absent", [](NPC& n) { n.isPresent = false; }, false},
        {"special state", [](NPC& n) { n.specialStateRemaining = 10; }, false},
    };
    for (const Case& c : cases) {
        SetUp();
        // A negative maximum must fill the pool to 0, not to -4. Thew starts at 3 so that the
        // change is visible.
        scout->ThewMax = -4;
        scout->Thew = 3;
        scout->regenCarry = {0.5, 0.5, 0.5};
        c.change(*scout);
        // Read after the row's change, since the "dead" row sets Life to 0 and must find it still
        // 0.
        const std::int32_t life = scout->Life;
        scout->refillPartnerPools();
        EXPECT_EQ(scout->Life, c.refilled ? 1000 : life) << c.label;
        EXPECT_EQ(scout->Thew, c.refilled ? 0 : 3) << c.label;
        // Filling sets the pool to its maximum even when that lowers it: Mana goes from 100 to 70.
        EXPECT_EQ(scout->Mana, c.refilled ? 70 : 100) << c.label;
        EXPECT_EQ(scout->outOfCombatTime, c.refilled ? 0u : 900u) << c.label;
        // The fractions of regeneration carried between updates are dropped with a refill;
        // otherwise they would count on top of full pools.
        EXPECT_EQ(scout->regenCarry[0], c.refilled ? 0.0 : 0.5) << c.label;
    }
}

}  // namespace
