// PlayerChange: the controlled character is swapped for another character
// of the party inside the same player. The current character's files are
// written first, so nothing of it is lost; a character that cannot be read
// completely is rolled back to the old one.
#include "script/api/player/PlayerOperations.h"

#include "actors/NPCManager.h"
#include "effects/EffectManager.h"
#include "effects/save/DetachedCasterSections.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "menus/inventory/character/StateMenu.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "script/Script.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/state/Memo.h"

namespace {

constexpr const char* kPartnerRecordsUnsaved = "伙伴资料保存失败，无法切换角色";
constexpr const char* kCurrentCharacterUnsaved = "切换角色失败：当前角色数据无法安全保存";
constexpr const char* kChangeRefusedPrefix = "切换角色失败：";
constexpr const char* kPlayerDataUnreadable = "玩家数据无法读取";
constexpr const char* kRollbackFailed = "切换角色失败，且恢复原角色数据失败";
constexpr std::int32_t kPlayerChangeNoticeMs = 7000;

// A refused change stops the script with the message and tells the player.
void reportPlayerChangeFailure(LiveWorld& world, const std::string& message)
{
    if (Script* host = world.script())
        host->setPendingError(message);
    if (const auto& menus = world.menuController())
        menus->showSystemNotice(message, kPlayerChangeNoticeMs);
}

void logPlayerChangeRejected(std::int32_t index, const std::string& reason, std::int32_t rollback)
{
    logMessage("ScriptAPI: player change rejected index=%d reason=%s rollback=%d\n", static_cast<int>(index),
               reason.c_str(), static_cast<int>(rollback));
}

// The old character is back in place: the reason the new one failed.
void reportRolledBack(LiveWorld& world, std::int32_t index, const std::string& reason)
{
    logPlayerChangeRejected(index, reason, 1);
    reportPlayerChangeFailure(world, std::string(kChangeRefusedPrefix) +
                                         (reason.empty() ? std::string(kPlayerDataUnreadable) : reason));
}

// Every file of the current character under `index`, all four written
// whatever fails first.
bool saveCurrentCharacter(LiveWorld& world, Player& player, MagicManager& magic, GoodsManager& goods,
                          std::int32_t index)
{
    const bool playerSaved = player.save(index);
    const bool magicSaved = magic.saveList(index);
    const bool goodsSaved = goods.saveList(index);
    Memo* memo = world.memo();
    const bool memoSaved = !memo || memo->save();
    return playerSaved && magicSaved && goodsSaved && memoSaved;
}

// The windows that show the character read it again.
void refreshCharacterWindows(MenuController& menus)
{
    menus.refreshStatusWindow();
    // The state page's panel picture and portrait follow the new character.
    if (menus.stateMenu)
        menus.stateMenu->refreshPanelImage();
    menus.refreshEquipMenu();
    menus.refreshGoodsMenu();
    menus.refreshBottomGoodsSlots();
    menus.refreshBottomMagicSlots();
    menus.refreshMagicMenu();
    menus.refreshPracticeMenu();
}

}  // namespace

void PlayerOperations::changePlayer(LiveWorld& world, std::int32_t index)
{
    const std::shared_ptr<Player> player = world.player();
    MagicManager* magic = world.magicManager();
    GoodsManager* goods = world.goodsManager();
    if (!player || !magic || !goods) {
        logMessage("ScriptAPI: player change needs a player with magics and goods\n");
        return;
    }

    if (PartnerManager* partners = world.partnerManager(); partners && !partners->updateCharacterRecords()) {
        if (Script* host = world.script())
            host->setPendingError(kPartnerRecordsUnsaved);
        world.showMessage(kPartnerRecordsUnsaved);
        return;
    }

    const std::int32_t oldIndex = world.currentPlayerIndex();
    if (!saveCurrentCharacter(world, *player, *magic, *goods, oldIndex)) {
        logMessage("ScriptAPI: player change rejected because the current character snapshot could not be saved\n");
        reportPlayerChangeFailure(world, kCurrentCharacterUnsaved);
        return;
    }

    // Effects already under way keep this copy of the old character as
    // their caster once the player has become the new one.
    const std::shared_ptr<EffectManager>& effects = world.effectManager();
    const std::shared_ptr<NPC> detached = effects ? snapshotReferencedCaster(*effects, player) : nullptr;
    // The whole magic state by value: a copy shares the slot definitions,
    // so effects launched before still find their slots after a rollback.
    const MagicManager magicBefore = *magic;

    std::string reason;
    if (!player->loadSave(index, &reason)) {
        reportRolledBack(world, index, reason);
        return;
    }
    if (!magic->loadList(index, &reason) || !goods->loadList(index, &reason)) {
        std::string rollbackReason;
        const bool playerBack = player->loadSave(oldIndex, &rollbackReason);
        *magic = magicBefore;
        const bool goodsBack = goods->loadList(oldIndex, &rollbackReason);
        magic->restoreReplacedMagics();
        if (playerBack && goodsBack) {
            reportRolledBack(world, index, reason);
        } else {
            // The player is left as far as the rollback got.
            logPlayerChangeRejected(index, reason, 0);
            reportPlayerChangeFailure(world, kRollbackFailed);
        }
        return;
    }

    world.setCurrentPlayerIndex(index);
    // The world state's number goes with it, so the next save names the
    // new character and a load brings it back.
    if (Global* state = world.global())
        state->playerCharacterIndex = index;
    if (const auto& npcs = world.npcManager())
        for (const std::shared_ptr<NPC>& npc : npcs->npcs())
            if (npc && npc->Kind == NPCKind::Partner)
                npc->resetPartnerCache();
    if (effects)
        effects->replaceCharacterReferences(player, detached);
    player->loadAllActionSprites();
    if (const auto& menus = world.menuController())
        refreshCharacterWindows(*menus);
}
