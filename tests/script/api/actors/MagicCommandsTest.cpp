// The player's magic commands through real Lua calls: learning magics and
// talents, levels and experience, the level questions, moving a magic to
// the bottom bar, removing and clearing, and the free-slot questions.
#include "NpcCommandFixture.h"

#include "MagicListBuilder.h"
#include "script/api/ScriptVariables.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace NpcCommandTest {
namespace {

using TestSupport::MagicListBuilder;

// A magic whose level N needs N * 100 experience to pass; its level
// sections 1 to `levels` exist.
std::string magicText(const std::string& name, int levels)
{
    // Level 3, for example, gets "[Level3]" with LevelupExp=300. Experience is counted as a
    // running total, so these are thresholds and not amounts per level.
    std::string text = "[Init]\r\nName=" + name + "\r\n";
    for (int level = 1; level <= levels; ++level)
        text += "[Level" + std::to_string(level) + "]\r\nLevelupExp=" + std::to_string(level * 100) + "\r\n";
    return text;
}

class MagicCommandsTest : public NpcCommandTest {
protected:
    // Fire and Wind have ten level sections, Short only three, so its level limit is quickly
    // reached in the experience test.
    void SetUp() override
    {
        NpcCommandTest::SetUp();
        writePack("ini/magic/fire.ini", magicText("Fire", 10));
        writePack("ini/magic/wind.ini", magicText("Wind", 10));
        writePack("ini/magic/short.ini", magicText("Short", 3));
    }

    MagicManager& magics() { return *game().magicManager(); }
    // Each call makes a fresh builder over the same live manager, so what it places is at once
    // visible to the commands.
    MagicListBuilder list() { return MagicListBuilder(magics()); }

    // The indices of the active list holding `file`.
    std::vector<std::int32_t> indicesOf(const std::string& file)
    {
        // All matches are collected, so one comparison proves both the position and that the magic
        // is held only once. The name is compared exactly, letter case included.
        std::vector<std::int32_t> found;
        for (std::size_t i = 0; i < magics().activeSlots.size(); ++i)
            if (magics().activeSlots[i].IniFile == file)
                found.push_back(static_cast<std::int32_t>(i));
        return found;
    }
    // This is a reference into the live list, not a copy, so it shows the slot's state at the
    // moment it is read.
    const MagicSlot& slot(std::int32_t index) { return magics().activeSlots[static_cast<std::size_t>(index)]; }

