#include "engine/core/Timer.h"

#include "FakeClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using EngineTest::FakeClock;

class TimerTest : public testing::Test {
protected:
    FakeClock clock{10000};
};

TEST_F(TimerTest, NewTimerReadsZeroAndRunsWithTheClock)
{
    Timer top;
    EXPECT_EQ(top.getTime(), 0u);
    clock.advance(40);
    Timer child(&top);
    EXPECT_EQ(child.getTime(), 0u);
    EXPECT_EQ(child.getParent(), &top);
    clock.advance(25);
    EXPECT_EQ(top.getTime(), 65u);
    EXPECT_EQ(child.getTime(), 25u);
}

TEST_F(TimerTest, ResumeContinuesWhereThePauseStopped)
{
    Timer timer;
    clock.advance(500);
    timer.setPaused(true);
    timer.setPaused(true);  // a repeated pause must not move the pause point
    clock.advance(300);
    EXPECT_EQ(timer.getTime(), 500u);
    timer.setPaused(false);
    EXPECT_EQ(timer.getTime(), 500u);
    clock.advance(20);
    EXPECT_EQ(timer.getTime(), 520u);
}

TEST_F(TimerTest, SetTimeOnAPausedTimerHoldsUntilResumed)
{
    Timer timer;
    clock.advance(50);
    timer.setPaused(true);
    // The clock moves on between the pause and the set: the set value must
    // be taken against the moment of the pause, not against the clock.
    clock.advance(200);
    timer.setTime(1000);
    EXPECT_EQ(timer.getTime(), 1000u);
    clock.advance(300);
    EXPECT_EQ(timer.getTime(), 1000u);
    timer.setPaused(false);
    clock.advance(5);
    EXPECT_EQ(timer.getTime(), 1005u);
}

TEST_F(TimerTest, SetTimeAheadOfTheBaseWrapsExactly)
{
    Timer timer;
    const std::uint64_t farAhead = 0xFFFFFFFFFFFF0000ull;  // far more than the clock's 10000
    timer.setTime(farAhead);
    clock.advance(7);
    EXPECT_EQ(timer.getTime(), farAhead + 7);
}

TEST_F(TimerTest, ResetOnAPausedTimerReadsZeroAndStaysPaused)
{
    Timer timer;
    clock.advance(400);
    timer.setPaused(true);
    timer.reset();
    EXPECT_EQ(timer.getTime(), 0u);
    clock.advance(100);
    EXPECT_EQ(timer.getTime(), 0u);
    EXPECT_TRUE(timer.isPaused());
}

TEST_F(TimerTest, PausingAParentFreezesTheWholeSubtree)
{
    Timer parent;
    Timer child(&parent);
    Timer grandchild(&child);
    clock.advance(100);
    parent.setPaused(true);
    clock.advance(1000);
    EXPECT_EQ(child.getTime(), 100u);
    EXPECT_EQ(grandchild.getTime(), 100u);
    parent.setPaused(false);
    EXPECT_EQ(grandchild.getTime(), 100u);  // no jump on resume
    clock.advance(10);
    EXPECT_EQ(child.getTime(), 110u);
    EXPECT_EQ(grandchild.getTime(), 110u);
}

TEST_F(TimerTest, MovingARunningTimerKeepsItsReading)
{
    Timer oldParent;
    Timer newParent;
    newParent.setTime(5000);
    Timer timer(&oldParent);
    clock.advance(700);
    timer.setParent(&newParent);
    EXPECT_EQ(timer.getTime(), 700u);
    clock.advance(10);
    EXPECT_EQ(timer.getTime(), 710u);
    timer.setParent(nullptr);  // detaching keeps it continuous too
    EXPECT_EQ(timer.getTime(), 710u);
    EXPECT_EQ(timer.getParent(), nullptr);
}

TEST_F(TimerTest, MovingAPausedTimerShiftsItsReadingByTheBaseDifference)
{
    Timer oldParent;     // reads 0
    Timer newParent;
    newParent.setTime(300);  // base 300 higher than the old one
    Timer timer(&oldParent);
    clock.advance(500);
    timer.setPaused(true);  // paused at old base 500
    timer.setParent(&newParent);
    // start moved by (800 - 500); paused-at stays 500, so the reading drops by 300.
    EXPECT_EQ(timer.getTime(), 200u);
    timer.setPaused(false);
    EXPECT_EQ(timer.getTime(), 200u);  // resumes from the shifted reading
}

