// The helpers every action state shares: the step duration of walking and
// running, the release time of attacks and casts, and the choice between
// the plain and the combat-stance sprite.
#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/actions/ActionFrame.h"
#include "KindOnlyAction.h"
#include "actors/actions/NPCActionBase.h"
#include "npc/core/NPC.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A sprite of `frames` frames over `directions` directions, 100 ms a frame.
IMPImagePtr sprite(int frames, int directions = 1)
{
    // The frame count is the total over all directions, so sprite(16, 8) has two frames per
    // direction. The frames stay default-built because the helpers need only counts, the interval
    // and offsets.
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = 100;
    image->frames.resize(static_cast<std::size_t>(frames));
    return image;
}

// The character belongs to no world, so a game manager exists only in tests that create one. The
// settings are process-wide, hence the reset on both sides of a test.
class StepIntervalTest : public testing::Test {
protected:
    void SetUp() override
    {
        Config::settings() = ConfigSettings{};
        Config::setSpeedFactor(0.004f);
        npc->tileX = 10;
        npc->tileY = 20;
    }
    void TearDown() override { Config::settings() = ConfigSettings{}; }

    // The step of a state of `kind` toward the front of the path (or the
    // faced neighbour with an empty path).
    std::uint64_t stepTo(std::int32_t kind, float speed)
    {
        // The helper returns the interval and also stores it in the character; both results have
        // to agree.
        KindOnlyAction state(npc.get(), kind);
        const float returned = state.stepFrameInterval(speed);
        EXPECT_EQ(returned, static_cast<float>(npc->stepInterval));
        return npc->stepInterval;
    }

    std::shared_ptr<NPC> npc = std::make_shared<NPC>();
};

