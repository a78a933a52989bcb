// The inventory file of a save, "goods<character index>.ini" in the current
// save folder, and the same list layout in documents that partner files
// carry: [Head] Count, then one section per filled slot, named by the slot
// index plus one, with "IniFile" and "Number". The reader fills a scratch
// inventory and installs it only when the whole file was acceptable, so a
// damaged file never touches the inventory in use.
#include "GoodsManager.h"

#include "InventoryWorld.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr std::string_view kListHead = "Head";
// Far beyond any real inventory; a larger file is not a list of ours.
constexpr std::int32_t kGoodsListFileLimit = 16 * 1024 * 1024;

// The saved record of slot `index`: its file name and its pieces, held at
// the piece limit (a number below 1 gives 0).
std::pair<std::string, std::int32_t> savedSlotRecord(const INIReader& document, std::int32_t index)
{
    const std::string section = std::to_string(std::int64_t{index} + 1);
    std::string file = document.getString(section, "IniFile", "");
    const std::int64_t number = document.getInteger(section, "Number", 0);
    const auto count = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(number, 0, std::numeric_limits<std::int32_t>::max()));
    return {std::move(file), count};
}

bool holdsNulByte(const FileBuffer& buffer, std::int32_t size)
{
    return std::memchr(buffer.get(), '\0', static_cast<std::size_t>(size)) != nullptr;
}

// Fills `into` from the document's slot sections; a slot whose goods no
// longer load is left empty with a log line.
void readSavedSlots(GoodsManager& into, const INIReader& document)
{
    for (std::int32_t i = 0; i < into.slotCount(); ++i) {
        GoodsSlot& slot = into.slots()[static_cast<std::size_t>(i)];
        slot.clear();
        auto [file, count] = savedSlotRecord(document, i);
        if (file.empty() || count <= 0)
            continue;
        auto goods = std::make_shared<Goods>();
        goods->loadFromIni(file);
        if (!goods->valid) {
            logMessage("GoodsManager: ignored invalid saved goods %s\n", file.c_str());
            continue;
        }
        slot.iniFile = std::move(file);
        slot.count = count;
        slot.goods = std::move(goods);
    }
}

}  // namespace

std::string GoodsManager::listFileName(std::int32_t characterIndex)
{
    return characterIndex < 0 ? "goods.ini" : "goods" + std::to_string(characterIndex) + ".ini";
}

bool GoodsManager::saveList(std::int32_t characterIndex)
{
    INIReader document;
    document.setInteger(kListHead, "Count", 0);
    std::int32_t written = 0;
    for (std::int32_t i = 0; i < slotCount(); ++i) {
        const GoodsSlot& slot = slots_[static_cast<std::size_t>(i)];
        if (slot.iniFile.empty() || slot.count <= 0)
            continue;
        const std::string section = std::to_string(std::int64_t{i} + 1);
        document.setString(section, "IniFile", slot.iniFile);
        document.setInteger(section, "Number", slot.count);
        ++written;
    }
    document.setInteger(kListHead, "Count", written);

    const std::string path = SaveFileManager::currentSaveRoot() + listFileName(characterIndex);
    const bool saved = document.saveToFile(path);
    // Like the other list writers: only a file that was written is announced.
    if (saved)
        SaveFileManager::onSaveFileWritten();
    return saved;
}

bool GoodsManager::loadList(std::int32_t characterIndex, std::string* message)
{
    if (message)
        message->clear();
    const std::string shortName = listFileName(characterIndex);
    const std::string path = SaveFileManager::currentSaveRoot() + shortName;
    const auto refuse = [&](const char* reason) {
        if (message)
            *message = reason + shortName;
        return false;
    };

    GoodsManager loaded;
    if (File::exists(path)) {
        FileBuffer buffer;
        std::int32_t size = 0;
        if (!File::readFileWithLimit(path, buffer, size, kGoodsListFileLimit) || !buffer || size <= 0 ||
            holdsNulByte(buffer, size))
            return refuse("物品数据文件无法读取或格式错误：");
        const INIReader document = INIReader::fromText(buffer.get());
        buffer.reset();
        if (document.parseError() != 0)
            return refuse("物品数据文件无法读取或格式错误：");
        if (!document.hasSection(kListHead))
            return refuse("物品数据缺少 [Head]：");
        // Count only marks a complete head; the sections themselves are read.
        if (document.getInteger(kListHead, "Count", -1) < 0)
            return refuse("物品数据数量无效：");
        readSavedSlots(loaded, document);
    }

    const bool settled = loaded.normalizeEquipmentStacks();
    if (!settled)
        logMessage("GoodsManager: equipment overflow retained until bag space is available\n");
    slots_ = std::move(loaded.slots_);
    loaded.slots_.clear();
    if (!settled)
        InventoryWorld::showNotice("背包已满，多余装备将在腾出空间后自动归包");
    if (Player* player = InventoryWorld::player())
        player->resetGoodsMagicGrants();
    refreshPlayerAttributes(false);
    return true;
}

bool GoodsManager::normalizeListDocument(INIReader& document)
{
    GoodsManager scratch;
    for (std::int32_t i = 0; i < scratch.slotCount(); ++i) {
        GoodsSlot& slot = scratch.slots_[static_cast<std::size_t>(i)];
        auto [file, count] = savedSlotRecord(document, i);
        if (count < 1)
            continue;
        slot.iniFile = std::move(file);
        slot.count = count;
    }
    const bool settled = scratch.normalizeEquipmentStacks();
    for (std::int32_t i = 0; i < scratch.slotCount(); ++i) {
        const GoodsSlot& slot = scratch.slots_[static_cast<std::size_t>(i)];
        if (slot.iniFile.empty())
            continue;
        const std::string section = std::to_string(std::int64_t{i} + 1);
        document.setString(section, "IniFile", slot.iniFile);
        document.setInteger(section, "Number", slot.count);
    }
    return settled;
}
