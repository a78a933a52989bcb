// The character's magic list: the list text, which sources feed it, the
// options' distances and levels, and the reach table by level.
#include "WorldFixture.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/magicuse/MagicReach.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A loaded magic in the game's magic cache; every level of `moveKind`
// with the level's AttackRadius 10 + level.
std::shared_ptr<Magic> cacheListMagic(TestSupport::GameWorld& world, const std::string& name,
                                      std::int32_t moveKind = 2)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = name;
    magic->loaded = true;
    for (std::size_t level = 0; level < magic->levels.size(); ++level) {
        magic->levels[level].MoveKind = moveKind;
        // A different radius for each level makes an option's distance show which level it was
        // read from: 12 means level 2 and 20 means level 10.
        magic->levels[level].AttackRadius = 10 + static_cast<std::int32_t>(level);
        magic->levels[level].Region = 3;
    }
    // The list looks its magics up by name, so an entry in the cache is enough and no file is
    // needed. A name that no test caches, such as missing.ini, gives no option.
    world.manager->magicManager()->magicCache[name] = magic;
    return magic;
}

// The part of an option that the list tests compare. The defaulted equality lets a whole list be
// checked at once, its order included.
struct ListedOption {
    std::string name;
    std::int32_t distance;
    std::int32_t priority;
    std::int32_t level;
    bool operator==(const ListedOption&) const = default;
};

// Keeps the order of the character's list. It reads the file name through the option's magic, so
// each option must hold one.
std::vector<ListedOption> listedOptions(const NPC& npc)
{
    std::vector<ListedOption> found;
    for (const AttackOption& option : npc.attackOptions)
        found.push_back({option.magic->fileName, option.distance, option.priority, option.level});
    return found;
}

class MagicListTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.ini", "b.ini", "c.ini", "d.ini", "e.ini", "f.ini"})
            cacheListMagic(world, name);
        // The two radii differ on purpose: a distance of 12 comes from the magic at the attack
        // level, one of 7 from the character's own AttackRadius.
        npc->AttackLevel = 2;  // AttackRadius 12 at the attack level
        npc->AttackRadius = 7;
    }

    TestSupport::GameWorld world;
    std::shared_ptr<NPC> npc = world.addNpc({5, 5}, NPCKind::Fighter);
};

TEST_F(MagicListTest, ListTextEntriesNamesAndDistances)
{
    struct Case {
        const char* text;
        std::vector<ListedOption> expected;
    };
    // A distance that is no number, is negative or does not fit 32 bits (2147483648 is one too
    // many) counts as not given, and the option falls back to the magic's 12.
    const Case cases[] = {
        // Full-width separators, blanks around names, a colon-only entry and
        // a distance that is no number.
        {"a.ini:3\xEF\xBC\x9B  b.ini  ;:5;c.ini\xEF\xBC\x9Axx",
         {{"a.ini", 3, 4, 0}, {"b.ini", 12, 5, 0}, {"c.ini", 12, 6, 0}}},
        {"\t a.ini \r\n: 4 \n;", {{"a.ini", 4, 4, 0}}},
        {"a.ini:2147483648;b.ini:-3", {{"a.ini", 12, 4, 0}, {"b.ini", 12, 5, 0}}},
        {"a.ini:6;missing.ini:2;b.ini:1;", {{"a.ini", 6, 4, 0}, {"b.ini", 1, 6, 0}}},
        {"", {}},
        {" ; ;", {}},
    };
    for (const Case& c : cases) {
        // The text parser is called directly here, without a rebuild, so the previous case's
        // options are removed by hand.
        npc->attackOptions.clear();
        parseMagicListText(*npc, c.text, 4);
        EXPECT_EQ(listedOptions(*npc), c.expected) << c.text;
    }
}

