// The scripts' changes of the player's life, thew and mana, its base
// attributes and experience, the refills, and the queries of its
// experience and level. The player's own operations do the sums; only the
// direct add-life mode is done here.
#include "script/api/player/PlayerOperations.h"

#include "menus/control/MenuController.h"
#include "player/core/Player.h"
#include "resources/profile/GameProfile.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>

namespace {

// The direct mode: no invincibility and no scaling, the sum kept within 0
// and the effective maximum.
void addLifeDirectly(Player& player, std::int32_t delta)
{
    // Widened before adding, because a 32-bit sum could overflow: Life 100 with a delta of
    // 2147483647 has to reach the clamp as a large positive number, not wrap below 0.
    const std::int64_t sum = static_cast<std::int64_t>(player.Life) + delta;
    // A negative effective maximum counts as 0, so the upper clamp below can't put a negative life
    // back.
    const std::int64_t maximum = std::max(player.lifeMax(), 0);
    // With a maximum of 100, Life 80 and delta 50 give 130, stored as 100; delta -90 gives -10,
    // stored as 0. Life already above the maximum drops to it even on a delta of 0. The cast loses
    // nothing, since the result lies between 0 and a 32-bit maximum.
    player.Life = sum < 0 ? 0 : static_cast<std::int32_t>(std::min(sum, maximum));
    player.refreshStatusDisplay();
    // Tests the stored life, not the sign of the delta, so a gain also ends here when the maximum
    // is 0.
    if (player.Life < 1)
        player.die();
}

}  // namespace

void PlayerOperations::addPlayerLife(LiveWorld& world, std::int32_t delta)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player)
        return;
    const Global* global = world.global();
    // Without a world state the player's own life change applies; the direct form needs the mode
    // set explicitly.
    if (global && global->addLifeMode == AddLifeMode::DirectClamp)
        addLifeDirectly(*player, delta);
    else
        player->changeLife(delta);
}

void PlayerOperations::addPlayerThew(LiveWorld& world, std::int32_t delta)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->addThew(delta);
}

void PlayerOperations::addPlayerMana(LiveWorld& world, std::int32_t delta)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->addMana(delta);
}

void PlayerOperations::addPlayerLifeMax(LiveWorld& world, std::int32_t delta)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->addLifeMax(delta);
}

void PlayerOperations::addPlayerThewMax(LiveWorld& world, std::int32_t delta)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->addThewMax(delta);
}

void PlayerOperations::addPlayerManaMax(LiveWorld& world, std::int32_t delta)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->addManaMax(delta);
}

// The kind is passed on unchecked; which value it picks is decided in the player's own method.
void PlayerOperations::addPlayerAttack(LiveWorld& world, std::int32_t delta, std::int32_t kind)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->addAttack(delta, kind);
}

void PlayerOperations::addPlayerDefend(LiveWorld& world, std::int32_t delta, std::int32_t kind)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->addDefend(delta, kind);
}

void PlayerOperations::addPlayerEvade(LiveWorld& world, std::int32_t delta)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->addEvade(delta);
}

void PlayerOperations::addPlayerExp(LiveWorld& world, std::int32_t amount)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->addExp(amount);
}

// The add-life mode has no say here: a refill goes straight to the player in either mode.
void PlayerOperations::fillPlayerLife(LiveWorld& world)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->refillLife();
}

void PlayerOperations::fillPlayerThew(LiveWorld& world)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->refillThew();
}

void PlayerOperations::fillPlayerMana(LiveWorld& world)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->refillMana();
}

void PlayerOperations::refreshPlayerPages(LiveWorld& world)
{
    // The player isn't used below, but without one the pages are left as they are.
    if (!world.player())
        return;
    if (const std::shared_ptr<MenuController>& menus = world.menuController()) {
        menus->refreshEquipMenu();
        menus->refreshStatusWindow();
    }
}

std::int32_t PlayerOperations::playerExp(LiveWorld& world)
{
    const std::shared_ptr<Player>& player = world.player();
    // A script can't tell a missing player from one with no experience, as both give 0.
    return player ? player->Exp : 0;
}

std::int32_t PlayerOperations::playerLevel(LiveWorld& world)
{
    const std::shared_ptr<Player>& player = world.player();
    return player ? player->Level : 0;
}
