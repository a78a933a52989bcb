#include "script/api/CommandTable.h"

#include "game/GameManager.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptAPI.h"

#include <lua.h>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace ShopCommandHandlers {

// BuyGoods(list): a shop where the player may sell too.
int buyGoods(lua_State* state, GameManager& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->openShop(luaOptionalStringArg(state), true);
    return 0;
}

// BuyGoodsOnly(list): a shop that only sells to the player.
int buyGoodsOnly(lua_State* state, GameManager& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->openShop(luaOptionalStringArg(state), false);
    return 0;
}

// SellGoods(list).
int sellGoods(lua_State* state, GameManager& game)
{
    if (ScriptAPI* api = game.scriptAPI())
        api->sellGoods(luaOptionalStringArg(state));
    return 0;
}

}  // namespace ShopCommandHandlers

// Memo, shops, partners and snapshots.
// Names on one line are aliases of one command. Not built yet: the names
// on the shared stub.
std::span<const CommandEntry> memoShopCommands()
{
    using namespace ShopCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"SaveGoodsSnapshot", unbuiltCommand},
        {"LoadGoodsSnapshot", unbuiltCommand},
        {"ClearAllVar", unbuiltCommand}, {"ClearAllVars", unbuiltCommand},
        {"GetPartnerIndex", unbuiltCommand},
        {"Memo", unbuiltCommand},
        {"AddToMemo", unbuiltCommand}, {"AddMemo", unbuiltCommand}, {"AddMemoById", unbuiltCommand},
        {"DelMemo", unbuiltCommand}, {"DeleteMemo", unbuiltCommand}, {"DeleteMemoById", unbuiltCommand},
        {"ClearMemo", unbuiltCommand},
        {"BuyGoods", worldCommand<&buyGoods>},
        {"BuyGoodsOnly", worldCommand<&buyGoodsOnly>},
        {"SellGoods", worldCommand<&sellGoods>},
        {"SavePlayerSnapshot", unbuiltCommand},
        {"LoadPlayerSnapshot", unbuiltCommand},
        {"GetPartnerIdx", unbuiltCommand},
    };
    return table;
}
