// A pack script run by the script host, as every map, object and goods
// script is: loaded as text and run with the sandbox libraries. Whatever
// the bytes, the run must end (the instruction budget and the memory cap
// bound it), report a status that matches how it ended, leave the stack as
// it was and the host not running, and leave the host able to run the next
// script.
//
// Input: the text of a script.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "script/Script.h"

#include <lua.h>

#include <string>

namespace {

// Pack scripts are read whole up to this size.
constexpr std::size_t kMaxScript = Script::kMaxFileBytes;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxScript)
        return -1;
    const std::string source(Fuzz::asText(data, size));
    Script host;
    FUZZ_REQUIRE(host.state() != nullptr);
    // Small bounds keep every input quick; the checks are the same.
    host.setInstructionBudgetForTesting(200'000);
    host.setMemoryCapForTesting(32 * 1024 * 1024);

    ScriptRunResult result;
    bool loaded = false;
    bool aborted = false;
    const std::int32_t status = host.runBuffer(source.data(), static_cast<std::int32_t>(source.size()), "@fuzz.lua",
                                               &loaded, &result, &aborted);
    FUZZ_REQUIRE(!aborted);
    FUZZ_REQUIRE(!host.isRunning());
    FUZZ_REQUIRE(lua_gettop(host.state()) == 0);
    if (status == LUA_OK) {
        FUZZ_REQUIRE(loaded && result.status == 0 && result.message.empty() && result.line == 0);
    } else if (!loaded) {
        // A syntax error, running out of memory, or a source nested too
        // deeply for the parser's C stack (a run-time status).
        FUZZ_REQUIRE(status == LUA_ERRSYNTAX || status == LUA_ERRMEM || status == LUA_ERRRUN);
        FUZZ_REQUIRE(result.status == 1);
    } else {
        FUZZ_REQUIRE(status == LUA_ERRRUN || status == LUA_ERRMEM || status == LUA_ERRERR);
        FUZZ_REQUIRE(result.status == 2);
    }

    host.setMemoryCapForTesting(ScriptMemory::kDefaultCap);
    const std::string next = "fuzzNext = 1";
    FUZZ_REQUIRE(host.runBuffer(next.data(), static_cast<std::int32_t>(next.size())) == LUA_OK);
    return 0;
}
