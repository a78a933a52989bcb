// The paper reader and the gamble menu's games as the scripts open them.
// The commands only check and pass on: the games move the money and tell
// the player the outcome themselves.
#include "script/api/ScriptAPI.h"

#include "actors/NPCManager.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/gamble/GambleMenu.h"
#include "npc/core/NPC.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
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

void ScriptAPI::openPaper(std::int32_t kind, const std::vector<std::string>& texts)
{
    if (const std::shared_ptr<MenuController>& menus = game_->menuController())
        menus->openPaper(kind, texts);
}

std::int32_t ScriptAPI::gamble(std::int32_t stake, std::int32_t opponent)
{
    using namespace WindowOperationParts;
    if (stake <= 0)
        return 0;
    const std::shared_ptr<Player>& player = game_->player();
    if (!player || player->Money < stake) {
        game_->showMessage(kNotEnoughMoney);
        return 0;
    }
    const std::shared_ptr<GambleMenu> menu = gambleMenu(*game_);
    if (!menu) {
        logMessage("GambleMenu is not initialized.\n");
        return 0;
    }
    return menu->showGamble(stake, opponent) ? 1 : 0;
}

void ScriptAPI::gambleToVariable(std::int32_t stake, std::int32_t opponent, const std::string& variable)
{
    setVar(variable, gamble(stake, opponent));
}

void ScriptAPI::showDiceGame(const std::string& title)
{
    using namespace WindowOperationParts;
    const std::shared_ptr<GambleMenu> menu = gambleMenu(*game_);
    if (!menu) {
        logMessage("ShowDiceGame requires GambleMenu.\n");
        return;
    }
    menu->showDiceGame(title);
}

void ScriptAPI::showFishGame()
{
    using namespace WindowOperationParts;
    const std::shared_ptr<GambleMenu> menu = gambleMenu(*game_);
    if (!menu) {
        logMessage("ShowFishGame requires GambleMenu.\n");
        return;
    }
    menu->showFishGame();
}

void ScriptAPI::showMiniGame(const std::string& kind, std::int32_t bank, std::int32_t opponent,
                             const std::string& characterName, const std::string& variable)
{
    using namespace WindowOperationParts;
    // Held here: the game may run scripts that change the world.
    const std::shared_ptr<Player> player = game_->player();
    if (!player)
        return;
    if (!variable.empty())
        setVar(variable, player->miniGameResult);
    // Exact names: "Fish" or a number plays nothing.
    if (const std::shared_ptr<GambleMenu> menu = gambleMenu(*game_)) {
        if (kind == "fish") {
            menu->showFishGame();
        } else if (kind == "gamble") {
            std::string opponentName;
            if (const std::shared_ptr<NPCManager>& npcs = game_->npcManager(); npcs && !characterName.empty()) {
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
        setVar(variable, player->miniGameResult);
}
