/*
 * Drives the fishing state machine with scripted draws in place of chance. cast() leaves Idle, and
 * advance() then passes Casting, Waiting and Biting as their times run out, drawing the waiting
 * time and the strength of the fish on the way to Hooked. Pulls tire the fish and may start a
 * struggle, which advance() ends again. The fish is either lifted or escapes after too many pulls
 * during struggles, and both lead back to Idle. Actions return event bits, with 0 for a refused
 * action as well as for a calm pull.
 */
#include "menus/dialogs/gamble/rules/FishingState.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// A random source that hands out a scripted table of draws and records the
// bounds it was asked for.
class FishingDrawTable {
public:
    explicit FishingDrawTable(std::deque<std::int32_t> draws) : draws_(std::move(draws)) {}

    // The function returned holds a pointer to this table, so the table must live at least as long
    // as the function is in use. Several sources made from one table share its remaining draws.
    FishingRandom source()
    {
        return [this](std::int32_t low, std::int32_t high) {
            bounds.emplace_back(low, high);
            if (draws_.empty()) {
                // A draw beyond the script fails the test but still returns a value inside the
                // bounds, so that the code under test can finish its step.
                ADD_FAILURE() << "unexpected draw between " << low << " and " << high;
                return low;
            }
            const std::int32_t value = draws_.front();
            draws_.pop_front();
            return value;
        };
    }
    // Together with the failure for surplus draws, this proves that exactly the scripted number of
    // draws was made.
    bool exhausted() const { return draws_.empty(); }

    // Records a request before the script is looked at, so an empty list means that nothing was
    // drawn at all.
    std::vector<std::pair<std::int32_t, std::int32_t>> bounds;

private:
    std::deque<std::int32_t> draws_;
};

// Casts and lets the clock run until a fish of `strength` is hooked.
void hookFishOf(FishingState& fishing, std::int32_t strength)
{
    // The first draw is the waiting time in seconds, the second the strength. The single step of
    // INT_MAX covers the 1375 ms of the cast, the 2000 ms of waiting and the 250 ms of the bite. A
    // failed ASSERT leaves just this helper, and the calling test goes on.
    FishingDrawTable draws({2, strength});
    fishing.cast();
    ASSERT_EQ(fishing.advance(INT_MAX, draws.source()),
              FishingEvents::kCastLanded | FishingEvents::kBite | FishingEvents::kHooked);
    ASSERT_EQ(fishing.state(), FishingState::Hooked);
}

// Pulls once with the struggle draw given (and, when it starts a struggle,
// its length in seconds).
std::uint32_t pullWith(FishingState& fishing, std::deque<std::int32_t> draws)
{
    // The number of draws tells what must happen: one value stands for a calm pull, two for a pull
    // that starts a struggle and also draws its length. A value left over fails the check below.
    FishingDrawTable table(std::move(draws));
    const std::uint32_t events = fishing.pull(table.source());
    EXPECT_TRUE(table.exhausted());
    return events;
}

// Hooks the weakest fish and pulls it calmly down to 14, where the next
// pull allows the lift.
void hookTiredFish(FishingState& fishing)
{
    // Each pull takes 2 off: 18, 16, 14. A struggle draw of 50 keeps both pulls calm.
    hookFishOf(fishing, FishingState::kMinHookedStrength);
    ASSERT_EQ(pullWith(fishing, {50}), 0u);
    ASSERT_EQ(pullWith(fishing, {50}), 0u);
    ASSERT_EQ(fishing.fishStrength(), 14);
    ASSERT_FALSE(fishing.canLift());
}

