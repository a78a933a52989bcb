// Every Lua file of the sample pack compiles in the script host, text mode,
// so no sample script ships that Lua 5.5 refuses.
#include "SampleCollection.h"
#include "SampleScripts.h"
#include "TempDir.h"

#include "platform/text/StringUtils.h"
#include "script/Script.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(SampleScriptsTest, EveryLuaFileTheGeneratorWritesCompiles)
{
    TestSupport::TempDir dir;
    const SampleGen::Result written = SampleGen::writeSampleCollection(dir.path());
    ASSERT_TRUE(written.ok) << written.error;

    Script host;
    ASSERT_NE(host.state(), nullptr);
    std::vector<std::string> compiled;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file() || toLowerCopy(entry.path().extension().string()) != ".lua")
            continue;
        const std::string relative = entry.path().lexically_relative(dir.path()).generic_string();
        const std::string source = dir.readFile(relative);
        const int top = lua_gettop(host.state());
        const int status = luaL_loadbufferx(host.state(), source.data(), source.size(), relative.c_str(), "t");
        EXPECT_EQ(status, LUA_OK) << relative << ": " << lua_tostring(host.state(), -1);
        lua_settop(host.state(), top);
        compiled.push_back(relative);
    }
    const std::string newGame = std::string(SampleGen::kSamplePackFolder) + "/" + SampleGen::kSampleNewGameScript;
    EXPECT_NE(std::find(compiled.begin(), compiled.end(), newGame), compiled.end()) << "the new-game script is written";
    EXPECT_NE(SampleGen::sampleGameProfileText().find("[NewGame]\r\nScript=newgame.lua\r\n"), std::string::npos)
        << "and it is the one the profile names";
}

}  // namespace
