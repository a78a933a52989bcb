// Element clocks on a fake platform clock: the capped frame delta of a root,
// children taking their parent's delta, and pausing.
#include "FakeClock.h"
#include "ProbeElement.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using EngineTest::FakeClock;

TEST(ElementTimeTest, RootDeltaIsCappedAndTheLostTimeIsDropped)
{
    FakeClock clock;
    auto root = std::make_shared<Element>();
    EXPECT_EQ(root->time(), 0u);

    struct Step {
        std::uint64_t advance;
        std::uint64_t delta;
    };
    // A 100 ms frame advances by 40 and the timer is set back by 60; an
    // exact 40 ms frame needs no correction.
    const Step steps[] = {{16, 16}, {100, 40}, {40, 40}, {0, 0}, {41, 40}};
    std::uint64_t expectedTime = 0;
    for (const Step& step : steps) {
        clock.advance(step.advance);
        root->updateTime();
        expectedTime += step.delta;
        EXPECT_EQ(root->frameDelta(), step.delta) << "after " << step.advance << " ms";
        EXPECT_EQ(root->childDelta, step.delta);
        EXPECT_EQ(root->time(), expectedTime);
        EXPECT_EQ(root->now(), expectedTime) << "the clock is set back to the element time";
    }
}

TEST(ElementTimeTest, ARootAheadOfItsClockWaitsForIt)
{
    FakeClock clock;
    auto root = std::make_shared<Element>();
    root->elementTime = 500;  // ahead of the timer's reading of 0
    root->updateTime();
    EXPECT_EQ(root->frameDelta(), 0u);
    EXPECT_EQ(root->time(), 500u);
    EXPECT_EQ(root->now(), 500u);
    clock.advance(10);
    root->updateTime();
    EXPECT_EQ(root->frameDelta(), 10u);
}

TEST(ElementTimeTest, ChildrenTakeTheParentsDeltaUnlessTheirOwnClockIsPaused)
{
    FakeClock clock;
    auto root = std::make_shared<Element>();
    auto child = std::make_shared<Element>();
    auto grandchild = std::make_shared<Element>();
    root->addChild(child);
    child->addChild(grandchild);
    const auto tick = [&](std::uint64_t ms) {
        clock.advance(ms);
        root->updateTime();
        child->updateTime();
        grandchild->updateTime();
    };

    tick(20);
    EXPECT_EQ(child->frameDelta(), 20u);
    EXPECT_EQ(grandchild->frameDelta(), 20u);

    // A child whose own clock is paused gets 0, and so do its children.
    child->pauseTime(true);
    EXPECT_TRUE(child->isTimePaused());
    tick(20);
    EXPECT_EQ(root->frameDelta(), 20u);
    EXPECT_EQ(child->frameDelta(), 0u);
    EXPECT_EQ(grandchild->frameDelta(), 0u);
    child->pauseTime(false);

    // A paused root stands still: everybody below gets 0.
    root->pauseTime(true);
    tick(30);
    EXPECT_EQ(root->frameDelta(), 0u);
    EXPECT_EQ(child->frameDelta(), 0u);
    EXPECT_EQ(grandchild->frameDelta(), 0u);
    root->pauseTime(false);
    tick(30);
    EXPECT_EQ(root->frameDelta(), 30u);
    EXPECT_EQ(grandchild->frameDelta(), 30u);
    EXPECT_EQ(grandchild->time(), 50u);  // 20 + 0 + 0 + 30
}

TEST(ElementTimeTest, AChildClockContinuesFromItsElementTimeAcrossParents)
{
    FakeClock clock;
    auto first = std::make_shared<Element>();
    auto second = std::make_shared<Element>();
    clock.advance(300);
    second->setTime(5000);
    EXPECT_EQ(second->time(), 5000u);
    EXPECT_EQ(second->now(), 5300u);

    auto child = std::make_shared<Element>();
    child->elementTime = 1234;
    first->addChild(child);
    EXPECT_EQ(child->now(), 1234u);
    clock.advance(10);
    EXPECT_EQ(child->now(), 1244u) << "the child's clock runs with its parent's";

    child->elementTime = 2000;
    second->addChild(child);
    EXPECT_EQ(child->now(), 2000u);
    second->removeChild(child);
    EXPECT_EQ(child->now(), 2000u);
    clock.advance(5);
    EXPECT_EQ(child->now(), 2005u) << "a detached child counts the platform ticks";

    // Emptying a parent detaches every child's clock the same way.
    auto sibling = std::make_shared<Element>();
    second->addChild(child);
    second->addChild(sibling);
    child->elementTime = 3000;
    sibling->elementTime = 40;
    second->removeAllChildren();
    EXPECT_EQ(child->timer.getParent(), nullptr);
    EXPECT_EQ(sibling->timer.getParent(), nullptr);
    clock.advance(7);
    EXPECT_EQ(child->now(), 3007u);
    EXPECT_EQ(sibling->now(), 47u);

    child->resetTime();
    EXPECT_EQ(child->now(), 0u);
    EXPECT_EQ(child->time(), 0u);
}

}  // namespace
