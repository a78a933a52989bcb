// Sleep through Lua in the live world: what returns at once, the input
// switch inside and after the wait however it ends, element time against
// slow frames, and the world that goes on while the game's input is
// swallowed.
#include "api/player/PlayerCommandFixture.h"
#include "WaitingCommandFixture.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "player/core/NextAction.h"

#include <gtest/gtest.h>
#include <lua.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace SleepCommandTest {
namespace {

using PlayerCommandTest::tilesAway;
using WaitingCommandTest::hasSleepChild;

// An element of the world that notes the input switch in each update, as
// the world's own elements read it.
class InputProbe : public Element {
public:
    void update() override
    {
        if (const GameManager* game = GameManager::getInstance(); game && game->global())
            seen.push_back(game->global()->canInput);
    }
    std::vector<bool> seen;
};

// A character that any touch anywhere lands on, and that counts presses.
class TouchableNpc : public NPC {
public:
    bool hitTest(int, int) override { return true; }
    void onPointerDown(int px, int py) override
    {
        ++presses;
        NPC::onPointerDown(px, py);
    }
    int presses = 0;
};

AEvent finger(std::uint32_t type)
{
    AEvent event;
    event.type = type;
    event.id = 7;
    event.x = 320;
    event.y = 240;
    return event;
}

class SleepTest : public PlayerCommandTest::PlayerCommandsTest {
protected:
    void SetUp() override
    {
        PlayerCommandsTest::SetUp();
        probe = std::make_shared<InputProbe>();
        world->game().addChild(probe);
    }
    void TearDown() override
    {
        world->game().removeChild(probe);
        PlayerCommandsTest::TearDown();
    }

    std::shared_ptr<InputProbe> probe;
};

TEST_F(SleepTest, NoTimeOrNoArgumentReturnsWithoutAFrame)
{
    for (const bool before : {true, false}) {
        for (const char* chunk : {"sleep(0)", "sleep(-5)", "sleep()", "sleep('x')"}) {
            SCOPED_TRACE(std::string(chunk) + (before ? ", input on" : ", input off"));
            global().canInput = before;
            const auto wait = run(chunk);
            EXPECT_EQ(wait.frames, 0);
            EXPECT_EQ(global().canInput, before);
            EXPECT_TRUE(probe->seen.empty());
        }
    }
}

TEST_F(SleepTest, InputIsOffInsideTheWaitAndAsItWasAfterwards)
{
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "input on before" : "input off before");
        global().canInput = before;
        probe->seen.clear();

        // 20 ms frames: the first frame starts the count, ten more count 200 ms.
        const auto wait = run("sleep(200) after = true");

        EXPECT_EQ(wait.frames, 11);
        EXPECT_EQ(probe->seen.size(), 11u);
        EXPECT_TRUE(std::none_of(probe->seen.begin(), probe->seen.end(), [](bool on) { return on; }));
        EXPECT_EQ(global().canInput, before);
        EXPECT_EQ(world->globalType("after"), "boolean");
        EXPECT_FALSE(hasSleepChild(world->game()));
    }
}

TEST_F(SleepTest, AQuitEndsTheWaitAndTheScriptWithTheInputSwitchBack)
{
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "input on before" : "input off before");
        global().canInput = before;
        world->quitAt(4);

        const auto wait = world->run("sleep(5000) after = true");

        EXPECT_TRUE(wait.aborted);
        EXPECT_EQ(wait.frames, 4);
        EXPECT_EQ(world->globalType("after"), "nil");
        EXPECT_EQ(global().canInput, before);
        EXPECT_FALSE(hasSleepChild(world->game()));
        world->clearQuit();
    }
}

TEST_F(SleepTest, AScriptErrorUnwindingTheWaitPutsTheSwitchBack)
{
    global().canInput = true;
    // The error is raised inside the wait, as a command nested in it would.
    world->at(3, [this] {
        lua_pushliteral(world->state(), "trouble inside the wait");
        lua_error(world->state());
    });

    const auto wait = world->runExpectingError("sleep(5000) after = true");

    EXPECT_NE(wait.status, 0);
    EXPECT_NE(wait.log.find("trouble inside the wait"), std::string::npos) << wait.log;
    EXPECT_EQ(world->globalType("after"), "nil");
    EXPECT_TRUE(global().canInput);
    EXPECT_FALSE(hasSleepChild(world->game()));
}

TEST_F(SleepTest, TheWorldGoesOnWhileTheGamesInputIsSwallowed)
{
    const std::shared_ptr<NPC> walker = addCharacter("walker", 0, tilesAway(kStart, 0, 6));
    auto touchable = std::make_shared<TouchableNpc>();
    touchable->Name = "target";
    touchable->tileX = kStart.x;
    touchable->tileY = kStart.y + 4;
    PlayerCommandTest::dressWithSprites(*touchable);
    world->game().npcManager()->addNpc(touchable, false);

    // Without a wait the touch reaches the character and sends the player
    // (the game's records go in after the frame's poll, which drops older ones).
    Engine& engine = Engine::getInstance();
    ASSERT_TRUE(engine.prepareFrame());
    engine.pushEvent(finger(AEventType::FingerDown));
    engine.pushEvent(finger(AEventType::FingerUp));
    world->game().pumpEvents();
    ASSERT_EQ(touchable->presses, 1) << "the touch must reach the character outside a wait";
    ASSERT_NE(player().nextAction, nullptr);
    player().nextAction.reset();
    touchable->presses = 0;

    const TileCoord walkerStart = walker->tile();
    const TileCoord walkerTarget = tilesAway(walkerStart, 4, 3);
    walker->walkTo(walkerTarget);
    world->input(5, finger(AEventType::FingerDown));
    world->input(6, finger(AEventType::FingerUp));

    run("sleep(1000)");

    EXPECT_EQ(touchable->presses, 0) << "delivered during the wait";
    EXPECT_EQ(player().nextAction, nullptr);
    EXPECT_EQ(player().tile(), kStart);
    EXPECT_NE(walker->tile(), walkerStart) << "the character stood still during the wait";
    // Nothing is left over for the frames after the wait.
    ASSERT_TRUE(engine.prepareFrame());
    world->game().pumpEvents();
    EXPECT_EQ(touchable->presses, 0) << "queued for after the wait";
    EXPECT_EQ(player().nextAction, nullptr);
}

class SlowFrameSleepTest : public SleepTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options = SleepTest::worldOptions();
        options.frameMs = 100;
        return options;
    }
};

TEST_F(SlowFrameSleepTest, SlowFramesCountAtMostFortyMilliseconds)
{
    // Each 100 ms frame counts 40 ms: ten counted frames after the one that
    // starts the count, not four.
    const auto wait = run("sleep(400)");
    EXPECT_EQ(wait.frames, 11);
    EXPECT_FALSE(hasSleepChild(world->game()));
}

}  // namespace
}  // namespace SleepCommandTest
