/*
 * Neutral implementation: adding ignores both arguments and returns false.
 */
#include "player/goods/GoodsManager.h"

GoodsManager::~GoodsManager() = default;

bool GoodsManager::addGoods(const std::string& /*iniFile*/, std::int32_t /*count*/)
{
    return false;
}
