// The restore gesture's input lock is let go of whatever ends the gesture:
// a world without a game controller, freeing the world and destroying it.
#include "GamePackFixture.h"
#include "GameWorldDoubles.h"

#include "platform/config/Config.h"

#include <gtest/gtest.h>

#include <vector>

namespace TouchRestoreGestureLock {

using namespace GameTest;

// Deliberately out of id order (3, 1, 2), so that a snapshot reading 1, 2, 3 proves the gesture
// sorts the fingers.
const std::vector<TouchFingerRecord> kThreeFingers = {{3, 300, 200}, {1, 200, 200}, {2, 250, 200}};

class TouchRestoreGestureTest : public GamePackFixture {
protected:
    void SetUp() override
    {
        GamePackFixture::SetUp();
        world = std::make_shared<GameManager>(standardProfile(), nullptr, recordingFactories(log, doubles));
    }
    void TearDown() override
    {
        // Releases the world before the base fixture is torn down, so its destructor still runs
        // within the set-up it was built on.
        world.reset();
        GamePackFixture::TearDown();
    }
    // Three fingers on hidden controls: the lock is taken and a hold begins.
    void holdThreeFingers(std::uint64_t at)
    {
        // The first call only starts the hold, hence false. The lock is checked twice: as the
        // world's own flag and as the input lock shared through Element.
        EXPECT_FALSE(world->updateTouchRestoreGesture(kThreeFingers, at, false, false, false));
        ASSERT_TRUE(world->isGestureInputLocked());
        ASSERT_TRUE(Element::isInputLocked());
    }

    CallLog log;
    WorldDoubles doubles;
    std::shared_ptr<GameManager> world;
};

TEST_F(TouchRestoreGestureTest, TheHoldIsKeptInPointerOrder)
{
    holdThreeFingers(500);
    // A reference into the world's state, so the checks after the second update see the new values
    // without fetching it again.
    const TouchRestoreGestureState& gesture = world->touchVisibilityState().gesture;
    EXPECT_EQ(gesture.holdStart, 500u);
    EXPECT_EQ(gesture.snapshot, (std::vector<TouchFingerRecord>{{1, 200, 200}, {2, 250, 200}, {3, 300, 200}}));
    // The hold began at 500, so 1500 is exactly 1000 ms later, the moment at which the gesture
    // fires.
    EXPECT_TRUE(world->updateTouchRestoreGesture(kThreeFingers, 1500, false, false, false));
    EXPECT_TRUE(gesture.fired);
    EXPECT_TRUE(gesture.done);
}

TEST_F(TouchRestoreGestureTest, FreeingOrDestroyingTheWorldLetsGoOfTheLock)
{
    holdThreeFingers(500);
    // Freeing keeps the object itself alive, so its gesture state can still be read, and a new
    // hold can begin at 600.
    world->freeResource();
    EXPECT_FALSE(world->isGestureInputLocked());
    EXPECT_FALSE(Element::isInputLocked());
    const TouchRestoreGestureState& gesture = world->touchVisibilityState().gesture;
    EXPECT_TRUE(gesture.snapshot.empty());
    EXPECT_EQ(gesture.holdStart, 0u);
    EXPECT_FALSE(gesture.done || gesture.fired || gesture.releasePending);

    holdThreeFingers(600);
    // With the object gone only the shared lock can be asked; if it stayed set, input would remain
    // blocked with no world left to release it.
    world.reset();
    EXPECT_FALSE(Element::isInputLocked());
}

TEST_F(TouchRestoreGestureTest, WithoutAGameControllerTheGestureResetsAndAnswersFalse)
{
    // The fixture's world goes first, so that `bare` alone affects the shared lock.
    world.reset();
    auto bare = std::make_shared<GameManager>(standardProfile(), nullptr, GameManager::ChildFactories{});
    // Set by hand, so that there is a lock for the update to release.
    bare->setGestureInputLock(true);
    EXPECT_FALSE(bare->updateTouchRestoreGesture(kThreeFingers, 5000, false, false, false));
    EXPECT_FALSE(bare->isGestureInputLocked());
    EXPECT_FALSE(Element::isInputLocked());

    // The per-frame step takes the request and does nothing else.
    bare->setGestureInputLock(true);
    // The request must be used up by the step, so taking it afterwards answers false, while the
    // setting it would normally flip stays false.
    bare->requestTouchControlsToggle();
    bare->updateTouchControlVisibility(false);
    EXPECT_FALSE(bare->takeTouchControlsToggleRequest());
    EXPECT_FALSE(bare->isGestureInputLocked());
    EXPECT_FALSE(Config::settings().showVirtualButtons);
}

}  // namespace TouchRestoreGestureLock
