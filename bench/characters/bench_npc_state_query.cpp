// GetNpcState as scripts call it: a Lua loop asking one listed character
// for every attribute key, 32 characters into the live list. Beside it, in
// the same run and with the same loop, reads of the same keys from a plain
// Lua table, and calls of a bare C function with the same three arguments:
// the first difference is what a query costs altogether, the second what
// the command binding, the name lookup and the attribute table add to a
// call from Lua.
//
// GetPlayerState and GetPlayerStat run the same kind of loop over every key
// the player answers (its own table's keys, then the attribute keys it hands
// over to the attribute table), beside plain Lua table reads of those keys.

#include "BenchEngine.h"
#include "BenchRatios.h"

#include "actors/NPCManager.h"
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "script/Script.h"
#include "script/queries/NpcAttributeQuery.h"
#include "script/queries/PlayerStateQuery.h"

#include <benchmark/benchmark.h>
#include <lua.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The player's own keys, then the attribute keys its table does not claim.
const std::vector<std::string_view>& playerKeys()
{
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> all = playerStateKeys();
        const std::set<std::string_view> own(all.begin(), all.end());
        for (const std::string_view key : npcAttributeKeys()) {
            if (!own.contains(key))
                all.push_back(key);
        }
        return all;
    }();
    return keys;
}

// A Lua list and a Lua table of the keys: "name = {'a','b',}" and
// "name = {['a'] = 1,['b'] = 1,}".
std::string luaKeyList(const char* name, const std::vector<std::string_view>& keys)
{
    std::string text = std::string(name) + " = {";
    for (const std::string_view key : keys)
        text += "'" + std::string(key) + "',";
    return text + "}\n";
}
std::string luaKeyTable(const char* name, const std::vector<std::string_view>& keys)
{
    std::string text = std::string(name) + " = {";
    for (const std::string_view key : keys)
        text += "['" + std::string(key) + "'] = 1,";
    return text + "}\n";
}

// A world with 32 listed characters and the player, and the Lua chunks of
// the loops, each a global function that runs one pass over its keys.
class StateQueryScene {
public:
    StateQueryScene()
    {
        manager_ = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                 GameManager::ChildFactories::defaults());
        manager_->player()->Name = "Hero";
        for (int i = 0; i < 32; ++i) {
            auto character = std::make_shared<NPC>();
            character->Name = i == 31 ? "Target" : "Extra" + std::to_string(i);
            character->Kind = 1;
            character->Relation = 1;
            character->equipmentBonus.LifeMax = i;
            manager_->npcManager()->addNpc(character, false);
        }
        lua_State* state = host().state();
        lua_pushcfunction(state, &bareCommand);
        lua_setglobal(state, "barecommand");

        const std::vector<std::string_view> attributeKeys = npcAttributeKeys();
        const std::string chunk = luaKeyList("benchkeys", attributeKeys) + luaKeyTable("benchtable", attributeKeys)
                                  + luaKeyList("playerkeys", playerKeys()) + luaKeyTable("playertable", playerKeys())
                                  + R"(
function benchquery()
    for _, key in ipairs(benchkeys) do getnpcstate('Target', key, 'v') end
end
function benchtablereads()
    local sum = 0
    for _, key in ipairs(benchkeys) do sum = sum + benchtable[key] end
    return sum
end
function benchbarecalls()
    for _, key in ipairs(benchkeys) do barecommand('Target', key, 'v') end
end
function benchplayerstate()
    for _, key in ipairs(playerkeys) do getplayerstate(key, 'v') end
end
function benchplayerstat()
    local sum = 0
    for _, key in ipairs(playerkeys) do sum = sum + getplayerstat(key) end
    return sum
end
function benchplayertablereads()
    local sum = 0
    for _, key in ipairs(playerkeys) do sum = sum + playertable[key] end
    return sum
end
)";
        ok_ = host().runBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size())) == 0;
    }
    ~StateQueryScene() { manager_.reset(); }

    bool ok() const { return ok_; }
    // Calls the global function once; false, with the Lua error in
    // `error`, when it failed.
    bool call(const char* function, std::string& error)
    {
        lua_State* state = host().state();
        lua_getglobal(state, function);
        const bool called = lua_pcall(state, 0, 0, 0) == LUA_OK;
        if (!called) {
            const char* message = lua_tostring(state, -1);
            error = message ? message : "?";
            lua_pop(state, 1);
        }
        return called;
    }

private:
    Script& host() { return *manager_->script(); }

    // Takes the three arguments and does nothing with them.
    static int bareCommand(lua_State* state)
    {
        benchmark::DoNotOptimize(lua_gettop(state));
        return 0;
    }

    std::shared_ptr<GameManager> manager_;
    bool ok_ = false;
};

StateQueryScene& scene()
{
    static StateQueryScene made;
    return made;
}

void runPasses(benchmark::State& state, const char* function, std::size_t keysPerPass = npcAttributeKeys().size())
{
    StateQueryScene& made = scene();
    if (!made.ok()) {
        state.SkipWithError("the bench chunk did not load");
        return;
    }
    std::string error;
    for (auto _ : state) {
        // The host's instruction budget counts from the last frame the
        // engine began, as a game's scripts run between frames: each pass
        // gets a fresh frame, begun outside the timed region.
        state.PauseTiming();
        Engine::getInstance().prepareFrame();
        state.ResumeTiming();
        if (!made.call(function, error)) {
            state.SkipWithError(("the loop failed: " + error).c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keysPerPass));
}

void BM_GetNpcStateEveryKey(benchmark::State& state)
{
    runPasses(state, "benchquery");
}

void BM_LuaTableReadsEveryKey(benchmark::State& state)
{
    runPasses(state, "benchtablereads");
}

void BM_BareCFunctionEveryKey(benchmark::State& state)
{
    runPasses(state, "benchbarecalls");
}

void BM_LuaTableReadsEveryPlayerKey(benchmark::State& state)
{
    runPasses(state, "benchplayertablereads", playerKeys().size());
}

void BM_GetPlayerStateEveryKey(benchmark::State& state)
{
    runPasses(state, "benchplayerstate", playerKeys().size());
}

void BM_GetPlayerStatEveryKey(benchmark::State& state)
{
    runPasses(state, "benchplayerstat", playerKeys().size());
}

}  // namespace

BENCHMARK(BM_LuaTableReadsEveryKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCFunctionEveryKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetNpcStateEveryKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaTableReadsEveryPlayerKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetPlayerStateEveryKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetPlayerStatEveryKey)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("state query bench", 640, 480))
        return 1;
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"GetNpcState over every key / Lua table reads", "BM_GetNpcStateEveryKey", "BM_LuaTableReadsEveryKey", 0.0},
        {"GetNpcState over every key / bare C function calls", "BM_GetNpcStateEveryKey", "BM_BareCFunctionEveryKey",
         0.0},
        {"GetPlayerState over every player key / Lua table reads", "BM_GetPlayerStateEveryKey",
         "BM_LuaTableReadsEveryPlayerKey", 0.0},
        {"GetPlayerStat over every player key / Lua table reads", "BM_GetPlayerStatEveryKey",
         "BM_LuaTableReadsEveryPlayerKey", 0.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
