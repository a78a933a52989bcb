#pragma once

#include "Orchestration.h"

#include "platform/editorrun/StructuredDiagnosticWriter.h"

#include <cstdint>
#include <memory>

// The part of an editor run inside the installed file layout: open the
// diagnostics file, the log and the trace, run the game, stop the trace and
// write the closing diagnostics. Output failures are reported and never
// change the exit code; only the game's outcome decides it.

namespace EditorRun {

// The trace writer's limits for a session.
RuntimeTraceLimits sessionTraceLimits();

// 0, 68, 69 or 70. An exception from runGame passes through after the
// trace writer was destroyed; everything else is handled here.
int runSession(const RuntimeSession& session, const PreparedResourcePhase& phase,
               const OrchestrationCallbacks& callbacks);

// A game that failed without saying why becomes a scene failure; anything
// else is returned unchanged.
GameResult classifyGameResult(std::int32_t runResult, GameResult result);

// Emits through the writer in `slot`; a refused or throwing emit drops the
// writer for the rest of the session and reports that once.
bool emitStructuredDiagnostic(std::unique_ptr<StructuredDiagnosticWriter>& slot,
                              const StructuredDiagnostic& diagnostic, const OrchestrationCallbacks& callbacks);

}  // namespace EditorRun