TEST_F(TimerTest, DestroyingAParentLeavesChildrenCountingThePlatformTicks)
{
    auto parent = std::make_unique<Timer>();
    clock.advance(100);
    Timer child(parent.get());  // start = parent reading 100
    clock.advance(50);
    EXPECT_EQ(child.getTime(), 50u);
    parent.reset();
    EXPECT_EQ(child.getParent(), nullptr);
    EXPECT_EQ(child.getTime(), clock.now() - 100);
}

TEST_F(TimerTest, RemoveChildDropsEveryOccurrenceOfAChildAddedTwice)
{
    Timer parent;
    Timer other;
    {
        Timer child;
        parent.addChild(&child);
        parent.addChild(&child);
        parent.removeChild(&child);
        EXPECT_EQ(child.getParent(), nullptr);
        child.setParent(&other);
    }
    // Had the parent kept a second entry, its destruction would now touch the
    // destroyed child (the sanitizer build reports that).
}

TEST_F(TimerTest, DetachChildIgnoresATimerOfAnotherParent)
{
    Timer parent;
    Timer other;
    Timer child(&other);
    parent.detachChild(&child);
    EXPECT_EQ(child.getParent(), &other);
    other.detachChild(&child);
    EXPECT_EQ(child.getParent(), nullptr);
}

TEST_F(TimerTest, DetachChildrenMovesOnlyItsOwnChildrenAndKeepsTheirReadings)
{
    Timer parent;
    parent.setTime(4000);
    Timer other;
    Timer stays(&parent);
    Timer elsewhere(&other);
    auto first = std::make_unique<Timer>(&parent);
    auto twice = std::make_unique<Timer>(&parent);
    parent.addChild(twice.get());  // listed twice: both entries must go
    clock.advance(300);
    first->setPaused(true);
    clock.advance(20);

    // Each leaving timer must read what setParent(nullptr) would give it.
    Timer probeRunning(&parent);
    Timer probePaused(&parent);
    probeRunning.setTime(twice->getTime());
    probePaused.setTime(first->getTime());
    probePaused.setPaused(true);
    probeRunning.setParent(nullptr);
    probePaused.setParent(nullptr);

    parent.detachChildren({first.get(), twice.get(), &elsewhere, nullptr});
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(twice->getParent(), nullptr);
    EXPECT_EQ(stays.getParent(), &parent);
    EXPECT_EQ(elsewhere.getParent(), &other);
    EXPECT_EQ(twice->getTime(), probeRunning.getTime());
    EXPECT_EQ(first->getTime(), probePaused.getTime());
    first->setPaused(false);
    probePaused.setPaused(false);
    EXPECT_EQ(first->getTime(), probePaused.getTime());
    // Had the parent kept an entry of either, destroying them before it
    // would leave it a dangling pointer (the sanitizer build reports that).
    first.reset();
    twice.reset();
}

TEST_F(TimerTest, AddChildTakesTheChildFromItsPreviousParent)
{
    Timer newParent;
    {
        Timer oldParent;
        {
            Timer child(&oldParent);
            newParent.addChild(&child);
            EXPECT_EQ(child.getParent(), &newParent);
        }
        // The old parent must not remember the destroyed child.
    }
}

TEST_F(TimerTest, ATreeLoopIsRefused)
{
    Timer parent;
    Timer child(&parent);
    parent.setParent(&child);
    EXPECT_EQ(parent.getParent(), nullptr);
    child.setParent(&child);
    EXPECT_EQ(child.getParent(), &parent);
    child.addChild(&parent);
    EXPECT_EQ(parent.getParent(), nullptr);
    clock.advance(3);
    EXPECT_EQ(child.getTime(), 3u);
}

TEST_F(TimerTest, RootTimerCountsThePlatformClock)
{
    Timer& root = rootTimer();
    root.reset();
    clock.advance(42);
    EXPECT_EQ(root.getTime(), 42u);
}

}  // namespace
