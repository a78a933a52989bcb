// The goods commands that read or write files: one random piece from a buy
// list, and the inventory files of the save folder.
#include "script/api/goods/GoodsOperations.h"

#include "engine/Engine.h"
#include "menus/control/MenuController.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "platform/log/Log.h"
#include "player/goods/GoodsFile.h"
#include "player/inventory/GoodsManager.h"
#include "world/LiveWorld.h"

#include <string>

namespace ScriptGoodsFiles {

// Only the first 81 entries of a buy list can be drawn, however many the
// list declares: packs were made with that limit.
constexpr std::int64_t kDrawableEntries = 81;
constexpr const char* kLoadFailedNotice = "物品数据读取失败";

// The declared entry count: [Header] Count, or [Head] Count when the first
// is missing or negative.
std::int64_t declaredEntryCount(const INIReader& list)
{
    const std::int64_t header = list.getInteger("Header", "Count", -1);
    return header >= 0 ? header : list.getInteger("Head", "Count", 0);
}

}  // namespace ScriptGoodsFiles

void GoodsOperations::addRandomGoodsFromList(LiveWorld& world, const std::string& list)
{
    GoodsManager* goods = world.goodsManager();
    if (!goods)
        return;
    // Buy lists are as small as goods files; the file layer refuses a name
    // that leaves the folder (".." segments) like a missing file.
    INIReader document;
    if (readIniResourceFile("ini\\buy\\" + list, document, kGoodsFileLimit, INIReader::lowerCaseKeys)
        != IniResourceStatus::Loaded)
        return;
    const std::int64_t count = ScriptGoodsFiles::declaredEntryCount(document);
    if (count <= 0)
        return;
    const std::int64_t highest = std::min(count, ScriptGoodsFiles::kDrawableEntries) - 1;
    const std::int32_t drawn = Engine::getRandomInt(0, static_cast<std::int32_t>(highest));
    const std::string file = document.getString(std::to_string(drawn + 1), "IniFile", "");
    if (!file.empty())
        goods->addGoods(file, 1);
}

void GoodsOperations::saveGoods(LiveWorld& world, std::int32_t index)
{
    // A failed write keeps the old file; scripts are not told.
    if (GoodsManager* goods = world.goodsManager())
        goods->saveList(index);
}

void GoodsOperations::loadGoods(LiveWorld& world, std::int32_t index)
{
    GoodsManager* goods = world.goodsManager();
    if (!goods)
        return;
    std::string reason;
    if (goods->loadList(index, &reason))
        return;
    logMessage("ScriptAPI: goods snapshot load failed index=%d reason=%s\n", index, reason.c_str());
    if (const std::shared_ptr<MenuController>& menus = world.menuController())
        menus->showSystemNotice(reason.empty() ? ScriptGoodsFiles::kLoadFailedNotice : reason,
                                LiveWorld::kNoticeDurationMs);
}
