/*
 * Ties the editor-run orchestration to the game. runEditorRun builds the callback table and hands
 * it to orchestrateEditorRun together with the descriptor path; what comes back is the exit code.
 * One entry of the table, runGame, sets up a Game for the session's target, runs it and turns its
 * failure kind into a GameResult. Another reshapes the prepared resource phase through
 * resolutionOf before ResourceManager receives it.
 */
#include "game/start/EditorRunGame.h"

#include "editorrun/SessionRun.h"
#include "game/start/Game.h"
#include "platform/editorrun/EditorRunLayout.h"
#include "platform/log/EditorRunLogSink.h"
#include "resources/ResourceManager.h"

#include <cstdio>
#include <memory>

namespace EditorRun {
namespace {

// Copies field by field, so a field added to both types must be added here too, or it silently
// keeps its default.
ResourceCatalogResolution resolutionOf(const PreparedResourcePhase& phase)
{
    ResourceCatalogResolution resolution;
    resolution.collectionRoot = phase.collectionRoot;
    resolution.activeRoot = phase.activeRoot;
    resolution.profile = phase.profile;
    resolution.activeId = phase.activeId;
    resolution.roots = phase.roots;
    resolution.commonRoot = phase.commonRoot;
    resolution.uiRoots = phase.uiRoots;
    resolution.preferLocalUi = phase.preferLocalUi;
    resolution.saveNamespace = phase.saveNamespace;
    resolution.activeEntryKey = phase.activeEntryKey;
    return resolution;
}

void writeToStandardError(std::string_view text)
{
    // A string_view need not end in a null, so the length is passed explicitly; the flush pushes
    // the text out at once.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

GameResult runGame(const RuntimeSession& session, const PreparedResourcePhase& phase, RuntimeTraceWriter* traceWriter)
{
    Game game;
    // Target, resource phase and trace writer have to be in place before run() starts.
    game.configureEditorRun(session.descriptor.target, phase, traceWriter);
    const std::int32_t runResult = game.run();
    GameResult result;
    // Read only after run() has returned. Engine and resource failures get a fixed code and
    // message, while a scene failure carries the game's own result instead.
    switch (game.failureKind()) {
    case Game::EngineFailure:
        result.outcome = static_cast<std::int32_t>(SessionOutcome::EngineFailure);
        result.code = "editor_run.engine.init_failed";
        result.message = "Engine initialization failed";
        break;
    case Game::SceneFailure:
        result.outcome = static_cast<std::int32_t>(SessionOutcome::SceneFailure);
        result.sceneResult = game.editorRunResult();
        break;
    case Game::ResourceFailure:
        result.outcome = static_cast<std::int32_t>(SessionOutcome::ResourceFailure);
        result.code = "editor_run.resource.initialize_failed";
        result.message = "Editor-run resource routing could not be installed";
        break;
    // With any other kind the result keeps its defaults, and classifyGameResult has only the run's
    // return value to go by.
    default:
        break;
    }
    return classifyGameResult(runResult, std::move(result));
}

OrchestrationCallbacks productionCallbacks()
{
    OrchestrationCallbacks callbacks;
    callbacks.loadSession = [](const std::filesystem::path& path) { return loadRuntimeSession(path); };
    callbacks.prepareResourcePhase = [](const RuntimeSession& session) { return prepareResourcePhase(session); };
    callbacks.installResourceRouting = [](const PreparedResourcePhase& phase) {
        return ResourceManager::instance().prepareEditorRun(resolutionOf(phase));
    };
    callbacks.installFileLayout = [](const RuntimeSession& session, const PreparedResourcePhase&) {
        return installIsolatedFileLayout(session);
    };
    callbacks.openDiagnosticsSink = [] {
        // When the file sink cannot be opened, a default-constructed line sink is returned instead
        // of calling through a null pointer; the trace sink below follows the same pattern.
        const std::shared_ptr<DiagnosticsFileSink> sink = DiagnosticsFileSink::open();
        return sink ? sink->lineSink() : DiagnosticLineSink();
    };
    callbacks.openTraceSink = [] {
        const std::shared_ptr<RuntimeTraceFileSink> sink = RuntimeTraceFileSink::open();
        return sink ? sink->batchSink() : RuntimeTraceBatchSink();
    };
    callbacks.openLog = [] { return initEditorRunLog(); };
    callbacks.runGame = runGame;
    callbacks.resetFileLayout = [] { File::resetEditorRunLayout(); };
    callbacks.writeStandardError = writeToStandardError;
    return callbacks;
}

int runEditorRun(const std::filesystem::path& descriptorPath)
{
    int exitCode = kExitIsolationFailure;
    {
        // The inner block destroys the callback table before the exit code is returned. An
        // exception from the orchestration is not caught here.
        const OrchestrationCallbacks callbacks = productionCallbacks();
        exitCode = orchestrateEditorRun(descriptorPath, callbacks);
    }
    return exitCode;
}

}  // namespace EditorRun
