#pragma once

#include "script/ScriptMemory.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct lua_State;
struct lua_Debug;

namespace EditorRun {
class RuntimeTraceWriter;
}

// Which standard libraries a host opens. Pack scripts may come from an
// online catalog, so every value, unknown ones too, opens the sandbox set:
// the basic functions without file loading and `collectgarbage`,
// `coroutine`, `math`, `string`, `table`, `utf8` and an `os` reduced to its
// four clock functions.
enum class ScriptLibraryProfile {
    Standard = 0,
    Sandbox = 1,
};

// The outcome of one run, for callers that ask for it.
struct ScriptRunResult {
    // 0 completed; 1 the chunk did not load (syntax or memory error, or no
    // source); 2 it failed while running, or was aborted.
    std::int32_t status = 0;
    // The source line named by the error message, 0 when none was found.
    std::uint32_t line = 0;
    // The character column of a load error, 0 when none was found.
    std::uint32_t column = 0;
    // The error text after its chunk name and line when a line was found,
    // else the whole text; empty after a clean run or an abort.
    std::string message;
};

// A script source prepared for a traced run of an editor run: its bytes,
// the path the editor knows it by, and where it came from.
struct ScriptTraceOrigin {
    std::vector<std::uint8_t> bytes;
    // The script's resource path as the editor sees it; required.
    std::string virtualPath;
    // Written by the run: SHA-256 of the bytes, 64 lower-case hex digits.
    std::string contentSha256;
    // 0 the active pack, 1 a dependency pack, 2 the common resources.
    std::uint32_t rootKind = 0;
    // The root's ordinal in the editor run's routing contract.
    std::uint64_t rootOrdinal = 0;
    std::optional<std::string> resourcePackId;
    // 0 the formal resources, 1 the editor's overlay.
    std::uint32_t sourceLayer = 0;
};

// A command handler: reads its arguments from the Lua stack, does its work
// and returns how many values it pushed (the same type as lua_CFunction).
using ScriptHandler = int (*)(lua_State* state);

// The Lua host of the game. One host owns one Lua state, opens the sandbox
// libraries, registers every script command as a lower-case global and runs
// chunks synchronously on the SDL main thread: a command that has to wait
// runs a nested element loop inside its handler, and a command may start
// another chunk (a nested run) while its caller waits in it.
//
// A run ends early only by a Lua error: the pending error (a failed save or
// load of character data), the abort raised once the program is asked to
// quit, the instruction budget (a script that runs too long without the
// engine beginning a frame), the memory cap, or an error of the script or a
// command.
//
// The implementation is split by concern:
//   Script.cpp             construction, the state and its libraries, the pending error
//   ScriptMemory.cpp       the state's capped allocator
//   ScriptHook.cpp         the count hook, the abort and the instruction budget
//   ScriptRun.cpp          running chunks and files
//   ScriptTrace.cpp        traced runs, payload runs and the trace of lines and calls
//   ScriptDiagnostics.cpp  the line and message of an error
//   CommandWrapper.cpp     the closure around every command
//   CommandAdapter.h/.cpp  the adapter around every handler
//   CommandArgs.h/.cpp     how handlers read their arguments
//   api/CommandIndex.cpp   the index of the command families and their registration
class Script {
public:
    // A busy script may run this many instructions between two frames.
    static constexpr std::uint64_t kInstructionBudget = 100'000'000;
    // The hook runs every this many instructions, so a quit request ends a
    // busy script within about this many.
    static constexpr int kHookCount = 100;
    // The largest script file runFile reads.
    static constexpr std::int32_t kMaxFileBytes = 16 * 1024 * 1024;

    Script();
    // `writer` is the editor run's trace writer (not owned); null in play.
    Script(ScriptLibraryProfile profile, EditorRun::RuntimeTraceWriter* writer);
    // The same, then runs the script file at the resource path at once,
    // under the path as its chunk name.
    explicit Script(const std::string& path, ScriptLibraryProfile profile = ScriptLibraryProfile::Standard,
                    EditorRun::RuntimeTraceWriter* writer = nullptr);
    virtual ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // The host that owns a state (any of its threads), or null.
    static Script* fromState(lua_State* state);

