// The drops of a dying character in the live world: who drops at all, the
// generic pickups with their scripts, and a drop table from the pack.
#include "DeathWorld.h"

#include "npc/core/NPCKinds.h"

#include <gtest/gtest.h>

namespace DeathTest {
namespace {

// Drives dropDeathLoot with fixed random draws and checks which object files the world is asked to
// make, on which tile and with which script. A test takes a level 30 character from foe, adjusts
// the fields that steer its loot, and passes it with its draws through dropsOf, which empties the
// recorded requests first so that each result belongs to one death. scriptOfDrop then reads the
// script off the object that last call made, so it must come after dropsOf.
class NPCDeathLootTest : public DeathFixture {
protected:
    std::shared_ptr<NPC> foe(std::int32_t relation = NPCRelation::Enemy)
    {
        auto npc = world->join({8, 12}, NPCKind::Fighter, relation);
        npc->Level = 30;
        return npc;
    }
    std::vector<std::string> dropsOf(const std::shared_ptr<NPC>& npc, std::vector<int> draws)
    {
        // The draws are not handed to dropDeathLoot, so this local has to stay alive across the
        // call below.
        EngineTest::ScriptedRandom random(std::move(draws));
        world->objects->requests.clear();
        world->objects->made.clear();
        world->list->dropDeathLoot(npc);
        return world->objects->files();
    }
    std::string scriptOfDrop() const
    {
        return world->objects->made.empty() || !world->objects->made[0] ? "<none>" : world->objects->made[0]->ScriptFile;
    }
};

TEST_F(NPCDeathLootTest, OnlyHostilesDropWhileDropsAreOn)
{
    const std::vector<int> weapon{0, 0};  // pick weapon, second roll 0
    EXPECT_EQ(dropsOf(foe(NPCRelation::Enemy), weapon), std::vector<std::string>{"可捡武器.ini"});
    // The draws are the ones that just gave an enemy's weapon, so an empty result comes from the
    // relation and not from the rolls.
    EXPECT_TRUE(dropsOf(foe(NPCRelation::Friend), weapon).empty());
    EXPECT_TRUE(dropsOf(foe(NPCRelation::Neutral), weapon).empty());
    auto refuses = foe();
    refuses->NoDropWhenDie = 1;
    EXPECT_TRUE(dropsOf(refuses, weapon).empty());
    // Set after the other checks, because nothing in this test turns drops on again.
    world->manager->global()->dropDisabled = true;
    EXPECT_TRUE(dropsOf(foe(), weapon).empty()) << "after DisableDrop";
    world->list->dropDeathLoot(nullptr);
}

TEST_F(NPCDeathLootTest, TheGenericPickAndItsSecondRoll)
{
    struct Case {
        int pick;
        int second;
        const char* dropped;  // empty: nothing
        const char* script;
    };
    // The first draw picks weapon, armour, money or medicine as 0 to 3; the second lets the pickup
    // through only when it is 0, so {1, 9} gives nothing.
    const Case cases[] = {
        {0, 0, "可捡武器.ini", "3级武器.txt"}, {0, 1, "", ""},
        {1, 0, "可捡防具.ini", "3级防具.txt"}, {1, 9, "", ""},
        {2, 0, "可捡钱.ini", "3级钱.txt"},     {2, 1, "", ""},
        {3, 0, "可捡药品.ini", "中级药品.txt"}, {3, 1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pick) + "/" + std::to_string(c.second));
        const auto files = dropsOf(foe(), {c.pick, c.second});
        // Leaves before requests[0] is read, since a row without a drop has no request.
        if (*c.dropped == '\0') {
            EXPECT_TRUE(files.empty());
            continue;
        }
        EXPECT_EQ(files, std::vector<std::string>{c.dropped});
        EXPECT_EQ(world->objects->requests[0].tile, (TileCoord{8, 12}));
        EXPECT_EQ(scriptOfDrop(), c.script);
    }
}

TEST_F(NPCDeathLootTest, AnEliteAlwaysDropsGearFromItsLevelOrAbove)
{
    struct Case {
        int pick;
        int levelRoll;
        const char* script;
    };
    // For an elite the second draw no longer decides whether something drops but how far the level
    // index rises. At level 30 the base index is 3: a roll of 9 keeps it, 10 and 59 give 4, 60 and
    // 99 give 5.
    const Case cases[] = {
        {0, 9, "3级武器.txt"}, {1, 10, "4级防具.txt"}, {0, 59, "4级武器.txt"}, {0, 60, "5级武器.txt"}, {1, 99, "5级防具.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelRoll);
        auto elite = foe();
        elite->ExpBonus = 1;
        dropsOf(elite, {c.pick, c.levelRoll});
        EXPECT_EQ(scriptOfDrop(), c.script);
    }
    auto high = foe();
    high->ExpBonus = 1;
    high->Level = 80;
    dropsOf(high, {0, 99});
    // A roll of 99 added two to the index at level 30; at level 80 the result is held at 7.
    EXPECT_EQ(scriptOfDrop(), "7级武器.txt") << "the index stops at 7";
}

TEST_F(NPCDeathLootTest, MedicineByLevel)
{
    // The rows sit on both sides of two borders: level 10 is still the lowest grade and 11 the
    // next, 60 is the third and 61 the highest.
    for (const auto& [level, script] : std::vector<std::pair<int, std::string>>{
             {10, "低级药品.txt"}, {11, "中级药品.txt"}, {60, "高级药品.txt"}, {61, "特级药品.txt"}}) {
        auto npc = foe();
        npc->Level = level;
        dropsOf(npc, {3, 0});
        EXPECT_EQ(scriptOfDrop(), script) << level;
    }
}

TEST_F(NPCDeathLootTest, AMissingTemplateDropsNothing)
{
    // The draws {2, 0} pick money and pass the second roll, so only the absent template can stop
    // this drop.
    std::filesystem::remove(dir / "assets/pack/ini/obj/可捡钱.ini");
    EXPECT_TRUE(dropsOf(foe(), {2, 0}).empty());
}

TEST_F(NPCDeathLootTest, ADropTableFromThePack)
{
    writeObject("gem.ini");
    // Num=2 makes the first entry drop twice. The second entry names an object that was not
    // written, and it adds nothing to the result.
    writeObject("loot.ini", "[INIT]\r\nCount=2\r\n[1]\r\nObjFile=gem.ini\r\nNum=2\r\n[2]\r\nObjFile=nothing.ini\r\n");
    auto npc = foe();
    // The blanks round the name are ignored and the bracketed number is a chance: a draw of 50
    // still drops the table, 51 does not.
    npc->DropIni = " loot.ini[50] ";
    EXPECT_EQ(dropsOf(npc, {50}), (std::vector<std::string>{"gem.ini", "gem.ini"}));
    EXPECT_EQ(world->objects->requests[1].tile, (TileCoord{8, 12}));
    EXPECT_TRUE(world->objects->made[1]) << "made from the pack";
    EXPECT_TRUE(dropsOf(npc, {51}).empty());
}

TEST_F(NPCDeathLootTest, ATableOverTheReadCapIsTakenAsAnObjectName)
{
    // The long comment line alone fills one mebibyte, so the headings push the file over the cap.
    // The table is otherwise valid and gem.ini exists, so reading it would have given gem.ini.
    writeObject("big.ini", "[INIT]\r\nCount=1\r\n[1]\r\nObjFile=gem.ini\r\n;" + std::string(1024 * 1024, 'x') + "\r\n");
    writeObject("gem.ini");
    auto npc = foe();
    npc->DropIni = "big.ini";
    EXPECT_EQ(dropsOf(npc, {}), std::vector<std::string>{"big.ini"});
}

}  // namespace
}  // namespace DeathTest