    // Every slot a magic may be learned into holds one.
    void fillLearnableSlots()
    {
        // Both ranges include their end index. The practice slot is in neither and stays empty,
        // which the test for a full list relies on.
        for (std::int32_t i = magics().storeIndexBegin(); i <= magics().storeIndexEnd(); ++i)
            list().active(static_cast<std::size_t>(i), "filler" + std::to_string(i) + ".ini");
        for (std::int32_t i = magics().bottomIndexBegin(); i <= magics().bottomIndexEnd(); ++i)
            list().active(static_cast<std::size_t>(i), "filler" + std::to_string(i) + ".ini");
    }
};

// ---- Learning ----

TEST_F(MagicCommandsTest, AddMagicLearnsOnceIntoTheFirstFreeSlotWithOneNotice)
{
    // Slot 0 is taken, so the first free index is 1.
    list().active(0, "held.ini");
    // Only the first of the four calls may learn anything: the next two name a magic already held,
    // once in other letter case, and the last has no argument. One notice is expected in all.
    run("addmagic(\"fire.ini\") addmagic(\"FIRE.INI\") addmagic(\"fire.ini\") addmagic()");

    EXPECT_EQ(indicesOf("fire.ini"), std::vector<std::int32_t>{1}) << "one slot, the first free one";
    EXPECT_EQ(slot(1).Level, 1);
    EXPECT_EQ(slot(1).Exp, 0);
    ASSERT_TRUE(slot(1).magic);
    EXPECT_EQ(slot(1).magic->Name, "Fire");
    EXPECT_EQ(messages(), std::vector<std::string>{"学会了Fire！"});

    run("addmagic(\"missing.ini\")");
    EXPECT_EQ(indicesOf("missing.ini"), std::vector<std::int32_t>{}) << "a file that does not load";
    // The count is still the one from learning Fire, so the failed file brought no notice of its
    // own.
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(MagicCommandsTest, WithoutAFreeSlotNothingIsLearnedOrShownAndTheRoomQuestionsSayNo)
{
    // Both questions are first asked with room left, so the 0 expected later is a real change and
    // not an unset variable.
    run("checkfreemagicspace(\"CheckFree\") hasFree = hasmagicfreespace()");
    EXPECT_EQ(world->globalInteger("hasFree"), 1);
    EXPECT_EQ(ScriptVariables::getVar(game(), "CheckFree"), 1);

    fillLearnableSlots();
    run("addmagic(\"fire.ini\") addtalent(\"wind.ini\") checkfreemagicspace(\"CheckFree\") "
        "hasFree = hasmagicfreespace()");
    EXPECT_EQ(indicesOf("fire.ini"), std::vector<std::int32_t>{});
    EXPECT_EQ(indicesOf("wind.ini"), std::vector<std::int32_t>{});
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(world->globalInteger("hasFree"), 0);
    EXPECT_EQ(ScriptVariables::getVar(game(), "CheckFree"), 0);
    EXPECT_TRUE(slot(magics().xiuLianIndex()).isEmpty()) << "the practice slot is no place to learn into";
}

TEST_F(MagicCommandsTest, AddTalentNeedsATalentRangeWhereTalentsHaveSlotsOfTheirOwn)
{
    // The separate slots are switched on without a range for them being set up, so the talent has
    // nowhere to go and must not fall back to the ordinary slots.
    state().separateTalentSlots = true;
    const std::string log = run("addtalent(\"fire.ini\")").log;
    EXPECT_NE(log.find("MagicManager: unavailable talent slots for fire.ini"), std::string::npos) << log;
    EXPECT_EQ(indicesOf("fire.ini"), std::vector<std::int32_t>{});
    EXPECT_TRUE(messages().empty());

    // Without separate talent slots a talent joins the list like a magic.
    state().separateTalentSlots = false;
    run("addtalent(\"fire.ini\")");
    EXPECT_EQ(indicesOf("fire.ini"), std::vector<std::int32_t>{0});
    EXPECT_EQ(messages(), std::vector<std::string>{"学会了Fire！"});
}

// ---- Levels and experience ----

TEST_F(MagicCommandsTest, SetMagicLevelClampsAndTakesTheThresholdOfTheLevelBelow)
{
    struct Case {
        std::int32_t level;
        std::int32_t expectedLevel;
        std::int32_t expectedExp;
    };
    // A level takes the experience that ended the one below: level 4 gets the third threshold,
    // 300. Level 1 has none below and gets 0, and 15 is cut to 10, which gives 900.
    const Case cases[] = {
        {0, 1, 0}, {-5, 1, 0}, {1, 1, 0}, {4, 4, 300}, {10, 10, 900}, {15, 10, 900},
    };
    // The slot starts at level 5 with 450 experience, so even the first case, which ends at level
    // 1 with 0, has to change both values. Ten levels need only nine thresholds.
    list().active(2, MagicListBuilder::definition("fire.ini", "Fire", {100, 200, 300, 400, 500, 600, 700, 800, 900}),
                  5, 450);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        run("setmagiclevel(\"Fire.ini\", " + std::to_string(c.level) + ")");
        EXPECT_EQ(slot(2).Level, c.expectedLevel);
        EXPECT_EQ(slot(2).Exp, c.expectedExp);
    }
    run("setmagiclevel(\"fire.ini\") setmagiclevel(\"nothing.ini\", 3)");
    // Level 10 is what the last case of the table left behind.
    EXPECT_EQ(slot(2).Level, 10) << "one argument or a magic nobody holds change nothing";
}

TEST_F(MagicCommandsTest, AddMagicExpLevelsUpStopsAtMaxLevelAndSaturates)
{
    // The level sections a definition has are its level limit.
    state().magicLevelLimitFromDefinition = true;
    // The slot indices used below depend on this order: Fire goes into slot 0 and Short into slot
    // 1.
    run("addmagic(\"fire.ini\") addmagic(\"short.ini\")");
    ASSERT_EQ(indicesOf("fire.ini"), std::vector<std::int32_t>{0});
    ASSERT_EQ(indicesOf("short.ini"), std::vector<std::int32_t>{1});

    run("addmagicexp(\"FIRE.ini\", 350)");
    EXPECT_EQ(slot(0).Level, 4) << "350 passes the thresholds 100, 200 and 300, not 400";
    EXPECT_EQ(slot(0).Exp, 350);

    // Setting level 3 gives the threshold of level 2, which is 200. The 50 added at the limit must
    // be ignored, so the result is 200 and not 250.
    run("setmagiclevel(\"short.ini\", 3) addmagicexp(\"short.ini\", 50)");
    EXPECT_EQ(slot(1).Level, 3);
    EXPECT_EQ(slot(1).Exp, 200) << "at its MaxLevel the experience stays";

    // Level 9 starts from 800, so adding the largest 32-bit value would overflow. The sum must
    // stay at INT32_MAX and still raise the level to 10.
    run("setmagiclevel(\"fire.ini\", 9) addmagicexp(\"fire.ini\", 2147483647)");
    EXPECT_EQ(slot(0).Level, 10);
    EXPECT_EQ(slot(0).Exp, INT32_MAX) << "the sum stops at the 32-bit limit";
}

TEST_F(MagicCommandsTest, TheLevelQuestionsAnswerTheSlotsLevelOrZero)
{
    list().active(4, "fire.ini", 6);
    // Wind is held only in the hidden list. The questions look at the active list, so they answer
    // 0 for it as for an unknown name.
    list().hidden(0, MagicListBuilder::definition("wind.ini"), 5, 3);
    struct Case {
        const char* file;
        std::int64_t level;
    };
    const Case cases[] = {{"fire.ini", 6}, {"FIRE.INI", 6}, {"Fire.Ini", 6}, {"wind.ini", 0}, {"none.ini", 0},
                          {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = std::string("\"") + c.file + "\"";
        // The same question is asked in two ways: one command returns the level to Lua, the other
        // stores it in a script variable. Both must agree.
        run("answer = getmagiclevel(" + file + ") getplayermagiclevel(" + file + ", \"Stored\")");
        EXPECT_EQ(world->globalInteger("answer"), c.level);
        EXPECT_EQ(ScriptVariables::getVar(game(), "Stored"), c.level);
    }
    run("answer = getmagiclevel()");
    EXPECT_EQ(world->globalInteger("answer"), 0);
}

// ---- Moving, removing and clearing ----

TEST_F(MagicCommandsTest, MoveMagicSwapsWithABottomBarPositionOnly)
{
    const std::int32_t bar = magics().bottomIndexBegin();
    // A successful move changes the layout, so every case starts from this one: fire in slot 3,
    // wind and ice at the first two bar positions, and ice selected.
    const auto reset = [&] {
        magics().initializeSlots();
        list().active(3, "fire.ini");
        list().active(static_cast<std::size_t>(bar), "wind.ini");
        list().active(static_cast<std::size_t>(bar + 1), "ice.ini");
        list().hidden(0, MagicListBuilder::definition("hidden.ini"), 5);
        magics().selectBottomMagic(bar + 1);
    };
    struct Case {
        const char* chunk;
        std::int32_t fireAt;
        std::int32_t windAt;
    };
    // Bar positions count from 1. Position 1 holds wind, so the two swap and wind goes to slot 3;
    // position 5 is bar + 4 and empty, so wind stays. Positions 0 and 9 lie outside the bar, and
    // the smallest integer must not wrap into it when turned into an index.
    const Case cases[] = {
        {"movemagic(\"FIRE.INI\", 1)", bar, 3},
        {"movemagic(\"fire.ini\", 5)", bar + 4, bar},
        {"movemagic(\"fire.ini\", 9)", 3, bar},
        {"movemagic(\"fire.ini\", 0)", 3, bar},
        {"movemagic(\"fire.ini\", -2147483648)", 3, bar},
        {"movemagic(\"fire.ini\")", 3, bar},
        {"movemagic(\"hidden.ini\", 1)", 3, bar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        reset();
        run(c.chunk);
        EXPECT_EQ(indicesOf("fire.ini"), std::vector<std::int32_t>{c.fireAt});
        EXPECT_EQ(indicesOf("wind.ini"), std::vector<std::int32_t>{c.windAt});
        EXPECT_EQ(indicesOf("hidden.ini"), std::vector<std::int32_t>{});
        // Ice is not part of any of these moves, so the selection must still point at its
        // definition.
        EXPECT_EQ(magics().currentMagicDefinition(), slot(bar + 1).magic) << "the current magic stays selected";
    }
}

TEST_F(MagicCommandsTest, DelMagicEmptiesTheSlotAndDropsACurrentMagicInIt)
{
    const std::int32_t bar = magics().bottomIndexBegin();
    // Both command names must behave alike, so each runs through the same steps on a freshly
    // filled list.
    for (const char* command : {"delmagic", "deletemagic"}) {
        SCOPED_TRACE(command);
        magics().initializeSlots();
        list().active(2, "fire.ini");
        list().active(static_cast<std::size_t>(bar), "wind.ini");
        list().active(static_cast<std::size_t>(bar + 1), "ice.ini");
        magics().selectBottomMagic(bar);
        const std::string name = command;

        run(name + "(\"Fire.ini\")");
        EXPECT_TRUE(slot(2).isEmpty());
        EXPECT_EQ(magics().currentMagicDefinition(), slot(bar).magic) << "another slot's current magic stays";

        // Wind is the selected magic, so removing it must also clear the selection. The unknown
        // name and the call without an argument must leave ice where it is.
        run(name + "(\"wind.ini\") " + name + "(\"none.ini\") " + name + "()");
        EXPECT_TRUE(slot(bar).isEmpty());
        EXPECT_EQ(magics().currentMagicDefinition(), nullptr);
        EXPECT_EQ(indicesOf("ice.ini"), std::vector<std::int32_t>{bar + 1});
    }
}

TEST_F(MagicCommandsTest, ClearMagicEmptiesTheActiveAndTheHiddenList)
{
    const std::int32_t bar = magics().bottomIndexBegin();
    list().active(0, "fire.ini");
    list().active(static_cast<std::size_t>(bar), "wind.ini");
    // A magic in the hidden list is needed here, since otherwise the check of the hidden slots
    // would pass on an empty list.
    list().hidden(1, MagicListBuilder::definition("hidden.ini"), 4);
    magics().selectBottomMagic(bar);

    run("clearmagic()");
    for (const MagicSlot& entry : magics().activeSlots)
        EXPECT_TRUE(entry.isEmpty());
    for (const MagicSlot& entry : magics().hiddenSlots)
        EXPECT_TRUE(entry.isEmpty());
    // The selected slot was emptied too, so no current magic may remain.
    EXPECT_EQ(magics().currentMagicDefinition(), nullptr);
    run("x = hasmagicfreespace()");
    EXPECT_EQ(world->globalInteger("x"), 1);
}

}  // namespace
}  // namespace NpcCommandTest