TEST(FishingState, OneLongStepPassesSeveralStates)
{
    FishingState fishing;
    fishing.reset();
    EXPECT_EQ(fishing.cast(), 0u);
    EXPECT_EQ(fishing.state(), FishingState::Casting);

    // The cast, the wait and the bite take 1375 + 2000 + 250 = 3625 ms. The rest of the 5000 ms is
    // dropped, since Hooked has no time limit.
    FishingDrawTable draws({2, 40});
    EXPECT_EQ(fishing.advance(5000, draws.source()),
              FishingEvents::kCastLanded | FishingEvents::kBite | FishingEvents::kHooked);
    EXPECT_EQ(fishing.state(), FishingState::Hooked);
    EXPECT_EQ(fishing.fishStrength(), 40);
    EXPECT_EQ(fishing.waitMs(), 2000);
    EXPECT_EQ(fishing.stateElapsedMs(), 0) << "Hooked does not count time";
    EXPECT_TRUE(fishing.floatLanded());
    // The bounds are inclusive: 2 to 9 seconds of waiting, then a strength of 18 to 79.
    const std::vector<std::pair<std::int32_t, std::int32_t>> expectedBounds = {{2, 9}, {18, 79}};
    EXPECT_EQ(draws.bounds, expectedBounds);
}

TEST(FishingState, DrawsOutsideTheirBoundsAreKeptInside)
{
    FishingState fishing;
    fishing.cast();
    // The state does not rely on its random source to keep to the bounds: a draw below the range
    // becomes 2 seconds, one above it becomes 79.
    FishingDrawTable draws({-1000000, 500});
    fishing.advance(INT_MAX, draws.source());
    EXPECT_EQ(fishing.waitMs(), 2000);
    EXPECT_EQ(fishing.fishStrength(), 79);
}

TEST(FishingState, TimedStatesChangeWhenTheirTimeIsUsedUp)
{
    struct Case {
        // The steps are passed to advance() one after another. lastEvents belongs to the last of
        // them, so events of earlier steps do not show up in it.
        std::vector<std::int32_t> steps;
        FishingState::State state;
        std::int32_t elapsed;
        std::uint32_t lastEvents;
    };
    // With a wait of 3 seconds the limits are 1375, 3000 and 250 ms. A state ends when its time is
    // reached exactly, not one millisecond later, and what is left over counts for the next one:
    // 1376 puts 1 ms into Waiting. A negative step counts as none.
    const Case cases[] = {
        {{1374}, FishingState::Casting, 1374, 0},
        {{1375}, FishingState::Waiting, 0, FishingEvents::kCastLanded},
        {{1374, 1}, FishingState::Waiting, 0, FishingEvents::kCastLanded},
        {{1376}, FishingState::Waiting, 1, FishingEvents::kCastLanded},
        {{1375, 2999}, FishingState::Waiting, 2999, 0},
        {{1375, 3000}, FishingState::Biting, 0, FishingEvents::kBite},
        {{1375, 3000, 249}, FishingState::Biting, 249, 0},
        {{1375 + 3000 + 250}, FishingState::Hooked, 0, FishingEvents::kCastLanded | FishingEvents::kBite |
                                                           FishingEvents::kHooked},
        {{1000, -50, 0}, FishingState::Casting, 1000, 0},
    };
    for (const Case& c : cases) {
        FishingState fishing;
        fishing.cast();
        // The strength of 50 is used just by the row that gets as far as Hooked. The other rows
        // leave it undrawn, so the table is not checked for being used up.
        FishingDrawTable draws({3, 50});
        std::uint32_t events = 0;
        for (std::int32_t step : c.steps)
            events = fishing.advance(step, draws.source());
        EXPECT_EQ(fishing.state(), c.state) << c.steps.size() << " steps, first " << c.steps.front();
        EXPECT_EQ(fishing.stateElapsedMs(), c.elapsed) << c.steps.front();
        EXPECT_EQ(events, c.lastEvents) << c.steps.front();
    }
}

TEST(FishingState, IdleAndHookedConsumeNoTime)
{
    FishingState fishing;
    // An empty script: any draw made through it fails the test.
    FishingDrawTable none({});
    EXPECT_EQ(fishing.advance(INT_MAX, none.source()), 0u);
    EXPECT_EQ(fishing.state(), FishingState::Idle);
    EXPECT_EQ(fishing.stateElapsedMs(), 0);

    hookFishOf(fishing, 30);
    EXPECT_EQ(fishing.advance(INT_MAX, none.source()), 0u);
    EXPECT_EQ(fishing.state(), FishingState::Hooked);
    EXPECT_EQ(fishing.stateElapsedMs(), 0);
    EXPECT_TRUE(none.bounds.empty());

    // The longest step also ends a struggle without overflowing.
    ASSERT_EQ(pullWith(fishing, {0, 4}), FishingEvents::kStruggleBegan);
    EXPECT_EQ(fishing.struggleMs(), 4000);
    // Puts 1000 ms on the struggle's clock first, so that the step of INT_MAX is added to a value
    // that is not 0. A plain 32-bit sum would overflow there.
    fishing.advance(1000, none.source());
    EXPECT_EQ(fishing.advance(INT_MAX, none.source()), FishingEvents::kStruggleEnded);
    EXPECT_EQ(fishing.state(), FishingState::Hooked);
    EXPECT_TRUE(fishing.keepPulling());
}

