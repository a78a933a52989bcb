#include "InventoryWorld.h"

#include "game/GameManager.h"
#include "player/core/Player.h"
#include "world/global/Global.h"
#include "world/global/SlotLayouts.h"

const GoodsSlotLayout& InventoryWorld::layout()
{
    static const GoodsSlotLayout fixed;
    const GameManager* game = GameManager::getInstance();
    if (game && game->global())
        return game->global()->goodsLayout;
    return fixed;
}

bool InventoryWorld::hasWorld()
{
    return GameManager::getInstance() != nullptr;
}

Player* InventoryWorld::player()
{
    const GameManager* game = GameManager::getInstance();
    return game ? game->player().get() : nullptr;
}

std::shared_ptr<Player> InventoryWorld::sharedPlayer()
{
    const GameManager* game = GameManager::getInstance();
    return game ? game->player() : nullptr;
}

MenuController* InventoryWorld::menus()
{
    const GameManager* game = GameManager::getInstance();
    return game ? game->menuController().get() : nullptr;
}

void InventoryWorld::showNotice(const std::string& text)
{
    if (GameManager* game = GameManager::getInstance())
        game->showMessage(text);
}
