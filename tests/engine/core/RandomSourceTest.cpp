// The replaceable random source behind Engine::getRandomInt: a scripted
// source sees the ordered range and its answers come back; removing it
// returns to the engine's own generator.
#include "engine/Engine.h"

#include "ScriptedRandom.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomSourceTest, ScriptedDrawsReplaceTheGeneratorWhileInstalled)
{
    {
        EngineTest::ScriptedRandom random({3, 0, 9});
        EXPECT_EQ(Engine::getRandomInt(0, 5), 3);
        EXPECT_EQ(Engine::getRandomInt(5, 0), 0) << "the range arrives ordered";
        EXPECT_EQ(Engine::getRandomInt(0, 5), 5) << "the fixture keeps answers inside the range";
        EXPECT_EQ(random.draws(), 3u);
    }
    EXPECT_EQ(randomIntSource(), nullptr);
    for (int i = 0; i < 50; ++i) {
        const int value = Engine::getRandomInt(7, -2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 7);
    }
}

}  // namespace
