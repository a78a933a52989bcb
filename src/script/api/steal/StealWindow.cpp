// The steal window: the goods a character carries for thieves, offered in
// the choice menu with their chances. The player's pick is weighed against
// the character's guard and the chance, and the success or the failure
// script of the current map follows.
#include "script/api/steal/StealOperations.h"

#include "actors/NPCManager.h"
#include "engine/Engine.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/choose/ChooseMenu.h"
#include "npc/core/NPC.h"
#include "platform/log/Log.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "script/api/ScriptLookup.h"
#include "script/api/steal/StealList.h"
#include "world/LiveWorld.h"
#include "world/state/VariableList.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace StealWindowRules {

// The talent whose level is the player's stealing ability, and the story
// variable that can raise it.
constexpr const char* kTalentFile = "player-talent-偷取.ini";
constexpr const char* kAbilityVariable = "touqie";

constexpr const char* kNothingToSteal = "没有东西可偷！";
constexpr const char* kQuestion = "偷取：";
constexpr const char* kLeaveOption = "离开";
constexpr const char* kTooClumsy = "偷窃能力不足！";
constexpr const char* kBagFull = "物品栏位置已满！";

constexpr std::int32_t kSureChance = 100;

// "Herb (30%)": the goods' display name, or the file when it has none
// (also when the file cannot be read).
std::string optionText(const StealList::Entry& entry)
{
    Goods goods;
    goods.loadFromIni(entry.goodsFile);
    const std::string& shown = goods.name.empty() ? entry.goodsFile : goods.name;
    return shown + " (" + std::to_string(entry.chance) + "%)";
}

// The greater of the player's thieving talent level and the story variable.
std::int32_t stealingAbility(const LiveWorld& game)
{
    std::int32_t talentLevel = 0;
    if (MagicManager* magics = game.magicManager())
        if (const MagicSlot* slot = magics->findSlotByFile(kTalentFile))
            talentLevel = slot->Level;
    const VariableList* variables = game.variableList();
    return std::max(talentLevel, variables ? variables->getInt(kAbilityVariable) : 0);
}

// A sure chance is not rolled, so a theft of it leaves the random
// sequence alone; neither is a hopeless one.
bool rollSucceeds(std::int32_t chance)
{
    if (chance < 1)
        return false;
    if (chance >= kSureChance)
        return true;
    return Engine::getRandomInt(0, kSureChance - 1) < chance;
}

// The attempt on the picked entry; true when its goods entered the
// inventory, which then takes the entry off the owner's list.
bool takeEntry(LiveWorld& game, NPC& owner, const std::vector<StealList::Entry>& entries,
               std::size_t picked)
{
    if (stealingAbility(game) < std::max(owner.Steal, 0)) {
        game.showMessage(kTooClumsy);
        return false;
    }
    const StealList::Entry& entry = entries[picked];
    if (!rollSucceeds(entry.chance))
        return false;
    // The inventory announces the gained goods itself.
    GoodsManager* inventory = game.goodsManager();
    if (!inventory || !inventory->addGoods(entry.goodsFile, 1)) {
        game.showMessage(kBagFull);
        return false;
    }
    owner.BagGoods = StealList::joinWithout(entries, picked);
    return true;
}

}  // namespace StealWindowRules

void StealOperations::showStealWindow(LiveWorld& world, const std::string& characterName,
                                      const std::string& successScript, const std::string& failureScript)
{
    using namespace StealWindowRules;
    const std::shared_ptr<NPCManager>& npcs = world.npcManager();
    if (!npcs)
        return;
    const NPCManager::NpcList found = npcs->findNpcsByName(characterName);
    if (found.empty() || !found.front()) {
        logMessage("ScriptAPI: ShowStealWin cannot find NPC %s.\n", characterName.c_str());
        return;
    }
    // Held here: the character may leave the world while the menu runs.
    const std::shared_ptr<NPC> owner = found.front();
    const std::vector<StealList::Entry> entries = StealList::parse(owner->BagGoods);
    if (entries.empty()) {
        world.showMessage(kNothingToSteal);
        return;
    }
    const std::shared_ptr<MenuController>& menus = world.menuController();
    const std::shared_ptr<ChooseMenu> chooser = menus ? menus->chooseMenu : nullptr;
    if (!chooser) {
        logMessage("ScriptAPI: ShowStealWin requires ChooseMenu.\n");
        return;
    }
    std::vector<std::string> options;
    for (const StealList::Entry& entry : entries)
        options.push_back(optionText(entry));
    options.emplace_back(kLeaveOption);
    chooser->runChoiceList(kQuestion + owner->Name, options, std::vector<bool>(options.size(), true));
    // The leave option, or no answer at all: no theft, no script.
    const std::int32_t picked = chooser->selectedIndex();
    if (picked < 0 || static_cast<std::size_t>(picked) >= entries.size())
        return;
    const bool stolen = takeEntry(world, *owner, entries, static_cast<std::size_t>(picked));
    const std::string& script = stolen ? successScript : failureScript;
    if (!ScriptLookup::isEmptyScriptName(script))
        ScriptLookup::runScriptForCurrentMap(world, script);
}
