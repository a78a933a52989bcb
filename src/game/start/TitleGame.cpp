/*
 * Plays one game for the title and reads the world's load error before the scene is released.
 */
#include "game/start/TitleGame.h"

#include "game/start/MainScene.h"

#include <memory>

Title::GameOutcome playTitleGame(std::int32_t slot)
{
    const auto scene = std::make_shared<MainScene>(slot);
    Title::GameOutcome outcome;
    outcome.result = scene->run();
    if (scene->gameManager)
        outcome.error = scene->gameManager->lastLoadError();
    return outcome;
}