TEST_F(StepIntervalTest, TheWalkRuleScalesWithTheDistanceToTheNextTile)
{
    struct Case {
        const char* name;
        int direction;  // toward the path's only tile; -1 for the own tile
        float speed;
        std::uint64_t interval;
    };
    // One diagonal step at speed 1 takes 125 ms. Right and two rows down both take 177, which is
    // 125 times the square root of two (176.8) rounded, so distance is not counted in pixels,
    // where the two differ. Speed divides the result: 125 / 4 = 31.25 gives 31, and 125 / 1000
    // rounds to 0, so a walk interval may be zero.
    const Case cases[] = {
        {"diagonal neighbour", 1, 1.0f, 125},
        {"another diagonal", 7, 1.0f, 125},
        {"to the right", 6, 1.0f, 177},
        {"two rows down", 0, 1.0f, 177},
        {"speed 0 counts as 0.1", 1, 0.0f, 1250},
        {"negative speed", 1, -3.0f, 1250},
        {"NaN speed", 1, std::numeric_limits<float>::quiet_NaN(), 1250},
        {"the own tile counts as distance 1", -1, 1.0f, 125},
        {"speed 4", 3, 4.0f, 31},
        {"a very high speed may give 0", 5, 1000.0f, 0},
        {"an infinite speed gives 0", 5, std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases) {
        npc->path.clear();
        // The path is rebuilt for each case so that its front is the tile under test. For -1 the
        // distance is zero, which without its special rule would give an interval of 0.
        npc->path.push_back(c.direction < 0 ? npc->tile() : neighborTile(npc->tile(), c.direction));
        EXPECT_EQ(stepTo(2, c.speed), c.interval) << c.name;
    }
}

TEST_F(StepIntervalTest, AnEmptyPathTakesTheNeighbourTheCharacterFaces)
{
    npc->direction = 6;
    EXPECT_EQ(stepTo(2, 1.0f), 177u);
    npc->direction = 5;
    EXPECT_EQ(stepTo(2, 1.0f), 125u);
}

TEST_F(StepIntervalTest, WithoutAGameManagerRunningUsesTheWalkRule)
{
    npc->path.push_back(neighborTile(npc->tile(), 1));
    // Kinds 3 and 22 follow the run rule once a manager supplies a run speed. Here there is none
    // to read, so the speed argument counts again: 125 / 4 gives 31.
    EXPECT_EQ(stepTo(3, 1.0f), 125u);
    EXPECT_EQ(stepTo(22, 4.0f), 31u);
}

TEST(StepIntervalNoCharacterTest, WithoutACharacterTheSpeedComesBack)
{
    // Without a character there is no tile to measure from and nowhere to store an interval, so
    // the result is the unchanged speed and not a duration.
    KindOnlyAction state(nullptr, 2);
    EXPECT_EQ(state.stepFrameInterval(3.5f), 3.5f);
}

TEST_F(StepIntervalTest, TheRunRuleUsesThePacksRunSpeed)
{
    // The character is never added to this world; a live manager is enough for the run rule to
    // find its speed.
    TestSupport::GameWorld world;
    world.manager->global()->runSpeedPixelsPerSecond = 250;
    npc->path.push_back(neighborTile(npc->tile(), 1));
    // A diagonal step is 32 px across and 16 px down, 35.8 px long. At 250 px/s that takes 143 ms,
    // and half of it, 71.6, rounds to 72.
    EXPECT_EQ(stepTo(3, 1.0f), 72u) << "35.8 px at 250 px/s, doubled for the half steps";
    EXPECT_EQ(stepTo(22, 50.0f), 72u) << "the speed argument does not count";
    EXPECT_EQ(stepTo(2, 1.0f), 125u) << "walking keeps the walk rule";
    npc->AddMoveSpeedPercent = 100;
    EXPECT_EQ(stepTo(3, 1.0f), 36u) << "twice as fast";
    npc->AddMoveSpeedPercent = 0;
    world.manager->global()->runSpeedPixelsPerSecond = 100000;
    // The unclamped value would be about 0.18 ms and round to 0. Unlike the walk rule, the run
    // rule raises it to 1.
    EXPECT_EQ(stepTo(3, 1.0f), 1u) << "never below 1";
    world.manager->global()->runSpeedPixelsPerSecond = 0;
    EXPECT_EQ(stepTo(3, 1.0f), 125u) << "not set: the walk rule";
}

TEST(ReleaseTimeTest, TheReleaseFollowsTheRatioOfTheFrames)
{
    struct Case {
        std::uint64_t duration;
        std::uint64_t frames;
        std::int32_t a;
        std::int32_t b;
        std::uint64_t release;
    };
    // The release falls after whole frames, and the frames are divided before they are multiplied.
    // For 6 frames at 2/3, 6 / 3 * 2 = 4 frames of 150 ms give 600; for 4 frames, 4 / 3 * 2 = 2
    // frames give 450. At 4/5, 4 frames make no whole group, and one frame remains: 250. Ratios of
    // 1 or more, or with a zero or negative part, release at the end. Fractions round up, as 285.7
    // to 286.
    const Case cases[] = {
        {900, 6, 2, 3, 600},  {900, 4, 2, 3, 450},   {900, 6, 4, 3, 900},  {1000, 10, 4, 5, 800},
        {1000, 4, 4, 5, 250}, {0, 6, 2, 3, 0},       {900, 0, 2, 3, 0},    {900, 6, 0, 3, 900},
        {900, 6, 2, 0, 900},  {900, 6, -1, 3, 900},  {900, 6, 2, -3, 900}, {900, 6, 3, 3, 900},
        {1, 3, 1, 3, 1},      {1000, 7, 1, 3, 286},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NPCActionBase::releaseTime(c.duration, c.frames, c.a, c.b), c.release)
            << c.duration << " ms, " << c.frames << " frames, " << c.a << "/" << c.b;
    // The largest 64-bit value divides evenly by 3, so the expected value is exact; doubling it
    // first would wrap.
    EXPECT_EQ(NPCActionBase::releaseTime(std::numeric_limits<std::uint64_t>::max(), 3, 2, 3),
              std::numeric_limits<std::uint64_t>::max() / 3 * 2)
        << "no wrap-around on a huge duration";
}

TEST(ReleaseTimeTest, FramesPerDirectionComeFromTheSprite)
{
    EXPECT_EQ(NPCActionBase::framesPerDirection(sprite(16, 8)), 2u);
    // Integer division would give 3 / 8 = 0 frames and leave nothing to show, so the whole sprite
    // serves as one group.
    EXPECT_EQ(NPCActionBase::framesPerDirection(sprite(3, 8)), 3u) << "fewer frames than directions: one group";
    EXPECT_EQ(NPCActionBase::framesPerDirection(sprite(17, 8)), 2u);
    EXPECT_EQ(NPCActionBase::framesPerDirection(sprite(5, 0)), 5u) << "no directions count as one";
    EXPECT_EQ(NPCActionBase::framesPerDirection(nullptr), 0u);
}

// ---- Frame handles ----

TEST(ActionFrameTest, FramesComeFromTheDirectionsGroupWithTheirOffsets)
{
    // 16 frames over 8 directions, 100 ms each; frame i is drawn at (i, -i).
    IMPImagePtr image = sprite(16, 8);
    // Offsets equal to the frame index let the checks below read from x and y which frame supplied
    // them, and the opposite signs expose a swap.
    for (std::size_t i = 0; i < image->frames.size(); ++i) {
        image->frames[i].offsetX = static_cast<std::int32_t>(i);
        image->frames[i].offsetY = -static_cast<std::int32_t>(i);
    }
    struct Case {
        const char* name;
        std::int32_t direction;
        std::uint64_t time;
        bool once;
        std::int32_t index;
    };
    // Direction 3 starts at frame 3 * 2 = 6, and 150 / 100 = 1 selects frame 7. At 250 ms a loop
    // is at step 2, which wraps to 6. Direction 11 wraps to 3, but a negative direction is clamped
    // to 0 instead of wrapping.
    const Case cases[] = {
        {"first frame", 3, 0, true, 6},          {"second frame", 3, 150, true, 7},
        {"held once played", 3, 5000, true, 7},  {"looping wraps", 3, 250, false, 6},
        {"direction wraps", 11, 150, true, 7},   {"negative direction is 0", -2, 150, true, 1},
    };
    for (const Case& c : cases) {
        std::int32_t x = 99;
        std::int32_t y = 99;
        const ActionFrame frame = ActionFrame::atTime(image, c.direction, c.time, x, y, c.once);
        EXPECT_EQ(frame.image, image) << c.name;
        EXPECT_EQ(frame.index, c.index) << c.name;
        EXPECT_EQ(x, c.index) << c.name;
        EXPECT_EQ(y, -c.index) << c.name;
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Direction 5 owns frames 10 and 11; true selects the first and false the last. Both calls
    // write x, so the final check sees the second.
    EXPECT_EQ(ActionFrame::edge(image, 5, x, y, true).index, 10);
    EXPECT_EQ(ActionFrame::edge(image, 5, x, y, false).index, 11);
    EXPECT_EQ(x, 11);
}

TEST(ActionFrameTest, AnEmptySpriteGivesNoFrameAndLeavesTheOffsets)
{
    for (const IMPImagePtr& image : {IMPImagePtr{}, sprite(0, 8)}) {
        std::int32_t x = 7;
        std::int32_t y = 9;
        EXPECT_TRUE(ActionFrame::atTime(image, 2, 100, x, y, true).isEmpty());
        EXPECT_TRUE(ActionFrame::edge(image, 2, x, y, false).isEmpty());
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 9);
    }
}

// ---- Combat-stance sprites ----

struct FightCase {
    bool fighting;
    bool plainSprite;
    bool fightSprite;
    // The expected choice: a combat-stance sprite must exist, and the character must be fighting
    // or lack the plain sprite.
    bool useFight;
};

class FightVariantTest : public testing::Test {
protected:
    void TearDown() override { Config::settings() = ConfigSettings{}; }

    static void dress(NPC& npc, const FightCase& c)
    {
        // All three inputs are overwritten, missing sprites included, so one character can go
        // through the whole table without leftovers.
        npc.fighting = c.fighting;
        npc.actionResources[ActionResourceIndex::Walk].image = c.plainSprite ? sprite(8, 8) : nullptr;
        npc.actionResources[ActionResourceIndex::FightWalk].image = c.fightSprite ? sprite(8, 8) : nullptr;
    }
};

constexpr FightCase kFightCases[] = {
    {true, true, true, true},     {true, false, true, true},    {true, true, false, false},
    {true, false, false, false},  {false, true, true, false},   {false, false, true, true},
    {false, true, false, false},  {false, false, false, false},
};

TEST_F(FightVariantTest, TheCombatStanceSpriteIsUsedInCombatOrInPlaceOfAMissingOne)
{
    auto npc = std::make_shared<NPC>();
    KindOnlyAction walk(npc.get(), 2);
    for (const FightCase& c : kFightCases) {
        dress(*npc, c);
        EXPECT_EQ(walk.useFightVariant(2, 21), c.useFight)
            << "fighting " << c.fighting << ", plain " << c.plainSprite << ", fight " << c.fightSprite;
        EXPECT_EQ(walk.useFightVariantForDraw(2, 21), c.useFight) << "a character is shown as it acts";
    }
}

TEST_F(FightVariantTest, ThePlayerMayHideTheCombatStance)
{
    TestSupport::GameWorld world;
    Player& player = *world.player;
    KindOnlyAction walk(&player, 2);
    for (const bool shown : {true, false}) {
        Config::settings().showCombatStance = shown;
        for (const FightCase& c : kFightCases) {
            dress(player, c);
            // The condition groups as (shown or no plain sprite). Hiding the stance therefore
            // changes the drawing only when a plain sprite can replace it.
            const bool drawn = shown || !c.plainSprite ? c.useFight : false;
            EXPECT_EQ(walk.useFightVariantForDraw(2, 21), drawn)
                << "shown " << shown << ", fighting " << c.fighting << ", plain " << c.plainSprite << ", fight "
                << c.fightSprite;
            EXPECT_EQ(walk.useFightVariant(2, 21), c.useFight) << "what it does is unchanged";
        }
    }
}

TEST(QueuedNextActionTest, NothingIsHandedOverWithoutAQueue)
{
    TestSupport::GameWorld world;
    KindOnlyAction walk(world.player.get(), 2);
    // An unchanged counter shows that the refused handover did not switch the state on the way.
    const std::uint64_t counter = world.player->actionController->changeCounter();
    EXPECT_FALSE(walk.applyQueuedNextAction(nullptr, true, false));
    EXPECT_FALSE(walk.applyQueuedNextAction(world.player.get(), true, true));
    EXPECT_EQ(world.player->actionController->changeCounter(), counter);
}

}  // namespace
