#pragma once

#include "editorrun/SceneTarget.h"
#include "game/GameManager.h"
#include "game/start/EditorRunSceneSetup.h"
#include "ui/element/Element.h"

#include <cstdint>
#include <memory>
#include <optional>

// The scene in which one game is played. It exists for exactly one game:
// the constructor creates the GameManager (the owner of the live world) as
// its only child, start hands it the start parameters, the scene runs
// modally while the player plays and ends as soon as the world asks to
// leave. Releasing the scene releases the GameManager and the whole world.
//
// The run's result is 4 when the world refused to start (its
// lastLoadError says why, or is empty), otherwise the bits that ended the
// scene: 1 back by script, 2 quit, 0x200000 back to the title from the
// system menu. The finished world stays readable through `gameManager`.
class MainScene : public Element {
public:
    static constexpr const char* kElementName = "MainScene";

    // Slot 0 starts a new game; 1 to 10 load that save slot (10 the autosave).
    explicit MainScene(std::int32_t slot);
    // An editor run: the world applies `setup` in its start; the trace
    // writer (not owned, may be null) goes to the world's producers.
    MainScene(const EditorRunSceneSetup& setup, EditorRun::RuntimeTraceWriter* traceWriter);
    ~MainScene() override;

    // Inputs of a new game started directly at launch; set between
    // construction and the run (the lists are copied).
    void setStartupIntegersAuthorized(bool on) { startupIntegersAuthorized = on; }
    void setStartupIntegers(const GameManager::IntegerList& list) { startupIntegers = list; }
    void setExpectedIntegers(const GameManager::IntegerList& list) { expectedIntegers = list; }
    void setPostNewGameAutomation(bool on) { postNewGameAutomation = on; }
    void setAutomationWaitMilliseconds(std::uint64_t ms) { automationWaitMs = ms; }

    // Whether the world's checks of the expected integers failed; false
    // without a world. The world does not run those checks yet, so this is
    // false for now.
    bool automationAssertionsFailed() const;
    // Whether the world applied an editor-run scene target; false without a world.
    bool editorRunSceneApplied() const;
    // What the editor-run scene's application reported; none without a
    // world or before its start.
    std::optional<EditorRun::SceneApplicationResult> editorRunResult() const;

    // Forwards to the world; false without one.
    bool onHandleUIAction(UIAction action) override;
    // Hands the start slot and the automation inputs to the world, whose
    // own start then runs.
    bool start() override;
    // Ends the scene when the world's flags ask for it; other bits are dropped.
    void update() override;

    std::shared_ptr<GameManager> gameManager;
    std::int32_t startSlot = -1;
    bool editorRun = false;
    bool startupIntegersAuthorized = false;
    GameManager::IntegerList startupIntegers;
    GameManager::IntegerList expectedIntegers;
    bool postNewGameAutomation = false;
    std::uint64_t automationWaitMs = 0;

private:
    void createGameManager();
};
