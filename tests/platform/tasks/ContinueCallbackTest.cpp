// Asking an optional continue or cancellation callback: what an empty one
// answers, and which throws mean stop and which pass on.

#include "platform/tasks/ContinueCallback.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace ContinueCallbackTest {

// Not a standard exception, as a script error unwinding through C++ is not.
struct ForeignThrow {};

// The callbacks are const and hold no state, so the tests below can share them and copy them into
// their tables without one case affecting another.
const std::function<bool()> kYes = [] { return true; };
const std::function<bool()> kNo = [] { return false; };
// A lambda that only throws would deduce a void return type, which std::function<bool()> does not
// accept, so bool is spelled out here and in the two below.
const std::function<bool()> kStandardThrow = []() -> bool { throw std::runtime_error("window gone"); };
const std::function<bool()> kOutOfMemory = []() -> bool { throw std::bad_alloc(); };
const std::function<bool()> kForeignThrow = []() -> bool { throw ForeignThrow{}; };

TEST(ContinueCallbackTest, AnswersOfAContinueCallback)
{
    struct Case {
        const char* label;
        std::function<bool()> callback;
        bool whenEmpty;
        bool goesOn;
    };
    // In the rows with a callback, whenEmpty is the opposite of the expected answer. For "yes" it
    // is false while true is expected, so an answer taken from the default by mistake would fail
    // the row.
    const Case cases[] = {
        {"empty, going on by default", {}, true, true},
        {"empty, stopping when asked to", {}, false, false},
        {"yes", kYes, false, true},
        {"no", kNo, true, false},
        {"a standard throw", kStandardThrow, true, false},
        {"out of memory", kOutOfMemory, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(GameLoading::askToContinue(c.callback, c.whenEmpty), c.goesOn);
    }
    EXPECT_TRUE(GameLoading::askToContinue({})) << "an empty callback goes on by default";
}

TEST(ContinueCallbackTest, AnswersOfACancellationCallback)
{
    struct Case {
        const char* label;
        std::function<bool()> callback;
        bool cancelled;
    };
    // The standard throw that made askToContinue answer false makes askIfCancelled answer true: in
    // both questions it means stop.
    const Case cases[] = {
        {"empty", {}, false},
        {"asks to stop", kYes, true},
        {"lets it go on", kNo, false},
        {"a standard throw", kStandardThrow, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(GameLoading::askIfCancelled(c.callback), c.cancelled);
    }
}

TEST(ContinueCallbackTest, AThrowThatIsNoStandardExceptionPassesOn)
{
    EXPECT_THROW(GameLoading::askToContinue(kForeignThrow), ForeignThrow);
    // The default for an empty callback has no say in a throw, so the exception passes on with
    // either value.
    EXPECT_THROW(GameLoading::askToContinue(kForeignThrow, false), ForeignThrow);
    EXPECT_THROW(GameLoading::askIfCancelled(kForeignThrow), ForeignThrow);
}

}  // namespace ContinueCallbackTest
