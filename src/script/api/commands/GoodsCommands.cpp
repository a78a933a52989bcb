#include "script/api/CommandTable.h"

// Goods and money.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> goodsCommands()
{
    static constexpr CommandEntry table[] = {
        {"AddMoney", unbuiltCommand},
        {"EquipGoods", unbuiltCommand},
        {"AddRandMoney", unbuiltCommand},
        {"AddGoods", unbuiltCommand},
        {"AddRandGoods", unbuiltCommand}, {"AddRandomGoods", unbuiltCommand},
        {"DelGoods", unbuiltCommand}, {"RemoveGoods", unbuiltCommand},
        {"DelGoodByName", unbuiltCommand}, {"DeleteGoodsByName", unbuiltCommand},
        {"SaveGoods", unbuiltCommand},
        {"LoadGoods", unbuiltCommand},
        {"ClearGoods", unbuiltCommand},
        {"GetGoodsNum", unbuiltCommand}, {"GetGoodsMun", unbuiltCommand},
        {"GetGoodsNumByName", unbuiltCommand},
        {"GetGoodsState", unbuiltCommand},
        {"CheckFreeGoodsSpace", unbuiltCommand},
        {"GetGoodsCountByFile", unbuiltCommand},
        {"GetGoodsCountByName", unbuiltCommand},
        {"HasGoodsFreeSpace", unbuiltCommand},
        {"GetMoney", unbuiltCommand},
        {"IsEquipWeapon", unbuiltCommand},
        {"GetMoneyNum", unbuiltCommand},
        {"SetMoneyNum", unbuiltCommand}, {"SetMoney", unbuiltCommand},
        {"ShowGiveGoodsWin", unbuiltCommand},
    };
    return table;
}
