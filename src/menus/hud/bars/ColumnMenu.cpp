/*
 * Turns the player's current and maximum values into the shares that the gauges draw. init() loads
 * the layout and keeps a typed pointer to each gauge, and update() writes new values through those
 * pointers before it refreshes the bound labels. A pointer stays null when the layout has no
 * fitting component, so each gauge is tested before use. Construction and destruction run the
 * build and the release themselves.
 */
#include "menus/hud/bars/ColumnMenu.h"

#include "player/core/Player.h"
#include "ui/components/images/ColumnImage.h"
#include "ui/components/images/TransImage.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

std::shared_ptr<ColumnMenu> ColumnMenu::createDefault()
{
    return std::make_shared<ColumnMenu>();
}

ColumnMenu::ColumnMenu()
{
    name = "ColumnMenu";
    visible = 1;
    // Display only: no after-events pass.
    enabled = 0;
    const LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    if (global && global->topButtonsLayout)
        priority = kTopButtonsPriority;
    // Named with its class because virtual dispatch does not reach a derived class during
    // construction.
    ColumnMenu::init();
}

ColumnMenu::~ColumnMenu()
{
    ColumnMenu::freeResource();
}

void ColumnMenu::init()
{
    // Releasing first lets init() run again on a bar that is already built.
    ColumnMenu::freeResource();
    loadMenu(kMenuPath);
    image = std::dynamic_pointer_cast<TransImage>(getComponent("image"));
    lifeColumn = std::dynamic_pointer_cast<ColumnImage>(getComponent("columnLife"));
    thewColumn = std::dynamic_pointer_cast<ColumnImage>(getComponent("columnThew"));
    manaColumn = std::dynamic_pointer_cast<ColumnImage>(getComponent("columnMana"));
    rageColumn = std::dynamic_pointer_cast<ColumnImage>(getComponent("columnRage"));
    applyChildLayout(-1);
}

void ColumnMenu::freeResource()
{
    image.reset();
    lifeColumn.reset();
    thewColumn.reset();
    manaColumn.reset();
    rageColumn.reset();
    ConfigDrivenPanel::freeResource();
}

void ColumnMenu::update()
{
    // Without a player the gauges keep their last values, but the labels are still refreshed.
    const LiveWorld* game = LiveWorld::current();
    if (game && game->player()) {
        const Global* global = game->global();
        updateColumns(*game->player(), global && global->rageSystem);
    }
    refreshBindings();
}

float ColumnMenu::gaugeFraction(std::int32_t current, std::int32_t maximum)
{
    // 30 of 120 gives 0.25. A maximum of 0 or 1 is not divided by, so a current value of 5 then
    // gives 5.0.
    if (maximum > 1)
        return static_cast<float>(static_cast<double>(current) / static_cast<double>(maximum));
    return static_cast<float>(current);
}

void ColumnMenu::updateColumns(Player& player, bool rageSystem)
{
    if (lifeColumn)
        lifeColumn->value = gaugeFraction(player.Life, player.effective.LifeMax);
    if (thewColumn)
        thewColumn->value = gaugeFraction(player.Thew, player.effective.ThewMax);
    if (manaColumn)
        manaColumn->value = gaugeFraction(player.Mana, player.effective.ManaMax);
    if (rageColumn) {
        // Set every frame, so switching the rage system shows or hides the gauge without a
        // rebuild.
        rageColumn->visible = rageSystem ? 1 : 0;
        rageColumn->value = gaugeFraction(player.Rage, player.RageMax);
    }
}
