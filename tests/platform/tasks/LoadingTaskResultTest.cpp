// The result record of loading work and the task's cancellation token.

#include "platform/tasks/LoadingCancellationToken.h"
#include "platform/tasks/LoadingTaskResult.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace LoadingTaskResultTest {

TEST(LoadingTaskResultTest, ConstructorsFillCodeMessageAndException)
{
    using GameLoading::LoadingTaskResult;
    const std::exception_ptr cause = std::make_exception_ptr(std::runtime_error("cause"));
    struct Case {
        const char* label;
        LoadingTaskResult result;
        std::int32_t code;
        std::string message;
        std::exception_ptr exception;
        bool succeeded;
    };
    // Code 0 is the only one that counts as success. A default-constructed result has code 1, so a
    // path that forgets to fill it in reports a failure, not a success.
    const Case cases[] = {
        {"success", LoadingTaskResult::success(), 0, "", nullptr, true},
        {"failure with its cause", LoadingTaskResult::failure("disk full", cause), 1, "disk full", cause, false},
        {"failure without a cause", LoadingTaskResult::failure("no map"), 1, "no map", nullptr, false},
        {"cancelled", LoadingTaskResult::cancelled("stopped"), 2, "stopped", nullptr, false},
        {"cancelled without a message", LoadingTaskResult::cancelled(), 2, "", nullptr, false},
        {"a result nobody filled in", LoadingTaskResult{}, 1, "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.result.code, c.code);
        EXPECT_EQ(c.result.message, c.message);
        EXPECT_EQ(c.result.exception, c.exception);
        EXPECT_EQ(c.result.succeeded(), c.succeeded);
    }
}

TEST(LoadingTaskResultTest, FailureFromAStandardExceptionTakesItsTextAndKeepsIt)
{
    GameLoading::LoadingTaskResult result;
    std::exception_ptr handled;
    try {
        throw std::runtime_error("disk");
    } catch (...) {
        // The exception has to be fetched inside the handler, because std::current_exception()
        // returns null once the handler is left. It is kept to compare with the one the result
        // stores.
        handled = std::current_exception();
        result = GameLoading::LoadingTaskResult::failureFromCurrentException("fallback");
    }
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, "disk");
    ASSERT_TRUE(result.exception);
    // Both pointers must refer to the same exception, so the result keeps the original along with
    // its text.
    EXPECT_EQ(result.exception, handled);
    try {
        std::rethrow_exception(result.exception);
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "disk");
    } catch (...) {
        ADD_FAILURE() << "the kept exception lost its type";
    }
}

TEST(LoadingTaskResultTest, FailureFromAnythingElseKeepsTheFallbackText)
{
    GameLoading::LoadingTaskResult result;
    std::exception_ptr handled;
    try {
        // An int has no what() to read, so the message must come from the fallback, while the
        // exception itself is still kept.
        throw 42;
    } catch (...) {
        handled = std::current_exception();
        result = GameLoading::LoadingTaskResult::failureFromCurrentException("fallback");
    }
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, "fallback");
    ASSERT_TRUE(result.exception);
    EXPECT_EQ(result.exception, handled);
    try {
        // Catching an int here shows that the stored exception still carries its type and its
        // value 42.
        std::rethrow_exception(result.exception);
    } catch (int value) {
        EXPECT_EQ(value, 42);
    } catch (...) {
        ADD_FAILURE() << "the kept exception lost its type";
    }
}

TEST(LoadingTaskResultTest, FailureOutsideAnyHandlerHasNoException)
{
    GameLoading::LoadingTaskResult result;
    // With no exception being handled there is nothing to rethrow, and a bare throw would end in
    // std::terminate. The call must notice this and still return a failure with the fallback text
    // and a null exception.
    EXPECT_NO_THROW(result = GameLoading::LoadingTaskResult::failureFromCurrentException("fallback"));
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, "fallback");
    EXPECT_FALSE(result.exception);
}

TEST(LoadingTaskResultTest, TokenReportsOnlyItsStatesCancellation)
{
    // A token without a state has nobody who could cancel it, so it answers false and may be asked
    // without a check.
    EXPECT_FALSE(GameLoading::LoadingCancellationToken{}.isCancellationRequested());

    // The test and the token share this state, so flags set after the token was made are visible
    // through it.
    auto state = std::make_shared<GameLoading::ExclusiveLoadingSharedState>();
    const GameLoading::LoadingCancellationToken token{state};
    state->closeRequested = true;
    state->terminationRequested = true;
    state->done = true;
    // Three of the state's flags are set by now, and none of them may read as a cancellation. Only
    // cancelRequested below turns the answer to true.
    EXPECT_FALSE(token.isCancellationRequested());
    state->cancelRequested = true;
    EXPECT_TRUE(token.isCancellationRequested());
}

}  // namespace LoadingTaskResultTest