    // True while a chunk of this host runs, nested runs included.
    bool isRunning() const { return running_; }
    // The innermost traced execution id; 0 when no traced run is in progress.
    std::uint64_t currentExecutionId() const;
    // Keeps the first text while a chunk runs; the command wrapper raises it
    // in the script. Ignored outside a run or while an error is pending.
    void setPendingError(const std::string& text);
    const std::string& pendingError() const { return pendingError_; }
    const std::string& chunkName() const { return chunkName_; }
    // The Lua state; null only when it could not be created.
    lua_State* state() const { return state_; }

    // Stores the handler as the global `name` inside the command wrapper.
    void registerCommand(const std::string& name, ScriptHandler handler);

    // Loads and runs one chunk of `size` bytes under the host's chunk name.
    std::int32_t runBuffer(const char* source, std::int32_t size);
    // The same under `chunkName`, filling the outputs that are given.
    // Returns 0 on success, -1 without a source (null or a negative size),
    // the load status (3 syntax, 4 memory) when the chunk did not load, else
    // the run status (2 error, abort or pending error; 4 memory; 5 error in
    // an error handler). An outermost run of the world's own host that
    // loaded shows the game's interface again when it ends.
    std::int32_t runBuffer(const char* source, std::int32_t size, const std::string& chunkName, bool* loaded,
                           ScriptRunResult* result, bool* aborted);
    // Reads the resource file (at most kMaxFileBytes) and runs it under its
    // path as the chunk name; -1 when it is missing, unreadable or empty.
    std::int32_t runFile(const std::string& path);

    // A traced run of an editor run: takes an execution id (the trace
    // writer's, else the host's own), writes the source's digest into it,
    // and runs the bytes under "@" + its virtual path between a
    // "script.start" and a "script.finish" event. With `parentGiven` the
    // parent is `parentExecutionId` (0: none); without it the traced run
    // that started this one, if any. Status 1 without a virtual path or
    // once the ids are spent (no id taken from the host, no event).
    ScriptRunResult runTracedSource(ScriptTraceOrigin& source, std::uint64_t parentExecutionId, bool parentGiven);
    // Runs the payload under "@" + path, untraced; status 1 with an empty
    // path or payload.
    ScriptRunResult runSourcePayload(const std::vector<std::uint8_t>& payload, const std::string& path);

    // Receive the trace of traced runs (source lines and command calls),
    // attributed to the innermost one; nothing is traced outside them.
    void traceSourceLine(std::uint32_t line);
    void traceApiCall(const char* name, std::size_t length);

    // Test seams: a smaller instruction budget per frame, a smaller memory cap.
    void setInstructionBudgetForTesting(std::uint64_t budget) { instructionBudget_ = budget; }
    void setMemoryCapForTesting(std::size_t bytes) { memory_.cap = bytes; }
    // The execution id the host gives its next traced run without a writer.
    void setNextExecutionIdForTesting(std::uint64_t id) { nextExecutionId_ = id; }

private:
    friend void scriptCountHook(lua_State* state, lua_Debug* event);

    // Creates the state, opens the libraries and installs the hook; leaves
    // the state null (with a log line) when that fails.
    void openState(ScriptLibraryProfile profile);
    // Registers every command of the index; run once by the constructors.
    void registerCommands();
    // Counts `instructions` towards the current frame's budget; true once
    // the budget is spent.
    bool spendInstructions(std::uint64_t instructions);
    // Puts the main thread's hook back to every kHookCount instructions.
    void restoreHook();
    // After an outermost run: a script that hid the game's interface gets
    // it back.
    void restoreInterfaceAfterRun();
    // The id of a new traced run: the writer's when there is one (shared by
    // every host it serves), else the host's own; 0 once the writer's are spent.
    std::uint64_t takeExecutionId();

    bool running_ = false;
    std::string chunkName_ = "script";
    std::string pendingError_;
    EditorRun::RuntimeTraceWriter* traceWriter_ = nullptr;
    std::uint64_t nextExecutionId_ = 1;
    std::vector<std::uint64_t> executionStack_;
    std::uint64_t instructionBudget_ = kInstructionBudget;
    std::uint64_t budgetFrame_ = 0;  // the engine frame the count below belongs to
    std::uint64_t instructionsThisFrame_ = 0;
    // Declared before the state, which allocates through it.
    ScriptMemory memory_;
    lua_State* state_ = nullptr;
};
