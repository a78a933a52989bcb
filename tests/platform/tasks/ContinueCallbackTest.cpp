// Asking an optional continue or cancellation callback: what an empty one
// answers, and which throws mean stop and which pass on.

#include "platform/tasks/ContinueCallback.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace ContinueCallbackTest {

using GameLoading::StopOnThrow;

// Not a standard exception, as a script error unwinding through C++ is not.
struct ForeignThrow {};

const std::function<bool()> kYes = [] { return true; };
const std::function<bool()> kNo = [] { return false; };
const std::function<bool()> kStandardThrow = []() -> bool { throw std::runtime_error("window gone"); };
const std::function<bool()> kOutOfMemory = []() -> bool { throw std::bad_alloc(); };
const std::function<bool()> kForeignThrow = []() -> bool { throw ForeignThrow{}; };

TEST(ContinueCallbackTest, AnswersOfAContinueCallback)
{
    struct Case {
        const char* label;
        std::function<bool()> callback;
        StopOnThrow stopOn;
        bool whenEmpty;
        bool goesOn;
    };
    const Case cases[] = {
        {"empty, going on by default", {}, StopOnThrow::Standard, true, true},
        {"empty, stopping when asked to", {}, StopOnThrow::Any, false, false},
        {"yes", kYes, StopOnThrow::Standard, false, true},
        {"no", kNo, StopOnThrow::Any, true, false},
        {"a standard throw", kStandardThrow, StopOnThrow::Standard, true, false},
        {"out of memory", kOutOfMemory, StopOnThrow::Standard, true, false},
        {"a standard throw, any throw stopping", kStandardThrow, StopOnThrow::Any, true, false},
        {"a foreign throw, any throw stopping", kForeignThrow, StopOnThrow::Any, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(GameLoading::askToContinue(c.callback, c.stopOn, c.whenEmpty), c.goesOn);
    }
    EXPECT_TRUE(GameLoading::askToContinue({})) << "an empty callback goes on by default";
}

TEST(ContinueCallbackTest, AnswersOfACancellationCallback)
{
    struct Case {
        const char* label;
        std::function<bool()> callback;
        StopOnThrow stopOn;
        bool cancelled;
    };
    const Case cases[] = {
        {"empty", {}, StopOnThrow::Standard, false},
        {"empty, any throw stopping", {}, StopOnThrow::Any, false},
        {"asks to stop", kYes, StopOnThrow::Standard, true},
        {"lets it go on", kNo, StopOnThrow::Any, false},
        {"a standard throw", kStandardThrow, StopOnThrow::Standard, true},
        {"a foreign throw, any throw stopping", kForeignThrow, StopOnThrow::Any, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(GameLoading::askIfCancelled(c.callback, c.stopOn), c.cancelled);
    }
}

TEST(ContinueCallbackTest, AForeignThrowPassesOnWhenOnlyStandardOnesStop)
{
    EXPECT_THROW(GameLoading::askToContinue(kForeignThrow), ForeignThrow) << "only standard ones by default";
    EXPECT_THROW(GameLoading::askToContinue(kForeignThrow, StopOnThrow::Standard, false), ForeignThrow);
    EXPECT_THROW(GameLoading::askIfCancelled(kForeignThrow), ForeignThrow);
}

}  // namespace ContinueCallbackTest