// Equipment magics come first, then the replacements, and either of them hides FlyIni. FlyIni2 or
// its own equipment follows, then the FlyInis text. Priorities are numbered through all of them
// without a gap. A list replacement puts all the other sources aside.
TEST_F(MagicListTest, SourcesFeedTheListInPriorityOrder)
{
    struct Case {
        const char* label;
        std::vector<std::string> equipment;
        std::vector<std::string> equipment2;
        std::vector<std::string> replacements;
        std::string listReplacement;
        std::vector<ListedOption> expected;
    };
    // Magics from equipment and replacements show distance 7, the character's AttackRadius; FlyIni
    // and FlyIni2 show 12 from the magic; c.ini shows the 5 written in its text.
    const Case cases[] = {
        {"attributes only", {}, {}, {}, "", {{"a.ini", 12, 0, 0}, {"b.ini", 12, 1, 0}, {"c.ini", 5, 2, 0}}},
        {"equipment hides FlyIni", {"d.ini"}, {}, {}, "",
         {{"d.ini", 7, 0, 0}, {"b.ini", 12, 1, 0}, {"c.ini", 5, 2, 0}}},
        {"equipment then replacements", {"d.ini"}, {}, {"e.ini"}, "",
         {{"d.ini", 7, 0, 0}, {"e.ini", 7, 1, 0}, {"b.ini", 12, 2, 0}, {"c.ini", 5, 3, 0}}},
        {"replacement in place of FlyIni", {}, {}, {"e.ini", "f.ini"}, "",
         {{"e.ini", 7, 0, 0}, {"f.ini", 7, 1, 0}, {"b.ini", 12, 2, 0}, {"c.ini", 5, 3, 0}}},
        {"second equipment hides FlyIni2", {}, {"d.ini"}, {}, "",
         {{"a.ini", 12, 0, 0}, {"d.ini", 7, 1, 0}, {"c.ini", 5, 2, 0}}},
        {"list replacement is the whole list", {"d.ini"}, {"d.ini"}, {"e.ini"}, "f.ini:9",
         {{"f.ini", 9, 0, 0}}},
    };
    npc->FlyIni = "a.ini";
    npc->FlyIni2 = "b.ini";
    npc->FlyInis = "c.ini:5";
    for (const Case& c : cases) {
        npc->equipmentFlyMagics = c.equipment;
        npc->equipmentFlyMagics2 = c.equipment2;
        npc->flyMagicReplacements = c.replacements;
        npc->magicListReplacement = c.listReplacement;
        // Set before each rebuild, because the remembered option belongs to the old list and the
        // rebuild has to forget it.
        npc->hasLastUsedAttackOption = true;
        npc->rebuildMagicList();
        EXPECT_EQ(listedOptions(*npc), c.expected) << c.label;
        EXPECT_FALSE(npc->hasLastUsedAttackOption) << c.label;
    }
}

TEST_F(MagicListTest, FlyMagicsCarryTheAdditionalEffectAndAnUnloadableNameKeepsItsPriority)
{
    npc->FlyIni = "missing.ini";
    npc->FlyIni2 = "b.ini";
    npc->FlyInis = "c.ini";
    npc->rebuildMagicList();
    ASSERT_EQ(npc->attackOptions.size(), 2u);
    EXPECT_EQ(npc->attackOptions[0].priority, 1);
    EXPECT_TRUE(npc->attackOptions[0].applyAdditionalEffect);
    EXPECT_FALSE(npc->attackOptions[1].applyAdditionalEffect);
    EXPECT_EQ(npc->attackOptions[1].priority, 2);
}

// For move kind 1 the radius of the attack level is not used: the option from FlyIni has distance
// 0 although the magic's levels carry 10 and more. Both options stay, since neither names a level
// and so neither replaces the other.
TEST_F(MagicListTest, LineMagicWithoutALevelHasNoDistanceUnlessTheSourceGivesOne)
{
    cacheListMagic(world, "line.ini", 1);
    npc->FlyIni = "line.ini";
    npc->FlyInis = "line.ini:4";
    npc->rebuildMagicList();
    ASSERT_EQ(npc->attackOptions.size(), 2u);
    EXPECT_EQ(npc->attackOptions[0].distance, 0);
    EXPECT_FALSE(npc->attackOptions[0].distanceGiven);
    EXPECT_EQ(npc->attackOptions[1].distance, 4);
    EXPECT_TRUE(npc->attackOptions[1].distanceGiven);
}

