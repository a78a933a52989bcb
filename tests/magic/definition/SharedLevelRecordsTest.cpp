/*
 * Checks that a copied magic shares its level records with the original until one side writes, and
 * that the write leaves the other side and the defaults untouched. Non-const access hands out
 * writable references, so it has to separate the records even if nothing is then stored. For that
 * reason the tests read through std::as_const or a const object.
 */
#include "magic/definition/Magic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

// Copies share their level values until one writes: every way of writing
// changes the written copy alone, whichever of the two writes.
TEST(SharedLevelRecordsTest, AWriteChangesOnlyTheWrittenCopy)
{
    struct Case {
        const char* what;
        std::function<void(Magic&)> write;
    };
    const Case cases[] = {
        {"element", [](Magic& m) { m.levels[3].Speed = 77; }},
        {"iteration", [](Magic& m) {
             for (MagicLevelData& level : m.levels)
                 level.Speed = 77;
         }},
        {"data", [](Magic& m) { m.levels.data()[3].Speed = 77; }},
    };
    for (const Case& c : cases) {
        for (const bool writeSource : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (writeSource ? " on the source" : " on the copy"));
            Magic source;
            // Writing before the copy gives source records of its own, so the pair shares those
            // and not the common defaults.
            source.levels[3].Speed = 5;
            Magic copy = source;
            // Equal addresses prove the sharing. Without as_const the subscript itself would count
            // as a write and separate the two.
            ASSERT_EQ(&std::as_const(copy.levels)[3], &std::as_const(source.levels)[3]) << "shared after the copy";
            c.write(writeSource ? source : copy);
            EXPECT_EQ(std::as_const(writeSource ? source : copy).levels[3].Speed, 77);
            EXPECT_EQ(std::as_const(writeSource ? copy : source).levels[3].Speed, 5);
        }
    }
}

TEST(SharedLevelRecordsTest, MovedFromAndAssignedDefinitionsKeepTheirValues)
{
    Magic source;
    source.levels[2].MoveKind = 9;
    Magic moved = std::move(source);
    EXPECT_EQ(std::as_const(moved).levels[2].MoveKind, 9);
    // Level 1 was left at its default, so 1 is right whether source kept records or fell back to
    // the defaults. The check pins only that reading still works.
    EXPECT_EQ(std::as_const(source).levels[1].MoveKind, 1) << "a moved-from definition stays readable";

    Magic assigned;
    assigned = moved;
    // assigned took its values from moved, so this write must leave the 9 in assigned alone.
    moved.levels[2].MoveKind = 4;
    EXPECT_EQ(std::as_const(assigned).levels[2].MoveKind, 9);

    Magic written;
    written.levels[2].MoveKind = 4;
    const Magic fresh;
    // fresh is made after the write, so a write into the shared defaults would show here as 4.
    EXPECT_EQ(fresh.levels[2].MoveKind, 1) << "the shared defaults are never written";
}

// The first write to a default definition gives it records of its own that
// hold every default, in every level and both kinds of record.
TEST(SharedLevelRecordsTest, AFirstWriteKeepsEveryOtherDefault)
{
    Magic written;
    written.levels[4].Speed = 3;
    written.links[7].FlyInterval = 5;
    const Magic fresh;
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        const MagicLevelData& data = std::as_const(written.levels)[level];
        EXPECT_EQ(data.MoveKind, fresh.levels[level].MoveKind);
        EXPECT_EQ(data.Speed, level == 4 ? 3 : fresh.levels[level].Speed);
        EXPECT_EQ(data.NpcFile, "");
        EXPECT_FALSE(data.hasRageCost);
        const MagicLevelLinks& links = std::as_const(written.links)[level];
        EXPECT_EQ(links.FlyInterval, level == 7 ? 5 : 0);
        EXPECT_EQ(links.ParasiticInterval, fresh.links[level].ParasiticInterval);
        EXPECT_EQ(links.BounceFlySpeed, fresh.links[level].BounceFlySpeed);
        EXPECT_EQ(links.JumpMoveSpeed, fresh.links[level].JumpMoveSpeed);
        EXPECT_EQ(links.flyMagic, nullptr);
        EXPECT_EQ(links.AttackFile, "");
    }
    // The loop compares written with fresh, and the two would also agree if the shared defaults
    // themselves had been changed. These literal values rule that out.
    EXPECT_EQ(fresh.levels[1].MoveKind, 1);
    EXPECT_EQ(fresh.links[1].ParasiticInterval, 1000);
    EXPECT_EQ(fresh.links[1].BounceFlySpeed, 32);
}

}  // namespace
