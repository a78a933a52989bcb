// The paper reader and the gamble menu's games as the scripts open them.
// The commands only check and pass on: the games move the money and tell
// the player the outcome themselves.
#include "script/api/window/WindowOperations.h"

#include "actors/NPCManager.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/gamble/GambleMenu.h"
#include "npc/core/NPC.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "script/api/ScriptVariables.h"
#include "world/LiveWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace WindowOperationParts {

constexpr const char* kNotEnoughMoney = "金钱不足！";

// The game window; the caller holds its own reference, so the window
// outlives the game even if the menus are rebuilt meanwhile.
std::shared_ptr<GambleMenu> gambleMenu(LiveWorld& game)
{
    const std::shared_ptr<MenuController>& menus = game.menuController();
    return menus ? menus->gambleMenu : nullptr;
}

}  // namespace WindowOperationParts

void WindowOperations::openPaper(LiveWorld& world, std::int32_t kind, const std::vector<std::string>& texts)
{
    if (const std::shared_ptr<MenuController>& menus = world.menuController())
        menus->openPaper(kind, texts);
}

std::int32_t WindowOperations::gamble(LiveWorld& world, std::int32_t stake, std::int32_t opponent)
{
    using namespace WindowOperationParts;
    if (stake <= 0)
        return 0;
    const std::shared_ptr<Player>& player = world.player();
    if (!player || player->Money < stake) {
        world.showMessage(kNotEnoughMoney);
        return 0;
    }
    const std::shared_ptr<GambleMenu> menu = gambleMenu(world);
    if (!menu) {
        logMessage("GambleMenu is not initialized.\n");
        return 0;
    }
    return menu->showGamble(stake, opponent) ? 1 : 0;
}

void WindowOperations::gambleToVariable(LiveWorld& world, std::int32_t stake, std::int32_t opponent,
                                        const std::string& variable)
{
    ScriptVariables::setVar(world, variable, gamble(world, stake, opponent));
}

void WindowOperations::showDiceGame(LiveWorld& world, const std::string& title)
{
    using namespace WindowOperationParts;
    const std::shared_ptr<GambleMenu> menu = gambleMenu(world);
    if (!menu) {
        logMessage("ShowDiceGame requires GambleMenu.\n");
        return;
    }
    menu->showDiceGame(title);
}

void WindowOperations::showFishGame(LiveWorld& world)
{
    using namespace WindowOperationParts;
    const std::shared_ptr<GambleMenu> menu = gambleMenu(world);
    if (!menu) {
        logMessage("ShowFishGame requires GambleMenu.\n");
        return;
    }
    menu->showFishGame();
}

void WindowOperations::showMiniGame(LiveWorld& world, const std::string& kind, std::int32_t bank,
                                    std::int32_t opponent, const std::string& characterName,
                                    const std::string& variable)
{
    using namespace WindowOperationParts;
    // Held here: the game may run scripts that change the world.
    const std::shared_ptr<Player> player = world.player();
    if (!player)
        return;
    if (!variable.empty())
        ScriptVariables::setVar(world, variable, player->miniGameResult);
    // Exact names: "Fish" or a number plays nothing.
    if (const std::shared_ptr<GambleMenu> menu = gambleMenu(world)) {
        if (kind == "fish") {
            menu->showFishGame();
        } else if (kind == "gamble") {
            std::string opponentName;
            if (const std::shared_ptr<NPCManager>& npcs = world.npcManager(); npcs && !characterName.empty()) {
                const NPCManager::NpcList found = npcs->findNpcsByName(characterName);
                if (!found.empty() && found.front())
                    opponentName = found.front()->Name;
            }
            menu->showMoneyDiceGame(bank, opponent, opponentName);
        }
    } else if (kind == "gamble") {
        player->miniGameResult = 0;
        logMessage("ShowMiniGame requires GambleMenu.\n");
    }
    if (!variable.empty())
        ScriptVariables::setVar(world, variable, player->miniGameResult);
}