// Level 14 is held to 10, which gives the distance 10 + 10 = 20. The earlier heal.ini option is
// removed, and the new one is added at the end with its own priority 3; options of other magics
// stay.
TEST_F(MagicListTest, AnOptionWithALevelReplacesEarlierOptionsOfTheSameMagic)
{
    const std::shared_ptr<Magic> self = cacheListMagic(world, "heal.ini", 13);
    // Differs from the Region 3 of the other levels, so the 2 read below shows that the option
    // took level 10.
    self->levels[10].Region = 2;
    npc->addAttackOption("a.ini", 0, 0, true, 0);
    npc->addAttackOption("heal.ini", 0, 1, true, 0);
    npc->addAttackOption("b.ini", 0, 2, false, 0);
    npc->addAttackOption("heal.ini", 0, 3, false, 14);
    EXPECT_EQ(listedOptions(*npc),
              (std::vector<ListedOption>{{"a.ini", 12, 0, 0}, {"b.ini", 12, 2, 0}, {"heal.ini", 20, 3, 10}}));
    const AttackOption& heal = npc->attackOptions.back();
    EXPECT_FALSE(heal.notSelfCast);
    EXPECT_EQ(heal.moveKind, 13);
    EXPECT_EQ(heal.region, 2);
    EXPECT_TRUE(npc->attackOptions.front().notSelfCast);
}

TEST_F(MagicListTest, FreeingTheCharacterEmptiesTheList)
{
    npc->FlyIni = "a.ini";
    npc->rebuildMagicList();
    // Without this, a list that had never been filled would pass the last check.
    ASSERT_FALSE(npc->attackOptions.empty());
    npc->freeResource();
    EXPECT_TRUE(npc->attackOptions.empty());
}

// Kinds 7, 8, 9, 10 and 24 reach as far as the level, held to 1..10, so 0 gives 1 and 12 gives 10.
// Kinds 4, 5 and 6 grow by 2 every three levels from 3: level 3 gives 3, level 4 gives 5, level 7
// gives 7 and level 10 gives 9. Kind 11 depends on its region as well.
TEST(MagicReachTest, ReachByKindRegionAndLevel)
{
    struct Case {
        std::int32_t kind;
        std::int32_t region;
        std::int32_t level;
        std::int32_t reach;
    };
    const Case cases[] = {
        {7, 0, 4, 4},   {8, 0, 1, 1},   {9, 0, 10, 10}, {10, 0, 6, 6},  {24, 0, 3, 3},  {7, 0, 0, 1},
        {7, 0, 12, 10}, {11, 0, 5, 0},  {11, 6, 5, 0},  {11, 1, 1, 3},  {11, 5, 10, 9}, {4, 0, 1, 3},
        {5, 0, 3, 3},   {6, 0, 4, 5},   {4, 0, 7, 7},   {4, 0, 10, 9},  {6, 0, -2, 3},  {15, 0, 1, 20},
        {1, 0, 5, 0},   {2, 3, 5, 0},   {13, 0, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(magicReachByLevel(c.kind, c.region, c.level), c.reach)
            << c.kind << " " << c.region << " " << c.level;
}

// An option without a level takes the reach of the character's attack level: 5 at level 4. One
// with level 10 has 9, and it also displaces the earlier option of the same magic, which is why
// one is left.
TEST_F(MagicListTest, OptionsCarryTheReachOfTheirLevel)
{
    cacheListMagic(world, "ring.ini", 5);
    npc->AttackLevel = 4;
    npc->addAttackOption("ring.ini", 0, 0, false, 0);
    npc->addAttackOption("ring.ini", 0, 1, false, 10);
    ASSERT_EQ(npc->attackOptions.size(), 1u);
    EXPECT_EQ(npc->attackOptions[0].regionReach, 9);
    npc->attackOptions.clear();
    npc->addAttackOption("ring.ini", 0, 0, false, 0);
    EXPECT_EQ(npc->attackOptions[0].regionReach, 5);
}

}  // namespace
