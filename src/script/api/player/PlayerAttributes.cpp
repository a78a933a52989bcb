// The scripts' changes of the player's life, thew and mana, its base
// attributes and experience, the refills, and the queries of its
// experience and level. The player's own operations do the sums; only the
// direct add-life mode is done here.
#include "script/api/ScriptAPI.h"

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
    const std::int64_t sum = static_cast<std::int64_t>(player.Life) + delta;
    const std::int64_t maximum = std::max(player.lifeMax(), 0);
    player.Life = sum < 0 ? 0 : static_cast<std::int32_t>(std::min(sum, maximum));
    player.refreshStatusDisplay();
    if (player.Life < 1)
        player.die();
}

}  // namespace

void ScriptAPI::addPlayerLife(std::int32_t delta)
{
    const std::shared_ptr<Player>& player = game_->player();
    if (!player)
        return;
    const Global* global = game_->global();
    if (global && global->addLifeMode == AddLifeMode::DirectClamp)
        addLifeDirectly(*player, delta);
    else
        player->changeLife(delta);
}

void ScriptAPI::addPlayerThew(std::int32_t delta)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->addThew(delta);
}

void ScriptAPI::addPlayerMana(std::int32_t delta)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->addMana(delta);
}

void ScriptAPI::addPlayerLifeMax(std::int32_t delta)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->addLifeMax(delta);
}

void ScriptAPI::addPlayerThewMax(std::int32_t delta)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->addThewMax(delta);
}

void ScriptAPI::addPlayerManaMax(std::int32_t delta)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->addManaMax(delta);
}

void ScriptAPI::addPlayerAttack(std::int32_t delta, std::int32_t kind)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->addAttack(delta, kind);
}

void ScriptAPI::addPlayerDefend(std::int32_t delta, std::int32_t kind)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->addDefend(delta, kind);
}

void ScriptAPI::addPlayerEvade(std::int32_t delta)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->addEvade(delta);
}

void ScriptAPI::addPlayerExp(std::int32_t amount)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->addExp(amount);
}

void ScriptAPI::fillPlayerLife()
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->refillLife();
}

void ScriptAPI::fillPlayerThew()
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->refillThew();
}

void ScriptAPI::fillPlayerMana()
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->refillMana();
}

void ScriptAPI::refreshPlayerPages()
{
    if (!game_->player())
        return;
    if (const std::shared_ptr<MenuController>& menus = game_->menuController()) {
        menus->refreshEquipMenu();
        menus->refreshStatusWindow();
    }
}

std::int32_t ScriptAPI::playerExp() const
{
    const std::shared_ptr<Player>& player = game_->player();
    return player ? player->Exp : 0;
}

std::int32_t ScriptAPI::playerLevel() const
{
    const std::shared_ptr<Player>& player = game_->player();
    return player ? player->Level : 0;
}
