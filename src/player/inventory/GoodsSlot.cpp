/*
 * Fills, compares and empties a single inventory slot. A filled slot gets a Goods object made
 * here, not the caller's, and iniFile alone decides whether the slot counts as empty.
 */
#include "GoodsSlot.h"

#include "magic/manager/MagicManager.h"
#include "player/goods/Goods.h"

// Partner equipment exchange: the one-piece slot and the shared comparison.
GoodsSlot::GoodsSlot(const std::string& file)
{
    if (file.empty())
        return;
    iniFile = file;
    count = 1;
    goods = std::make_shared<Goods>();
    goods->loadFromIni(file);
}

bool GoodsSlot::matchesIniFile(std::string_view name) const
{
    return !iniFile.empty() && equalsIgnoreCase(iniFile, name);
}

bool GoodsSlot::hasFile(std::string_view name) const
{
    return matchesIniFile(name);
}

void GoodsSlot::clear()
{
    iniFile.clear();
    count = 0;
    goods.reset();
    cooldown = 0;
}

bool GoodsSlot::assignGoods(const std::string& file, const Goods& source, std::int32_t pieces)
{
    auto definition = source.fileName == file ? std::make_shared<Goods>(source) : std::make_shared<Goods>();
    // A copy already carries the wanted name and skips the read; a freshly made Goods is loaded
    // here.
    if (definition->fileName != file)
        definition->loadFromIni(file);
    if (!definition->valid)
        return false;
    // Reached only with a valid definition, so the former goods' cooldown goes together with them.
    iniFile = file;
    goods = std::move(definition);
    count = pieces;
    cooldown = 0;
    return true;
}
