#pragma once

#include "PreparedResourcePhase.h"
#include "RuntimeSession.h"
#include "SceneTarget.h"

#include "platform/editorrun/EditorRunFileSinks.h"
#include "platform/editorrun/RuntimeTraceWriter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

// The whole editor run from the descriptor path to the exit code: load the
// session, prepare and install the resource routing, install the isolated
// file layout, run the session (outputs, game, closing diagnostics) and
// reset the layout. Every effect goes through one member of the callbacks
// record, so tests hand in substitutes; the program hands in the real
// operations (the game's part lives with the game, above this folder).

namespace EditorRun {

// The exit codes of an editor run.
inline constexpr int kExitCompleted = 0;
inline constexpr int kExitDescriptorUnreadable = 66;
inline constexpr int kExitDescriptorInvalid = 67;
inline constexpr int kExitIsolationFailure = 68;
inline constexpr int kExitEngineFailure = 69;
inline constexpr int kExitSceneFailure = 70;

// What one game of an editor run ended with.
struct GameResult {
    // A SessionOutcome value: 0 completed, 1 resource, 2 engine, 3 scene
    // failure; other values count as scene failures.
    std::int32_t outcome = 0;
    SceneApplicationResult sceneResult;  // filled for a scene failure
    std::string code;     // for resource and engine failures
    std::string message;  // for resource and engine failures
};

struct OrchestrationCallbacks {
    std::function<RuntimeSession(const std::filesystem::path& descriptorPath)> loadSession;
    std::function<PreparedResourcePhase(const RuntimeSession&)> prepareResourcePhase;
    std::function<bool(const PreparedResourcePhase&)> installResourceRouting;
    std::function<bool(const RuntimeSession&, const PreparedResourcePhase&)> installFileLayout;
    std::function<DiagnosticLineSink()> openDiagnosticsSink;  // empty result: none
    std::function<RuntimeTraceBatchSink()> openTraceSink;     // empty result: none
    std::function<bool()> openLog;
    std::function<GameResult(const RuntimeSession&, const PreparedResourcePhase&, RuntimeTraceWriter*)> runGame;
    std::function<void()> resetFileLayout;
    std::function<void(std::string_view text)> writeStandardError;

    bool complete() const;

    // One line "code: message[ field=..][ path=..][ line=..][ column=..]"
    // through writeStandardError; empty parts and zero numbers are left
    // out. Never throws; does nothing without writeStandardError.
    void reportToStandardError(std::string_view code, std::string_view message, std::string_view field = {},
                               std::string_view path = {}, std::uint32_t line = 0,
                               std::uint32_t column = 0) const;
};

// 0, 66, 67, 68, 69 or 70; never throws. A record with an empty member is
// refused before anything is called.
int orchestrateEditorRun(const std::filesystem::path& descriptorPath, const OrchestrationCallbacks& callbacks);

// The file layer's layout for the session: the fixed folder names under the
// session folder, the three output files in the diagnostics folder, and the
// identities the session recorded, which the install insists on.
bool installIsolatedFileLayout(const RuntimeSession& session);
File::EditorRunLayoutRequest isolatedLayoutRequest(const RuntimeSession& session);

// A path in generic form: components joined by one "/", "/" for the root.
std::string genericPathText(const std::filesystem::path& path);

}  // namespace EditorRun
