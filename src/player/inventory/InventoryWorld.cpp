/*
 * Gives the inventory its view of the running game by asking LiveWorld::current() anew on each
 * call, so no pointer to a world is kept between calls.
 */
#include "InventoryWorld.h"

#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/global/SlotLayouts.h"

const GoodsSlotLayout& InventoryWorld::layout()
{
    // Static because a reference to it leaves the function.
    static const GoodsSlotLayout fixed;
    const LiveWorld* game = LiveWorld::current();
    // A world whose global() is still null gets the fixed layout too, although hasWorld already
    // answers true.
    if (game && game->global())
        return game->global()->goodsLayout;
    return fixed;
}

bool InventoryWorld::hasWorld()
{
    return LiveWorld::current() != nullptr;
}

Player* InventoryWorld::player()
{
    const LiveWorld* game = LiveWorld::current();
    // The raw pointer keeps nothing alive; a caller that must hold the player takes sharedPlayer.
    return game ? game->player().get() : nullptr;
}

std::shared_ptr<Player> InventoryWorld::sharedPlayer()
{
    const LiveWorld* game = LiveWorld::current();
    return game ? game->player() : nullptr;
}

std::int32_t InventoryWorld::shopBuyPercent()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->shopBuyPercent() : LiveWorld::kFullPricePercent;
}

std::int32_t InventoryWorld::shopRecyclePercent()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->shopRecyclePercent() : LiveWorld::kFullPricePercent;
}

void InventoryWorld::announce(WorldChange change)
{
    LiveWorld::announce(change);
}

void InventoryWorld::showNotice(const std::string& text)
{
    if (LiveWorld* game = LiveWorld::current())
        game->showMessage(text);
}
