#include "game/GameController.h"

#include "platform/config/Config.h"

GameController::GameController() : touchControlsVisible(Config::settings().showVirtualButtons)
{
    name = "GameController";
    hitTestable = 1;
    setPriority(kPriority);
    setPointerListener(true);
    flags = 0;
}

bool GameController::hitTest(int, int)
{
    return true;
}

void GameController::cancelControllerTargeting(bool) {}

void GameController::createTouchPanels() {}

void GameController::claimActivePointers() {}

void GameController::releaseTouchPointers() {}
