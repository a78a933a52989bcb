// GetNpcState as scripts call it: which character answers, what is stored,
// and when nothing is.
#include "NpcAttributeFixture.h"

#include "game/GameManager.h"
#include "world/global/Global.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GetNpcStateCommandTest : public ScriptQueryTest::NpcAttributeWorldTest {
protected:
    VariableList& variables() { return *world->game().variableList(); }
    // Runs the chunk, which must succeed, and answers the variable `v`.
    std::int32_t stored(const std::string& chunk)
    {
        variables().setInt("v", -777);
        EXPECT_EQ(world->run(chunk).status, 0) << chunk;
        return variables().getInt("v");
    }
};

TEST_F(GetNpcStateCommandTest, StoresTheAnswerOfTheNamedCharacter)
{
    struct Case {
        const char* chunk;
        std::int32_t value;
    };
    const Case cases[] = {
        // Its own keys: effective fighting values and maxima, stored pools.
        {"getnpcstate('Aster', 'attack', 'v')", 520},
        {"getnpcstate('Aster', 'defend', 'v')", 526},
        {"getnpcstate('Aster', 'defence', 'v')", 526},
        {"getnpcstate('Aster', 'evade', 'v')", 532},
        {"getnpcstate('Aster', 'lifemax', 'v')", 1548},
        {"getnpcstate('Aster', 'thewmax', 'v')", 1550},
        {"getnpcstate('Aster', 'manamax', 'v')", 1552},
        {"getnpcstate('Aster', 'life', 'v')", 14},
        {"getnpcstate('Aster', 'thew', 'v')", 15},
        {"getnpcstate('Aster', 'mana', 'v')", 16},
        {"getnpcstate('Aster', 'kindvalue', 'v')", 12},
        {"getnpcstate('Aster', 'kindvaluemax', 'v')", 13},
        {"getnpcstate('Aster', ' LifeMax\\t', 'v')", 1548},
        // The attribute table answers the rest, stored values included.
        {"getnpcstate('Aster', 'baselifemax', 'v')", 1048},
        {"getnpcstate('Aster', 'attack2', 'v')", 18},
        {"getnpcstate('Aster', ' TimerScriptInterval ', 'v')", 56},
        {"getnpcstate('Hero', 'lifemax', 'v')", 7001},
        {"getnpcstate('Hero', 'attack', 'v')", 7004},
        {"getnpcstate('Hero', 'isplayer', 'v')", 1},
        {"getnpcstate('Cato', 'summonednpccount', 'v')", 2},
        // Nobody or nothing to answer: 0 is stored.
        {"getnpcstate('Aster', 'no such key', 'v')", 0},
        {"getnpcstate('Aster', 'ki nd', 'v')", 0},
        {"getnpcstate('aster', 'kind', 'v')", 0},
        {"getnpcstate('Aster ', 'kind', 'v')", 0},
        {"getnpcstate('Nobody', 'exists', 'v')", 0},
        {"getnpcstate('', 'exists', 'v')", 0},
        {"getnpcstate(nil, 'exists', 'v')", 0},
        {"getnpcstate('Aster', 'exists', 'v', 'extra')", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stored(c.chunk), c.value) << c.chunk;
}

TEST_F(GetNpcStateCommandTest, TheFirstBearerOfANameAnswersThePlayerBeforeAll)
{
    auto twin = world->world.addNamedNpc("Aster", 1, 1, TileCoord{15, 15});
    twin->Lum = 999;
    EXPECT_EQ(stored("getnpcstate('Aster', 'lum', 'v')"), 11);

    // The player bears the name too: it answers, wherever the list puts it.
    hero->Name = "Aster";
    hero->Lum = 555;
    EXPECT_EQ(stored("getnpcstate('Aster', 'lum', 'v')"), 555);

    // "#name" is the player by its name in the world state.
    hero->Name = "Hero";
    world->game().global()->playerName = "Hero";
    EXPECT_EQ(stored("getnpcstate('#name', 'lum', 'v')"), 555);
    EXPECT_EQ(stored("getnpcstate('#NAME', 'lum', 'v')"), 0);
    EXPECT_EQ(stored("getnpcstate(' #name', 'lum', 'v')"), 0);
}

TEST_F(GetNpcStateCommandTest, WritesNothingWithoutAVariableOrEnoughArguments)
{
    for (const char* chunk : {"getnpcstate('Aster', 'kind', '')", "getnpcstate('Aster', 'kind')",
                              "getnpcstate('Aster')", "getnpcstate()"}) {
        SCOPED_TRACE(chunk);
        variables().dropStore();
        variables().ensureStore();
        ASSERT_EQ(world->run(chunk).status, 0);
        EXPECT_FALSE(variables().has(""));
        EXPECT_FALSE(variables().has("kind"));
    }
    // A variable name is used as it stands.
    ASSERT_EQ(world->run("getnpcstate('Aster', 'kind', ' V ')").status, 0);
    EXPECT_EQ(variables().getInt(" V "), 1);
    EXPECT_FALSE(variables().has("v"));
}

// A world without an NPC manager answers 0 for everybody, the player too.
class GetNpcStateWithoutCharactersTest : public TestSupport::ScriptWorldTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) { factories.npcManager = [] { return std::shared_ptr<NPCManager>(); }; };
        return options;
    }
};

TEST_F(GetNpcStateWithoutCharactersTest, StoresZero)
{
    ASSERT_EQ(world->game().npcManager(), nullptr);
    world->game().player()->Name = "Hero";
    VariableList& variables = *world->game().variableList();
    variables.setInt("v", 5);
    ASSERT_EQ(world->run("getnpcstate('Hero', 'exists', 'v')").status, 0);
    EXPECT_EQ(variables.getInt("v"), 0);
    EXPECT_TRUE(variables.has("v"));
}

}  // namespace
