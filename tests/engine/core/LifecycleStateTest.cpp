// The lifecycle word on its own: what each platform event records and what
// the main thread takes over at its next poll.
#include "engine/core/LifecycleState.h"

#include <SDL3/SDL_events.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Notice = LifecycleState::InputNotice;

TEST(LifecycleStateTest, EachSwitchAdvancesTheGenerationAndMarksATransition)
{
    LifecycleState state;
    EXPECT_TRUE(state.recordEvent(SDL_EVENT_DID_ENTER_BACKGROUND));
    // Bit 0 says background, bit 1 says a switch is pending, and the generation counts from bit 2
    // up, so the first switch gives 4 + 2 + 1 = 7.
    EXPECT_EQ(state.word(), 4u + 2u + 1u);
    EXPECT_FALSE(state.isInBackground()) << "not before the main thread applies it";
    state.apply();
    EXPECT_TRUE(state.isInBackground());
    EXPECT_TRUE(state.isTransitionPending()) << "the pending bit stays while in the background";
    EXPECT_EQ(state.takeInputNotice(), Notice::EnteredBackground);
    EXPECT_EQ(state.takeInputNotice(), Notice::None) << "a notice is taken once";

    EXPECT_TRUE(state.recordEvent(SDL_EVENT_DID_ENTER_FOREGROUND));
    EXPECT_EQ(state.word(), 8u + 2u);
    state.apply();
    EXPECT_FALSE(state.isInBackground());
    EXPECT_FALSE(state.isTransitionPending());
    // Applying a foreground switch clears the pending bit, so the word drops from 10 to 8 and only
    // generation 2 is left.
    EXPECT_EQ(state.word(), 8u);
    EXPECT_EQ(state.takeInputNotice(), Notice::EnteredForeground);
}

TEST(LifecycleStateTest, OnlyDidEnterForegroundLeavesTheBackground)
{
    struct Case {
        Uint32 type;
        bool recorded;
        bool backgroundAfterApply;
    };
    // Both WILL events and TERMINATING leave the state in the background, even the one that
    // announces the foreground. Events that are no switch are refused and leave the word at 0.
    const Case cases[] = {
        {SDL_EVENT_TERMINATING, true, true},
        {SDL_EVENT_WILL_ENTER_BACKGROUND, true, true},
        {SDL_EVENT_DID_ENTER_BACKGROUND, true, true},
        {SDL_EVENT_WILL_ENTER_FOREGROUND, true, true},
        {SDL_EVENT_DID_ENTER_FOREGROUND, true, false},
        {SDL_EVENT_LOW_MEMORY, false, false},
        {SDL_EVENT_KEY_DOWN, false, false},
    };
    for (const Case& c : cases) {
        LifecycleState state;
        EXPECT_EQ(state.recordEvent(c.type), c.recorded) << c.type;
        state.apply();
        EXPECT_EQ(state.isInBackground(), c.backgroundAfterApply) << c.type;
        if (!c.recorded) {
            EXPECT_EQ(state.word(), 0u) << c.type;
            EXPECT_EQ(state.takeInputNotice(), Notice::None) << c.type;
        }
    }
}

TEST(LifecycleStateTest, ASwitchAfterTheApplyIsTakenAtTheNextOne)
{
    LifecycleState state;
    state.recordEvent(SDL_EVENT_DID_ENTER_BACKGROUND);
    state.recordEvent(SDL_EVENT_DID_ENTER_FOREGROUND);
    // One apply takes over just the latest word: the background switch was overtaken before the
    // main thread looked, so nothing stays pending.
    state.apply();
    EXPECT_FALSE(state.isTransitionPending()) << "both switches within one frame";
    state.apply();
    EXPECT_FALSE(state.isInBackground());

    state.recordEvent(SDL_EVENT_WILL_ENTER_BACKGROUND);
    EXPECT_TRUE(state.isTransitionPending());
    EXPECT_FALSE(state.isInBackground());
    state.apply();
    EXPECT_TRUE(state.isInBackground());
}

TEST(LifecycleStateTest, SwitchesFromSeveralThreadsAreAllCounted)
{
    LifecycleState state;
    constexpr int kPerThread = 2000;
    std::vector<std::thread> threads;
    for (Uint32 type : {SDL_EVENT_DID_ENTER_BACKGROUND, SDL_EVENT_DID_ENTER_FOREGROUND}) {
        threads.emplace_back([&state, type] {
            for (int i = 0; i < kPerThread; ++i)
                state.recordEvent(type);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The shift drops the two flag bits and leaves the generation. Two threads with 2000 switches
    // each must give 4000 in whatever order they ran; an update that was not atomic could lose
    // some.
    EXPECT_EQ(state.word() >> 2, 2u * kPerThread);
}

TEST(LifecycleStateTest, ResetReturnsToTheForeground)
{
    LifecycleState state;
    state.recordEvent(SDL_EVENT_DID_ENTER_BACKGROUND);
    state.apply();
    // The notice from the apply above has not been taken yet, and reset must drop it along with
    // the word.
    state.reset();
    EXPECT_EQ(state.word(), 0u);
    EXPECT_FALSE(state.isInBackground());
    EXPECT_EQ(state.takeInputNotice(), Notice::None);
    // The generation starts again from 0 and is still applied.
    state.recordEvent(SDL_EVENT_DID_ENTER_BACKGROUND);
    // This switch is generation 1 again, the same number as the one applied before the reset, so a
    // remembered number would make it look already applied.
    state.apply();
    EXPECT_TRUE(state.isInBackground());
}

}  // namespace
