// LoadPlayer and SavePlayer: the player file of a snapshot index read into
// the player or written from it. A failure stops the script and tells the
// player; nothing else is undone. Without a player both do nothing.
#include "script/api/player/PlayerOperations.h"

#include "menus/control/MenuController.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "script/Script.h"
#include "script/api/memo/MemoOperations.h"
#include "world/LiveWorld.h"

namespace {

constexpr const char* kPlayerSnapshotFailed = "玩家数据读取失败";
constexpr const char* kPlayerSnapshotUnsaved = "玩家数据保存失败";
constexpr std::int32_t kPlayerSnapshotNoticeMs = 7000;

// The script stops after the command with `message`, which the player sees
// as a notice too.
void reportPlayerFileFailure(LiveWorld& world, const std::string& message)
{
    if (Script* host = world.script())
        host->setPendingError(message);
    if (const auto& menus = world.menuController())
        menus->showSystemNotice(message, kPlayerSnapshotNoticeMs);
}

}  // namespace

void PlayerOperations::loadPlayer(LiveWorld& world, std::int32_t index)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player)
        return;
    std::string reason;
    if (player->loadSave(index, &reason))
        return;
    logMessage("ScriptAPI: player snapshot load failed index=%d reason=%s\n", static_cast<int>(index), reason.c_str());
    reportPlayerFileFailure(world, reason.empty() ? std::string(kPlayerSnapshotFailed) : reason);
}

void PlayerOperations::savePlayer(LiveWorld& world, std::int32_t index)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player || player->save(index))
        return;
    logMessage("ScriptAPI: player snapshot save failed index=%d\n", static_cast<int>(index));
    reportPlayerFileFailure(world, kPlayerSnapshotUnsaved);
}

void MemoOperations::loadPlayerSnapshot(LiveWorld& world, const std::string& name)
{
    PlayerOperations::loadPlayer(world, snapshotIndex(name));
}
