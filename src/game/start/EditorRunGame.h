#pragma once

#include "editorrun/Orchestration.h"

#include <filesystem>

// The game's half of an editor run: the game runner of a session and the
// production callbacks of the whole run. The run's steps below the game
// live in the editor-run folder, which may not reach the game.
namespace EditorRun {

// One Game on the session's target; its failure kind decides the outcome.
GameResult runGame(const RuntimeSession& session, const PreparedResourcePhase& phase, RuntimeTraceWriter* traceWriter);

// The real operations, one per member.
OrchestrationCallbacks productionCallbacks();

// "--editor-run": the whole run on `descriptorPath`; the process exit code.
int runEditorRun(const std::filesystem::path& descriptorPath);

}  // namespace EditorRun
