// ClearAllVar and ClearAllVars: every story variable goes but the named
// ones, which keep their integer reading.
#include "ScriptWorld.h"

#include "game/GameManager.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills the variable list with the same five entries before each call, runs the call through Lua
// and compares the whole snapshot, so a variable wrongly kept fails as well as one wrongly lost.
// The rows share one world, and names created by one row are cleared by the next row's call.
class ClearAllVarCommandTest : public TestSupport::ScriptWorldTest {
protected:
    VariableList& variables() { return *world->game().variableList(); }
};

TEST_F(ClearAllVarCommandTest, OnlyTheNamedVariablesStayAsIntegers)
{
    // Kept values are rewritten as integers: "0x1F" becomes 31, "many" becomes 0. A named variable
    // that does not exist is created as 0, and 'B' does not match 'b'.
    const struct {
        const char* call;
        VariableList::Snapshot kept;
    } cases[] = {
        {"clearallvar('b')", {{"b", "2"}}},
        {"clearallvars('b')", {{"b", "2"}}},
        {"clearallvar()", {}},
        {"clearallvars()", {}},
        {"clearallvar('a', 'missing')", {{"a", "1"}, {"missing", "0"}}},
        {"clearallvar('hex', 'word')", {{"hex", "31"}, {"word", "0"}}},
        {"clearallvar(7)", {{"7", "8"}}},
        {"clearallvar('B')", {{"B", "0"}}},
    };
    for (const auto& [call, kept] : cases) {
        SCOPED_TRACE(call);
        variables().setInt("a", 1);
        variables().setInt("b", 2);
        variables().setInt("7", 8);
        variables().setString("hex", "0x1F");
        variables().setString("word", "many");
        const auto run = world->run(call);
        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(variables().snapshot(), kept);
    }
}

}  // namespace
