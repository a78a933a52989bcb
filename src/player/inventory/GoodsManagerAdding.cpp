// Adding goods to the inventory and buying them.
#include "GoodsManager.h"

#include "InventoryWorld.h"

#include "platform/files/writing/CheckedWrite.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/text/StringUtils.h"
#include "player/goods/Goods.h"
#include "save/folders/SaveRoot.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kPieceLimit = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInventoryEquipmentKind = 1;
constexpr const char* kInventoryFull = "物品栏已满！！";

// Rolls `count` instances of a random template and writes each into the
// save folder under its rolled name. The names of files that did not exist
// before are added to `created`, so that a failure can take them back; a
// file that existed stays, since equal rolls give an item already held the
// same name.
bool writeRandomInstances(const Goods& source, std::int32_t count, std::vector<Goods>& instances,
                          std::vector<std::string>& created)
{
    for (std::int32_t k = 0; k < count; ++k) {
        Goods instance;
        instance.makeRandomInstance(source);
        if (instance.fileName.empty())
            return false;
        const bool existed = File::exists(SaveFileManager::currentSaveRoot() + instance.fileName);
        if (!instance.saveToIni(instance.fileName))
            return false;
        if (!existed && std::find(created.begin(), created.end(), instance.fileName) == created.end())
            created.push_back(instance.fileName);
        instances.push_back(std::move(instance));
    }
    return true;
}

}  // namespace

bool GoodsManager::addGoods(const std::string& iniFile, std::int32_t count)
{
    if (iniFile.empty() || count <= 0)
        return false;
    Goods source;
    source.loadFromIni(iniFile);
    if (!source.valid) {
        logMessage("GoodsManager: cannot add invalid goods %s\n", iniFile.c_str());
        return false;
    }
    if (source.kind == kInventoryEquipmentKind && source.hasRandomAttributes())
        return addRandomEquipment(source, count);
    if (!stacksPieces())
        return addOnePerSlot(iniFile, source, count);
    // Quick-use slots join the search for a stack, so that a potion kept on
    // the bottom bar gets its refills there; equipment never stacks.
    for (std::int32_t i = 0; i < slotCount(); ++i) {
        if (!isEquipIndex(i) && slots_[static_cast<std::size_t>(i)].hasFile(iniFile))
            return addToStack(i, iniFile, source, count);
    }
    return addToFreeSlot(iniFile, source, count);
}

bool GoodsManager::addToStack(std::int32_t index, const std::string& iniFile, const Goods& source, std::int32_t count)
{
    GoodsSlot& stack = slots_[static_cast<std::size_t>(index)];
    const std::int64_t total = stack.count > 0 ? std::int64_t{stack.count} + count : count;
    // What the stack cannot hold becomes a stack of its own rather than
    // being dropped; without room for it nothing is added at all.
    const std::int64_t surplus = std::max<std::int64_t>(total - kPieceLimit, 0);
    std::int32_t spill = -1;
    if (surplus > 0) {
        spill = firstFreeSlot();
        if (spill < 0) {
            InventoryWorld::showNotice(kInventoryFull);
            return false;
        }
        if (!slots_[static_cast<std::size_t>(spill)].assignGoods(iniFile, source, static_cast<std::int32_t>(surplus)))
            return false;
    }
    stack.count = static_cast<std::int32_t>(total - surplus);
    refreshPlayerAttributes(true);
    refreshMenuForSlot(index);
    if (spill >= 0)
        refreshMenuForSlot(spill);
    announceGoodsAt(index);
    return true;
}

bool GoodsManager::addToFreeSlot(const std::string& iniFile, const Goods& source, std::int32_t count)
{
    const std::int32_t index = firstFreeSlot();
    if (index < 0) {
        InventoryWorld::showNotice(kInventoryFull);
        return false;
    }
    if (!slots_[static_cast<std::size_t>(index)].assignGoods(iniFile, source, count))
        return false;
    refreshPlayerAttributes(true);
    refreshMenuForSlot(index);
    announceGoodsAt(index);
    return true;
}

bool GoodsManager::addOnePerSlot(const std::string& iniFile, const Goods& source, std::int32_t count)
{
    if (freeSlotCount() < count) {
        InventoryWorld::showNotice(kInventoryFull);
        return false;
    }
    std::vector<std::int32_t> filled;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t index = firstFreeSlot();
        if (index < 0 || !slots_[static_cast<std::size_t>(index)].assignGoods(iniFile, source, 1)) {
            undoPartialAdd(filled, {});
            return false;
        }
        filled.push_back(index);
    }
    for (const std::int32_t index : filled)
        refreshMenuForSlot(index);
    refreshPlayerAttributes(true);
    announceGoodsAt(filled.back());
    return true;
}

bool GoodsManager::addRandomEquipment(const Goods& source, std::int32_t count)
{
    // Checked before any instance is written, so that a full bag leaves no
    // files behind.
    if (freeSlotCount() < count) {
        InventoryWorld::showNotice(kInventoryFull);
        return false;
    }
    std::vector<Goods> instances;
    std::vector<std::string> created;
    std::vector<std::int32_t> filled;
    if (!writeRandomInstances(source, count, instances, created)) {
        undoPartialAdd(filled, created);
        return false;
    }
    for (const Goods& instance : instances) {
        const std::int32_t index = firstFreeSlot();
        if (index < 0 || !slots_[static_cast<std::size_t>(index)].assignGoods(instance.fileName, instance, 1)) {
            if (index < 0)
                InventoryWorld::showNotice(kInventoryFull);
            undoPartialAdd(filled, created);
            return false;
        }
        filled.push_back(index);
    }
    for (const std::int32_t index : filled)
        refreshMenuForSlot(index);
    refreshPlayerAttributes(true);
    announceGoodsAt(filled.back());
    return true;
}

void GoodsManager::undoPartialAdd(const std::vector<std::int32_t>& filled, const std::vector<std::string>& created)
{
    for (const std::int32_t index : filled)
        slots_[static_cast<std::size_t>(index)].clear();
    for (const std::string& name : created) {
        if (!File::removeFile(SaveFileManager::currentSaveRoot() + name))
            logMessage("GoodsManager: cannot remove the unused item file %s\n", name.c_str());
    }
}

void GoodsManager::announceGoodsAt(std::int32_t index) const
{
    const GoodsSlot& slot = slots_[static_cast<std::size_t>(index)];
    if (slot.goods)
        InventoryWorld::showNotice(formatString("得到%s!", slot.goods->name.c_str()));
}
