// Fishing played on the menu: the cast, the fishing clock, pulling and
// lifting with keys and pad, the catch and escape messages and what the
// game answers.
#include "GambleWorld.h"

#include <gtest/gtest.h>

namespace GambleFishingTest {

using EngineTest::ScriptedRandom;
using GambleMenuTest::Frame;
using GambleMenuTest::GambleWorld;
using GambleMenuTest::joined;

constexpr std::uint64_t kFrameMs = 40;

// Frames of nothing but time.
std::vector<Frame> idle(std::size_t count)
{
    return std::vector<Frame>(count);
}

std::vector<Frame> pageDown(GambleWorld& table)
{
    if (!table.world.pad)
        table.world.connectPad();
    return {{.input = [&table] { table.world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f); }},
            {.input = [&table] { table.world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f); }}};
}

// A fishing game in the menu, hooked with a fish of `strength`.
void hookFish(GambleMenu& menu, ScriptedRandom& random, std::int32_t strength)
{
    menu.startFishing();
    menu.doMainAction();
    random.script({2, strength});
    menu.fishing.advance(1375 + 2000 + 250, [](std::int32_t low, std::int32_t high) {
        return Engine::getRandomInt(low, high);
    });
}

TEST(GambleFishing, ReturnCastsAndTheFishBitesAfterCastWaitAndBite)
{
    GambleWorld table;
    // A 2 s wait, a fish of strength 40.
    ScriptedRandom random({2, 40});
    std::vector<std::uint64_t> biteSeen;
    std::uint64_t castAt = 0;
    // Watched from the cast's own frame on.
    std::vector<Frame> frames = joined({GambleWorld::keyPress(SDL_SCANCODE_RETURN), idle(95)});
    for (Frame& frame : frames)
        frame.check = [&] {
            GambleMenu& menu = table.menu();
            if (castAt == 0 && menu.fishing.state() == FishingState::Casting)
                castAt = menu.time() - kFrameMs;  // the cast's frame moved it by one frame already
            if (biteSeen.empty() && table.caption("status") == "有鱼咬饵，快拉线~~~")
                biteSeen.push_back(menu.time());
        };
    bool caught = true;
    table.play([&](GambleMenu& menu) { caught = menu.showFishGame(); }, joined({frames, table.click("leave")}),
               kFrameMs);
    ASSERT_EQ(biteSeen.size(), 1u);
    ASSERT_NE(castAt, 0u);
    // The first frame whose time reaches 1375 + 2000 + 250 ms after the cast.
    EXPECT_EQ(biteSeen[0] - castAt, 3640u);
    EXPECT_EQ(table.menu().fishing.fishStrength(), 40);
    EXPECT_FALSE(caught) << "leaving without a catch";
}

TEST(GambleFishing, ReturnPullsAndPageDownLiftsOnlyOnceTheFishIsTired)
{
    GambleWorld table;
    ScriptedRandom random;
    bool caught = false;
    std::vector<std::string> statuses;
    const auto note = [&] { statuses.push_back(table.caption("status")); };
    // A fish of 18: pulls at 18 and 16 leave it tired at 14; the third pull
    // starts at 14 and allows the lift. No struggles (draws of 100).
    // The first frame's input runs before the game starts; the fish is
    // hooked inside the game's loop.
    std::vector<Frame> frames = joined({
        {{}},
        {{.input =
              [&] {
                  hookFish(table.menu(), random, 18);
                  random.script({100});
              }}},
        pageDown(table),
        {{.check = [&] { EXPECT_EQ(table.menu().fishing.state(), FishingState::Hooked) << "no lift yet"; }}},
        GambleWorld::keyPress(SDL_SCANCODE_RETURN),
        GambleWorld::keyPress(SDL_SCANCODE_RETURN),
        GambleWorld::keyPress(SDL_SCANCODE_RETURN),
        {{.check = [&] {
            EXPECT_TRUE(table.menu().fishing.canLift());
            EXPECT_EQ(table.menu().fishing.fishStrength(), 12);
            note();
        }}},
        pageDown(table),
        {{.check = note}},
    });
    std::vector<Frame> after = idle(40);
    for (Frame& frame : after)
        frame.check = [&] {
            if (statuses.back() != table.caption("status"))
                note();
        };
    table.play([&](GambleMenu& menu) { caught = menu.showFishGame(); },
               joined({frames, after, table.click("leave")}), kFrameMs);
    EXPECT_EQ(statuses, (std::vector<std::string>{"可以提竿~~", "钓上一条大鱼", "点击抛竿开始"}));
    EXPECT_EQ(table.menu().fishing.caughtCount(), 1);
    EXPECT_TRUE(caught);
}