TEST(FishingState, AFishIsLiftedOncePullsTireIt)
{
    FishingState fishing;
    hookFishOf(fishing, 18);
    EXPECT_EQ(fishingStatusText(fishing), "有鱼咬饵，快拉线~~~");
    EXPECT_EQ(fishing.lift(), 0u) << "too strong to lift";

    // What counts is the strength before the pull: those starting at 18 and 16 do not allow the
    // lift, the one starting at 14 does, and it leaves 12.
    const std::pair<std::int32_t, bool> afterPull[] = {{16, false}, {14, false}, {12, true}};
    for (const auto& [strength, liftable] : afterPull) {
        EXPECT_TRUE(fishing.isPullAllowed());
        EXPECT_EQ(pullWith(fishing, {10}), 0u) << "a draw of 10 starts no struggle";
        EXPECT_EQ(fishing.fishStrength(), strength);
        EXPECT_EQ(fishing.canLift(), liftable);
    }
    EXPECT_EQ(fishingStatusText(fishing), "可以提竿~~");
    // isPullAllowed() turns false once the fish can be lifted, but pull() does not refuse because
    // of it: the strength still drops from 12 to 10. The temporary table lives until the end of
    // the statement, long enough for the source taken from it.
    EXPECT_FALSE(fishing.isPullAllowed());
    EXPECT_EQ(fishing.pull(FishingDrawTable({50}).source()), 0u) << "pulling further stays possible";
    EXPECT_EQ(fishing.fishStrength(), 10);

    EXPECT_EQ(fishing.lift(), FishingEvents::kCaught);
    EXPECT_EQ(fishing.caughtCount(), 1);
    EXPECT_EQ(fishing.state(), FishingState::Idle);
    // Without a fish on the hook the strength reads 100, after a catch as well as after an escape.
    EXPECT_EQ(fishing.fishStrength(), 100);
    EXPECT_FALSE(fishing.canLift());
    EXPECT_TRUE(fishing.floatLanded()) << "the float stays drawn between fish";
}

// The lift comes with the pull that starts at exactly the lift strength,
// not with the one before it.
TEST(FishingState, APullFromExactlyTheLiftStrengthAllowsTheLift)
{
    FishingState fishing;
    // Built from the constants, so the test still fits if they are changed, as long as the sum
    // stays within the range a hooked fish can have. Outside it the strength would be moved to the
    // nearest limit.
    hookFishOf(fishing, FishingState::kLiftStrength + 2 * FishingState::kStrengthPerPull);
    const std::pair<std::int32_t, bool> afterPull[] = {
        {FishingState::kLiftStrength + FishingState::kStrengthPerPull, false},
        {FishingState::kLiftStrength, false},
        {FishingState::kLiftStrength - FishingState::kStrengthPerPull, true},
    };
    for (const auto& [strength, liftable] : afterPull) {
        EXPECT_EQ(pullWith(fishing, {10}), 0u);
        EXPECT_EQ(fishing.fishStrength(), strength);
        EXPECT_EQ(fishing.canLift(), liftable) << "after the pull down to " << strength;
        // Tries the lift after every pull. A refused lift changes nothing, so the loop can go on,
        // and the last one lands the fish.
        EXPECT_EQ(fishing.lift() == FishingEvents::kCaught, liftable);
    }
}

