#pragma once

#include "editorrun/SceneTarget.h"
#include "game/start/EditorRunSceneSetup.h"
#include "game/start/GameFonts.h"

#include <cstdint>
#include <string>

namespace EditorRun {
struct PreparedResourcePhase;
class RuntimeTraceWriter;
}  // namespace EditorRun

// One game process after the command line was read: starts the engine and
// the window, shows the resource scan screen, starts the resource manager,
// installs the game's input hooks (until run returns), lets the player
// choose a pack when one is needed, loads the pack's fonts and cursor and
// runs the title loop. run's result is the process exit status; destroying
// the Game shuts the engine down.
//
// An editor run skips the scan screen and the player's choices, goes on
// without a pack, and plays the editor's scene instead of the title; it
// then tells why it failed through failureKind and editorRunResult.
class Game {
public:
    // The window title given to the engine.
    static constexpr const char* kWindowTitle = "Veskara";

    Game();
    virtual ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void setAssetsRoot(const std::string& root) { assetsRoot_ = root; }
    void setResourceId(const std::string& id) { resourceId_ = id; }
    void setSkipStartupVideos(bool skip) { skipStartupVideos_ = skip; }

    // Why an editor run failed, read after run.
    enum FailureKind : std::int32_t {
        NoFailure = 0,
        ResourceFailure = 1,
        EngineFailure = 2,
        SceneFailure = 3,
    };

    // Makes this game the editor's run of `target`; the writer (not owned,
    // may be null) is handed on to the world.
    void configureEditorRun(const EditorRun::DescriptorTarget& target, const EditorRun::PreparedResourcePhase& phase,
                            EditorRun::RuntimeTraceWriter* traceWriter);

    // Called once per Game; everything runs on the SDL main thread.
    std::int32_t run();

    std::int32_t failureKind() const { return failureKind_; }
    const EditorRun::SceneApplicationResult& editorRunResult() const { return editorRunResult_; }

private:
    // Settings, engine and window; false when the engine did not start.
    bool startEngine();
    // The resource manager's start and the pack the command line asked for;
    // false when the manager did not start.
    bool startResources();
    // The editor's scene in its own main scene.
    std::int32_t runEditorRunScene();
    // Title after title until the player quits or leaves the packs.
    std::int32_t runTitleLoop();
    // The pack switch of the title; -1 when the loop goes on.
    std::int32_t switchResourcePack();

    std::string windowTitle_ = kWindowTitle;
    std::string assetsRoot_;
    std::string resourceId_;
    bool skipStartupVideos_ = false;
    GameFonts fonts_;
    bool editorRun_ = false;
    EditorRunSceneSetup editorRunScene_;
    EditorRun::RuntimeTraceWriter* traceWriter_ = nullptr;
    std::int32_t failureKind_ = NoFailure;
    EditorRun::SceneApplicationResult editorRunResult_;
};
