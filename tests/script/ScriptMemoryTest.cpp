// The memory account of a script state: every block Lua resizes gives back
// its old size, so that a long-running pack whose tables grow and shrink
// keeps the account at what it really holds and never reaches the cap with
// little memory in use.
#include "script/Script.h"
#include "script/ScriptMemory.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstddef>
#include <string>

namespace {

// Tables whose array parts grow by doubling, are emptied, and shrink again
// when hash keys make Lua rehash them, with strings that come and go.
constexpr const char* kGrowAndShrink = "for round = 1, 120 do\n"
                                       "  local t = {}\n"
                                       "  for i = 1, 4000 + round * 7 do t[i] = i end\n"
                                       "  for i = 1, #t do t[i] = nil end\n"
                                       "  for i = 1, 40 do t['k' .. i] = i end\n"
                                       "  local s = {}\n"
                                       "  for i = 1, 200 do s[#s + 1] = string.rep('x', i) .. round end\n"
                                       "  checkAccount()\n"
                                       "end\n";

// The bytes Lua itself counts as in use.
std::size_t luaCount(lua_State* state)
{
    return static_cast<std::size_t>(lua_gc(state, LUA_GCCOUNT)) * 1024 +
           static_cast<std::size_t>(lua_gc(state, LUA_GCCOUNTB));
}

struct AccountedState {
    ScriptMemory memory;
    lua_State* state = nullptr;
    int mismatches = 0;

    AccountedState() : state(lua_newstate(&scriptAllocate, &memory, 0))
    {
        if (!state)
            return;
        *static_cast<AccountedState**>(lua_getextraspace(state)) = this;
        luaL_openlibs(state);
        lua_register(state, "checkAccount", [](lua_State* called) {
            AccountedState& self = **static_cast<AccountedState**>(lua_getextraspace(called));
            if (self.memory.used != luaCount(called))
                ++self.mismatches;
            return 0;
        });
    }
    ~AccountedState()
    {
        if (state)
            lua_close(state);
    }
    AccountedState(const AccountedState&) = delete;
    AccountedState& operator=(const AccountedState&) = delete;

    void collect() { lua_gc(state, LUA_GCCOLLECT); }
};

TEST(ScriptMemoryTest, TheAccountFollowsLuasOwnCountAndComesBackAfterTablesGrowAndShrink)
{
    AccountedState lua;
    ASSERT_NE(lua.state, nullptr);
    lua.collect();
    const std::size_t start = lua.memory.used;
    EXPECT_EQ(start, luaCount(lua.state));

    ASSERT_EQ(luaL_dostring(lua.state, kGrowAndShrink), LUA_OK) << lua_tostring(lua.state, -1);
    EXPECT_EQ(lua.mismatches, 0) << "the account and Lua's count parted during the rounds";
    lua.collect();
    EXPECT_EQ(lua.memory.used, luaCount(lua.state));
    // What the rounds leave behind (interned names, a grown string table)
    // is a few kilobytes; a resize that kept its old size in the account
    // would leave megabytes.
    EXPECT_LT(lua.memory.used, start + 64 * 1024) << "started at " << start;
    EXPECT_GE(lua.memory.used + 64 * 1024, start);
}

TEST(ScriptMemoryTest, ALongRunOfTablesAndTextsThatGrowAndGoStaysUnderASmallCap)
{
    Script host;
    ASSERT_NE(host.state(), nullptr);
    // Each round grows a table of texts and joins them into one text, whose
    // buffer Lua resizes as it fills; over the rounds the blocks resized add
    // up to several times the cap, of which little is live at once.
    host.setMemoryCapForTesting(4 * 1024 * 1024);
    const std::string chunk = "done = 0\n"
                              "for round = 1, 400 do\n"
                              "  local t = {}\n"
                              "  for i = 1, 4000 do t[i] = 'piece ' .. i end\n"
                              "  local text = table.concat(t, ',')\n"
                              "  for i = 1, #t do t[i] = nil end\n"
                              "  for i = 1, 40 do t['k' .. i] = #text end\n"
                              "  done = round\n"
                              "end\n";
    testing::internal::CaptureStderr();
    const std::int32_t status = host.runBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size()));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << log;
    lua_getglobal(host.state(), "done");
    EXPECT_EQ(lua_tointeger(host.state(), -1), 400) << log;
    lua_pop(host.state(), 1);
}

}  // namespace
