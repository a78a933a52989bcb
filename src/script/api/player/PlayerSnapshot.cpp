// LoadPlayer: the player file of a snapshot index read into the player. A
// failure stops the script with its reason and tells the player.
#include "script/api/ScriptAPI.h"

#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "script/Script.h"

namespace {

constexpr const char* kPlayerSnapshotFailed = "玩家数据读取失败";
constexpr std::int32_t kPlayerSnapshotNoticeMs = 7000;

}  // namespace

void ScriptAPI::loadPlayerSnapshot(std::int32_t index)
{
    const std::shared_ptr<Player>& player = game_->player();
    std::string reason;
    if (player && player->loadSave(index, &reason))
        return;
    logMessage("ScriptAPI: player snapshot load failed index=%d reason=%s\n", static_cast<int>(index), reason.c_str());
    const std::string message = reason.empty() ? std::string(kPlayerSnapshotFailed) : reason;
    if (Script* host = game_->script())
        host->setPendingError(message);
    if (const auto& menus = game_->menuController())
        menus->showSystemNotice(message, kPlayerSnapshotNoticeMs);
}
