// The player's money for the script commands.
#include "script/api/ScriptAPI.h"

#include "engine/Engine.h"
#include "menus/control/MenuController.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <cstdint>
#include <string>

void ScriptAPI::addMoney(std::int32_t amount)
{
    const std::shared_ptr<Player>& player = game_->player();
    if (!player || amount == 0)
        return;
    player->addMoney(amount);
    // The notice names what the script asked for, also when the money hit
    // 0 or its ceiling. The loss is negated in 64 bits, so the most
    // negative amount reads as its magnitude.
    if (amount > 0)
        game_->showMessage("获得" + std::to_string(amount) + "两银子！");
    else
        game_->showMessage("失去" + std::to_string(-static_cast<std::int64_t>(amount)) + "两银子！");
}

void ScriptAPI::addRandomMoney(std::int32_t bound, std::int32_t otherBound)
{
    if (!game_->player())
        return;
    // The engine draws over the whole span without forming its width in 32
    // bits, so the widest bounds cannot overflow.
    addMoney(Engine::getRandomInt(std::min(bound, otherBound), std::max(bound, otherBound)));
}

void ScriptAPI::setMoney(std::int32_t amount)
{
    const std::shared_ptr<Player>& player = game_->player();
    if (!player)
        return;
    player->setMoney(amount);
    if (const std::shared_ptr<MenuController>& menus = game_->menuController())
        menus->refreshGoodsMoney();
}

std::int32_t ScriptAPI::money() const
{
    const std::shared_ptr<Player>& player = game_->player();
    return player ? player->Money : 0;
}
