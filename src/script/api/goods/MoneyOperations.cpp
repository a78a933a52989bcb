// The player's money for the script commands.
#include "script/api/goods/GoodsOperations.h"

#include "engine/Engine.h"
#include "menus/control/MenuController.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <cstdint>
#include <string>

void GoodsOperations::addMoney(LiveWorld& world, std::int32_t amount)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player || amount == 0)
        return;
    player->addMoney(amount);
    // The notice names what the script asked for, also when the money hit
    // 0 or its ceiling. The loss is negated in 64 bits, so the most
    // negative amount reads as its magnitude.
    if (amount > 0)
        world.showMessage("获得" + std::to_string(amount) + "两银子！");
    else
        world.showMessage("失去" + std::to_string(-static_cast<std::int64_t>(amount)) + "两银子！");
}

void GoodsOperations::addRandomMoney(LiveWorld& world, std::int32_t bound, std::int32_t otherBound)
{
    if (!world.player())
        return;
    // The engine draws over the whole span without forming its width in 32
    // bits, so the widest bounds cannot overflow.
    addMoney(world, Engine::getRandomInt(std::min(bound, otherBound), std::max(bound, otherBound)));
}

void GoodsOperations::setMoney(LiveWorld& world, std::int32_t amount)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player)
        return;
    player->setMoney(amount);
    if (const std::shared_ptr<MenuController>& menus = world.menuController())
        menus->refreshGoodsMoney();
}

std::int32_t GoodsOperations::money(LiveWorld& world)
{
    const std::shared_ptr<Player>& player = world.player();
    return player ? player->Money : 0;
}
