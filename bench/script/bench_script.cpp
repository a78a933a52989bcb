// The script host's own costs: commands called from a Lua loop (the story
// variables, beside the same loop calling a plain Lua function, and 20,000
// distinct names set beside 10,000: twice the names should cost about twice
// the time, not four times), a pure Lua
// loop under the host's count hook and instruction budget (beside a bare
// state with no hook), and a 64 KiB script of function definitions run by
// the host and found by the script lookup in "script\common\" (each beside
// compiling the same bytes alone).
#include "BenchEngine.h"
#include "BenchRatios.h"

#include "game/GameManager.h"
#include "platform/routing/RoutingState.h"
#include "script/Script.h"
#include "script/api/ScriptLookup.h"
#include "world/state/VariableList.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr const char* kDefinitionsScript = "bench_definitions.lua";

const std::string kVariableLoop =
    "for i = 1, 1000000 do setvar('counter', i) local v = getvar('counter') end";
const std::string kPlainFunctionLoop =
    "local function setplain(name, value) end local function getplain(name) return 0.0 end "
    "for i = 1, 1000000 do setplain('counter', i) local v = getplain('counter') end";
const std::string kArithmeticLoop = "local x = 0 for i = 1, 10000000 do x = x + i % 7 end";

// About 64 KiB of small function definitions.
std::string definitionsScript()
{
    std::string text;
    for (int i = 0; text.size() < 64 * 1024; ++i)
        text += "function bench_defined_" + std::to_string(i) + "(a, b) return a + b * " + std::to_string(i) + " end\n";
    return text;
}

// The world the commands act on, with a temporary pack holding the
// definitions script in its common script folder.
class BenchWorld {
public:
    BenchWorld()
    {
        root_ = std::filesystem::temp_directory_path() / ("veskara-bench-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "pack/script/common");
        std::ofstream(root_ / "pack/script/common" / kDefinitionsScript, std::ios::binary) << definitionsScript();
        File::setActivePackRoot((root_ / "pack").string() + "/");
        manager_ = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr);
        manager_->variableList()->ensureStore();
    }
    ~BenchWorld()
    {
        manager_.reset();
        File::setActivePackRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    GameManager& game() { return *manager_; }

private:
    std::filesystem::path root_;
    std::shared_ptr<GameManager> manager_;
};

BenchWorld* world = nullptr;

// The host's instruction budget counts from the last frame the engine began,
// as a game's scripts run between frames: each run gets a fresh frame,
// begun outside the timed region.
void beginUntimedFrame(benchmark::State& state)
{
    state.PauseTiming();
    Engine::getInstance().prepareFrame();
    state.ResumeTiming();
}

void runInHost(benchmark::State& state, const std::string& chunk)
{
    Script& host = *world->game().script();
    for (auto _ : state) {
        beginUntimedFrame(state);
        if (host.runBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size())) != 0)
            state.SkipWithError("the chunk failed");
    }
}

// Each variable benchmark starts from an empty store, whatever another one
// left in it.
void BM_VariableCommandsFromLua(benchmark::State& state)
{
    world->game().variableList()->clearAllExcept({});
    runInHost(state, kVariableLoop);
}

void BM_PlainFunctionsFromLua(benchmark::State& state)
{
    runInHost(state, kPlainFunctionLoop);
}

// range(0) distinct names set into a store emptied before each run.
void BM_DistinctNamesFromLua(benchmark::State& state)
{
    const std::string chunk = "for i = 1, " + std::to_string(state.range(0)) + " do setvar('flag' .. i, i) end";
    Script& host = *world->game().script();
    VariableList& variables = *world->game().variableList();
    for (auto _ : state) {
        state.PauseTiming();
        variables.clearAllExcept({});
        Engine::getInstance().prepareFrame();
        state.ResumeTiming();
        if (host.runBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size())) != 0)
            state.SkipWithError("the chunk failed");
    }
    state.counters["names"] = static_cast<double>(variables.snapshot().size());
    variables.clearAllExcept({});
}

void BM_LoopUnderHostHook(benchmark::State& state)
{
    runInHost(state, kArithmeticLoop);
}

void BM_LoopInBareState(benchmark::State& state)
{
    lua_State* bare = luaL_newstate();
    luaL_openlibs(bare);
    for (auto _ : state) {
        if (luaL_loadbufferx(bare, kArithmeticLoop.data(), kArithmeticLoop.size(), "loop", "t") != LUA_OK
            || lua_pcall(bare, 0, 0, 0) != LUA_OK) {
            state.SkipWithError("the bare loop failed");
            lua_settop(bare, 0);
        }
    }
    lua_close(bare);
}

void BM_HostRunsDefinitions(benchmark::State& state)
{
    runInHost(state, definitionsScript());
}

// The lookup logs a line per run; the lines go nowhere while it is timed.
void BM_LookupRunsDefinitions(benchmark::State& state)
{
    GameManager& game = world->game();
    const int savedError = ::dup(2);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, 2);
    for (auto _ : state) {
        beginUntimedFrame(state);
        if (ScriptLookup::runScriptForCurrentMap(game, kDefinitionsScript) != 0)
            state.SkipWithError("the lookup did not run the script");
    }
    ::dup2(savedError, 2);
    ::close(savedError);
    ::close(nowhere);
}

void BM_CompileDefinitionsAlone(benchmark::State& state)
{
    const std::string source = definitionsScript();
    lua_State* bare = luaL_newstate();
    for (auto _ : state) {
        if (luaL_loadbufferx(bare, source.data(), source.size(), "definitions", "t") != LUA_OK)
            state.SkipWithError("the definitions do not compile");
        lua_settop(bare, 0);
    }
    lua_close(bare);
}

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"10^6 setvar + getvar / the same loop of plain Lua functions", "BM_VariableCommandsFromLua",
         "BM_PlainFunctionsFromLua", 3.0},
        // A little over 2 for a logarithmic insertion once the caches fill;
        // 4 or more for a quadratic one.
        {"20,000 distinct names set / 10,000", "BM_DistinctNamesFromLua/20000", "BM_DistinctNamesFromLua/10000",
         3.0},
        {"10^7 iterations under the host's hook / a bare state", "BM_LoopUnderHostHook", "BM_LoopInBareState", 0.0},
        {"runBuffer of 64 KiB of definitions / compiling them alone", "BM_HostRunsDefinitions",
         "BM_CompileDefinitionsAlone", 0.0},
        {"lookup in script\\common\\ and run / compiling them alone", "BM_LookupRunsDefinitions",
         "BM_CompileDefinitionsAlone", 0.0},
    };
}

}  // namespace

BENCHMARK(BM_VariableCommandsFromLua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFunctionsFromLua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctNamesFromLua)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopUnderHostHook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopInBareState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostRunsDefinitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupRunsDefinitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompileDefinitionsAlone)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("script bench", 320, 240))
        return 1;
    int result = 0;
    {
        BenchWorld scene;
        world = &scene;
        BenchRatios::RecordingReporter reporter;
        result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
        world = nullptr;
    }
    Engine::getInstance().shutdown();
    return result;
}