TEST(FishingState, TheLiftStaysAllowedDuringAStruggle)
{
    FishingState fishing;
    hookTiredFish(fishing);
    // A draw of 9 out of 0 to 100 starts a struggle, while 10 does not. The second draw is its
    // length, 2 to 4 seconds.
    FishingDrawTable draws({9, 3});
    EXPECT_EQ(fishing.pull(draws.source()), FishingEvents::kStruggleBegan);
    const std::vector<std::pair<std::int32_t, std::int32_t>> expectedBounds = {{0, 100}, {2, 4}};
    EXPECT_EQ(draws.bounds, expectedBounds);
    EXPECT_EQ(fishing.state(), FishingState::Struggling);
    EXPECT_EQ(fishing.struggleMs(), 3000);
    // The pull started at 14, so the same pull both allowed the lift and began the struggle. One
    // does not cancel the other.
    EXPECT_TRUE(fishing.canLift());
    EXPECT_EQ(fishingStatusText(fishing), "鱼挣扎过猛，此时切勿轻举妄动!");
    EXPECT_EQ(fishing.lift(), FishingEvents::kCaught);
    EXPECT_EQ(fishing.caughtCount(), 1);
}

TEST(FishingState, StrugglePullsAddUpOverStrugglesUntilTheFishEscapes)
{
    FishingState fishing;
    // Catches one fish first, so that the counts at the end show an escape leaving the catches
    // alone. The refused lift at 14 is checked on the way.
    hookTiredFish(fishing);
    ASSERT_EQ(fishing.lift(), 0u);
    ASSERT_EQ(pullWith(fishing, {50}), 0u);
    ASSERT_EQ(fishing.lift(), FishingEvents::kCaught);

    hookFishOf(fishing, 40);
    FishingDrawTable none({});
    // This fish is strong enough that the lift stays out of reach for the whole test.
    ASSERT_EQ(pullWith(fishing, {9, 2}), FishingEvents::kStruggleBegan);
    EXPECT_EQ(fishing.pullWhileStruggling(), FishingEvents::kStrugglePull);
    EXPECT_EQ(fishing.pullWhileStruggling(), FishingEvents::kStrugglePull);
    EXPECT_EQ(fishing.strugglePulls(), 2);
    EXPECT_EQ(fishing.advance(2000, none.source()), FishingEvents::kStruggleEnded);
    EXPECT_EQ(fishing.strugglePulls(), 2) << "the count belongs to the fish, not the struggle";
    EXPECT_EQ(fishingStatusText(fishing), "继续拉线~~~");

    ASSERT_EQ(pullWith(fishing, {0, 2}), FishingEvents::kStruggleBegan);
    // The third pull during a struggle loses the fish, although two of them were made in the
    // struggle before. The events of the pull and of the escape arrive together.
    EXPECT_EQ(fishing.pullWhileStruggling(), FishingEvents::kStrugglePull | FishingEvents::kEscaped);
    EXPECT_EQ(fishing.escapedCount(), 1);
    EXPECT_EQ(fishing.caughtCount(), 1);
    EXPECT_EQ(fishing.state(), FishingState::Idle);
    // The count starts again at 0 for the next fish.
    EXPECT_EQ(fishing.strugglePulls(), 0);
    EXPECT_EQ(fishing.fishStrength(), 100);
    EXPECT_FALSE(fishing.keepPulling());
}

TEST(FishingState, AfterAStruggleTheLineIsPulledUntilTheFishTires)
{
    FishingState fishing;
    FishingDrawTable none({});
    hookFishOf(fishing, 18);
    ASSERT_EQ(pullWith(fishing, {9, 2}), FishingEvents::kStruggleBegan);  // 18 -> 16
    fishing.advance(2000, none.source());
    EXPECT_EQ(fishingStatusText(fishing), "继续拉线~~~");
    EXPECT_TRUE(fishing.isPullAllowed());

    // A struggle leaves keepPulling() set, and a pull clears it when it starts at the lift
    // strength. This one starts at 16 and leaves it set, the next starts at 14 and clears it.
    ASSERT_EQ(pullWith(fishing, {50}), 0u);  // starts at 16
    EXPECT_TRUE(fishing.keepPulling());
    EXPECT_EQ(fishingStatusText(fishing), "继续拉线~~~");
    ASSERT_EQ(pullWith(fishing, {50}), 0u);  // starts at 14
    EXPECT_FALSE(fishing.keepPulling());
    EXPECT_TRUE(fishing.canLift());
    EXPECT_EQ(fishingStatusText(fishing), "可以提竿~~");

    // A struggle of a liftable fish: afterwards pulling is allowed again.
    ASSERT_EQ(pullWith(fishing, {9, 2}), FishingEvents::kStruggleBegan);
    fishing.advance(2000, none.source());
    // The lift is still allowed, but the status asks for more pulling: after a struggle that text
    // goes before the one for lifting.
    EXPECT_TRUE(fishing.canLift());
    EXPECT_TRUE(fishing.isPullAllowed());
    EXPECT_EQ(fishingStatusText(fishing), "继续拉线~~~");
}

