/*
 * Wraps one world as the child of a modal scene and turns the world's flags into the scene's
 * result. The constructors create the world at once, start passes it the launch inputs, and update
 * polls it until an ending bit appears. The world is owned twice, through the child list and
 * through gameManager, so the destructor has to let go of both.
 */
#include "game/start/MainScene.h"

#include "script/Script.h"

MainScene::MainScene(std::int32_t slot) : startSlot(slot)
{
    name = kElementName;
    createGameManager();
}

MainScene::MainScene(const EditorRunSceneSetup& setup, EditorRun::RuntimeTraceWriter* traceWriter) : editorRun(true)
{
    name = kElementName;
    auto world = std::make_shared<GameManager>(ScriptLibraryProfile::Standard, traceWriter, setup);
    gameManager = world;
    addChild(std::move(world));
}

MainScene::~MainScene()
{
    // The world goes here, before the scene's own fields.
    removeAllChildren();
    gameManager.reset();
}

void MainScene::createGameManager()
{
    auto world = std::make_shared<GameManager>(ScriptLibraryProfile::Standard, nullptr);
    gameManager = world;
    addChild(std::move(world));
}

bool MainScene::automationAssertionsFailed() const
{
    return false;
}

bool MainScene::editorRunSceneApplied() const
{
    return gameManager && gameManager->editorRunSceneApplied();
}

std::optional<EditorRun::SceneApplicationResult> MainScene::editorRunResult() const
{
    if (!gameManager || !gameManager->editorRunResult())
        return std::nullopt;
    return *gameManager->editorRunResult();
}

bool MainScene::onHandleUIAction(UIAction action)
{
    return gameManager && gameManager->onHandleUIAction(action);
}

bool MainScene::start()
{
    // An editor-run world applies its scene target in its own start.
    if (!gameManager || editorRun)
        return true;
    gameManager->setStartSlot(startSlot);
    gameManager->setStartupIntegersAuthorized(startupIntegersAuthorized);
    gameManager->setStartupIntegers(startupIntegers);
    gameManager->setExpectedIntegers(expectedIntegers);
    gameManager->setPostNewGameAutomation(postNewGameAutomation);
    gameManager->setAutomationWaitMilliseconds(automationWaitMs);
    return true;
}

void MainScene::update()
{
    // Without a world nothing could ever end the scene, so it stops itself and adds no result
    // bits.
    if (!gameManager) {
        running = 0;
        return;
    }
    const std::uint32_t ending = gameManager->takeFlags() & GameManager::kSceneEndFlags;
    if (ending == 0)
        return;
    // The ending bits become part of the run's result: a world that raised 2 for quit leaves 2 set
    // in flags, and clearing running ends the loop.
    flags |= ending;
    running = 0;
}
