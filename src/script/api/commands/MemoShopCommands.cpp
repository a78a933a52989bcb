#include "script/api/CommandTable.h"

// Memo, shops, partners and snapshots.
// Names on one line are aliases of one command. Not built yet: every
// name reaches the shared stub.
std::span<const CommandEntry> memoShopCommands()
{
    static constexpr CommandEntry table[] = {
        {"SaveGoodsSnapshot", unbuiltCommand},
        {"LoadGoodsSnapshot", unbuiltCommand},
        {"ClearAllVar", unbuiltCommand}, {"ClearAllVars", unbuiltCommand},
        {"GetPartnerIndex", unbuiltCommand},
        {"Memo", unbuiltCommand},
        {"AddToMemo", unbuiltCommand}, {"AddMemo", unbuiltCommand}, {"AddMemoById", unbuiltCommand},
        {"DelMemo", unbuiltCommand}, {"DeleteMemo", unbuiltCommand}, {"DeleteMemoById", unbuiltCommand},
        {"ClearMemo", unbuiltCommand},
        {"BuyGoods", unbuiltCommand},
        {"BuyGoodsOnly", unbuiltCommand},
        {"SellGoods", unbuiltCommand},
        {"SavePlayerSnapshot", unbuiltCommand},
        {"LoadPlayerSnapshot", unbuiltCommand},
        {"GetPartnerIdx", unbuiltCommand},
    };
    return table;
}