TEST(GambleFishing, TheCatchMessageLastsFifteenHundredMsAndAnEscapeIsTold)
{
    GambleWorld table;
    GambleMenu& menu = table.menu();
    ScriptedRandom random;
    hookFish(menu, random, 18);
    random.script({100});
    for (int pull = 0; pull < 3; ++pull)
        menu.pullFishLine();
    menu.liftRod();
    EXPECT_TRUE(menu.result);
    EXPECT_EQ(menu.fishMessage, "钓上一条大鱼");
    EXPECT_EQ(menu.fishMessageUntilMs, menu.time() + 1500);
    EXPECT_EQ(menu.fishingStatusLine(), "钓上一条大鱼");

    // A struggle at once, three pulls during it: the fish is gone.
    hookFish(menu, random, 60);
    random.script({0, 2});
    menu.pullFishLine();
    ASSERT_TRUE(menu.fishing.isStruggling());
    for (int pull = 0; pull < 3; ++pull)
        menu.pullDuringStruggle();
    EXPECT_TRUE(menu.fishing.isIdle());
    EXPECT_EQ(menu.fishMessage, "鱼跑了");
    EXPECT_EQ(menu.fishingStatusLine(), "鱼跑了");
    EXPECT_EQ(menu.fishing.escapedCount(), 1);
    menu.fishMessageUntilMs = menu.time();
    EXPECT_EQ(menu.fishingStatusLine(), "") << "the status of the state once the message is over";
}

TEST(GambleFishing, ActionsInOtherStatesDoNothing)
{
    GambleWorld table;
    GambleMenu& menu = table.menu();
    ScriptedRandom random({2, 40, 100});
    menu.startFishing();
    menu.visible = 1;
    // Idle: no pull, struggle pull or lift; PageDown is still taken.
    menu.pullFishLine();
    menu.pullDuringStruggle();
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::PageDown));
    EXPECT_TRUE(menu.fishing.isIdle());
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(menu.fishing.state(), FishingState::Casting);
    // Casting: Confirm neither casts again nor pulls.
    const std::size_t draws = random.draws();
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::Confirm));
    menu.doMainAction();
    menu.liftRod();
    EXPECT_EQ(menu.fishing.state(), FishingState::Casting);
    EXPECT_EQ(menu.fishing.stateElapsedMs(), 0);
    EXPECT_EQ(random.draws(), draws);
    EXPECT_FALSE(menu.onHandleUIAction(UIAction::Up));
    // A finished game casts no more.
    menu.startFishing();
    menu.finishGame();
    menu.doMainAction();
    EXPECT_TRUE(menu.fishing.isIdle());
    menu.visible = 0;
}

TEST(GambleFishing, ALongFrameMovesTheLineByFortyMsAndTheStartFrameByNothing)
{
    GambleWorld table;
    ScriptedRandom random({2, 40});
    std::vector<std::int32_t> elapsed;
    // The cast's own frame counts: its update comes after the key.
    std::vector<Frame> frames = joined({GambleWorld::keyPress(SDL_SCANCODE_RETURN), idle(3)});
    for (Frame& frame : frames)
        frame.check = [&] { elapsed.push_back(table.menu().fishing.stateElapsedMs()); };
    table.play([](GambleMenu& menu) { menu.showFishGame(); }, frames, 250);
    EXPECT_EQ(elapsed, (std::vector<std::int32_t>{40, 80, 120, 160, 200}));

    // A later game counts from its own start, not from the last game's
    // last update.
    GambleMenu& menu = table.menu();
    menu.setTime(menu.time() + 5000);
    menu.startFishing();
    menu.doMainAction();
    menu.updateFishState();
    EXPECT_EQ(menu.fishing.state(), FishingState::Casting);
    EXPECT_EQ(menu.fishing.stateElapsedMs(), 0);
}

}  // namespace GambleFishingTest
