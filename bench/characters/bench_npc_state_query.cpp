// GetNpcState as scripts call it: a Lua loop asking one listed character
// for every attribute key, 32 characters into the live list. Beside it, in
// the same run and with the same loop, reads of the same keys from a plain
// Lua table, and calls of a bare C function with the same three arguments:
// the first difference is what a query costs altogether, the second what
// the command binding, the name lookup and the attribute table add to a
// call from Lua.

#include "BenchEngine.h"
#include "BenchRatios.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "script/Script.h"
#include "script/queries/NpcAttributeQuery.h"

#include <benchmark/benchmark.h>
#include <lua.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// A world with 32 listed characters and the Lua chunks of the three loops,
// each a global function that runs one pass over every key.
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

        std::string keys = "benchkeys = {";
        std::string table = "benchtable = {";
        for (const std::string_view key : npcAttributeKeys()) {
            keys += "'" + std::string(key) + "',";
            table += "['" + std::string(key) + "'] = 1,";
        }
        const std::string chunk = keys + "}\n" + table + "}\n" + R"(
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
)";
        ok_ = host().runBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size())) == 0;
    }
    ~StateQueryScene() { manager_.reset(); }

    bool ok() const { return ok_; }
    // Calls the global function once; false when it failed.
    bool call(const char* function)
    {
        lua_State* state = host().state();
        lua_getglobal(state, function);
        const bool called = lua_pcall(state, 0, 0, 0) == LUA_OK;
        if (!called)
            lua_pop(state, 1);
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

void runPasses(benchmark::State& state, const char* function)
{
    StateQueryScene& made = scene();
    if (!made.ok()) {
        state.SkipWithError("the bench chunk did not load");
        return;
    }
    for (auto _ : state) {
        if (!made.call(function)) {
            state.SkipWithError("the loop failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(npcAttributeKeys().size()));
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

}  // namespace

BENCHMARK(BM_LuaTableReadsEveryKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCFunctionEveryKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetNpcStateEveryKey)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("state query bench", 640, 480))
        return 1;
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"GetNpcState over every key / Lua table reads", "BM_GetNpcStateEveryKey", "BM_LuaTableReadsEveryKey", 0.0},
        {"GetNpcState over every key / bare C function calls", "BM_GetNpcStateEveryKey", "BM_BareCFunctionEveryKey",
         0.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