// A copy of what the getters report at one moment. Comparing two of them shows whether an action
// changed anything.
struct FishingSnapshot {
    FishingState::State state;
    std::int32_t strength, strugglePulls, caught, escaped, elapsed, waitMs, struggleMs;
    bool canLift, floatLanded, keepPulling;

    explicit FishingSnapshot(const FishingState& f)
        : state(f.state()), strength(f.fishStrength()), strugglePulls(f.strugglePulls()), caught(f.caughtCount()),
          escaped(f.escapedCount()), elapsed(f.stateElapsedMs()), waitMs(f.waitMs()), struggleMs(f.struggleMs()),
          canLift(f.canLift()), floatLanded(f.floatLanded()), keepPulling(f.keepPulling())
    {
    }
    // The default comparison covers every member. A new member is compared without further work,
    // but the constructor has to fill it in as well.
    bool operator==(const FishingSnapshot&) const = default;
};

TEST(FishingState, ActionsInTheWrongStateChangeNothing)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> clock;  // steps after casting; empty: never cast
        bool hook;
        std::string status;
    };
    // The cast takes 1375 ms and the wait 3000, so 1400 is 25 ms into Waiting and 4475 is 100 ms
    // into Biting, short of its 250. The states before the hook have no status text.
    const Case cases[] = {
        {"Idle", {}, false, ""},
        {"Casting", {100}, false, ""},
        {"Waiting", {1400}, false, ""},
        {"Biting", {1375 + 3000 + 100}, false, ""},
        {"Hooked", {}, true, "有鱼咬饵，快拉线~~~"},
    };
    for (const Case& c : cases) {
        FishingState fishing;
        // Holds just the wait of 3 seconds. A row that ran on to the hook would ask for a strength
        // and fail.
        FishingDrawTable draws({3});
        if (c.hook)
            hookFishOf(fishing, 60);
        if (!c.clock.empty()) {
            fishing.cast();
            fishing.advance(c.clock.front(), draws.source());
        }
        const FishingSnapshot before(fishing);
        FishingDrawTable none({});
        // cast() is the right action in Idle and pull() in Hooked, so each is left out in its own
        // state. The other actions must be refused in all five.
        if (c.hook || !c.clock.empty()) {
            EXPECT_EQ(fishing.cast(), 0u) << c.name;
        }
        if (!c.hook) {
            EXPECT_EQ(fishing.pull(none.source()), 0u) << c.name;
        }
        EXPECT_EQ(fishing.pullWhileStruggling(), 0u) << c.name;
        EXPECT_EQ(fishing.lift(), 0u) << c.name;
        EXPECT_TRUE(FishingSnapshot(fishing) == before) << c.name;
        EXPECT_EQ(fishingStatusText(fishing), c.status) << c.name;
        EXPECT_TRUE(none.bounds.empty()) << c.name;
    }

    FishingState struggling;
    // The pull leaves the fish at 58, far above the lift strength, so the refused lift is due to
    // its strength. A struggle by itself does not forbid lifting.
    hookFishOf(struggling, 60);
    ASSERT_EQ(pullWith(struggling, {0, 2}), FishingEvents::kStruggleBegan);
    const FishingSnapshot before(struggling);
    FishingDrawTable none({});
    EXPECT_EQ(struggling.cast(), 0u);
    // During a struggle pull() is refused without a draw. pullWhileStruggling() is the call that
    // counts there.
    EXPECT_EQ(struggling.pull(none.source()), 0u);
    EXPECT_EQ(struggling.lift(), 0u) << "not tired yet";
    EXPECT_TRUE(FishingSnapshot(struggling) == before);
}

}  // namespace
