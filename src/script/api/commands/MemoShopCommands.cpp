#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptVariables.h"
#include "script/api/goods/GoodsOperations.h"
#include "script/api/memo/MemoOperations.h"
#include "script/api/player/PlayerOperations.h"
#include "script/api/shop/ShopOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <cstdint>
#include <string>
#include <vector>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace ShopCommandHandlers {

// BuyGoods(list): a shop where the player may sell too.
int buyGoods(lua_State* state, LiveWorld& world)
{
    ShopOperations::openShop(world, luaOptionalStringArg(state), true);
    return 0;
}

// BuyGoodsOnly(list): a shop that only sells to the player.
int buyGoodsOnly(lua_State* state, LiveWorld& world)
{
    ShopOperations::openShop(world, luaOptionalStringArg(state), false);
    return 0;
}

// SellGoods(list).
int sellGoods(lua_State* state, LiveWorld& world)
{
    ShopOperations::sellGoods(world, luaOptionalStringArg(state));
    return 0;
}

}  // namespace ShopCommandHandlers

namespace MemoCommandHandlers {

// Memo(text).
int memo(lua_State* state, LiveWorld& world)
{
    MemoOperations::addMemo(world, luaStringArg(state, 1));
    return 0;
}

// AddToMemo(id or text): a number (a numeric string too) is a talk text,
// and one the table lacks adds nothing.
int addToMemo(lua_State* state, LiveWorld& world)
{
    std::string text;
    if (!luaTalkTextOrStringArg(state, text))
        return 0;
    MemoOperations::addMemo(world, text);
    return 0;
}

// DelMemo(text): a number is the text of its digits, whatever the alias
// says.
int delMemo(lua_State* state, LiveWorld& world)
{
    MemoOperations::removeMemo(world, luaStringArg(state, 1));
    return 0;
}

int clearMemo(lua_State*, LiveWorld& world)
{
    MemoOperations::clearMemo(world);
    return 0;
}

}  // namespace MemoCommandHandlers

namespace PartnerSnapshotCommandHandlers {

// GetPartnerIdx(variable).
int getPartnerIdx(lua_State* state, LiveWorld& world)
{
    ScriptVariables::setVar(world, luaStringArg(state, 1), MemoOperations::partnerIndex(world));
    return 0;
}

// GetPartnerIndex(): the answer stays in its variable too.
int getPartnerIndex(lua_State* state, LiveWorld& world)
{
    ScriptVariables::setVar(world, MemoOperations::kPartnerIndexVariable, MemoOperations::partnerIndex(world));
    lua_pushinteger(state, ScriptVariables::getVar(world, MemoOperations::kPartnerIndexVariable));
    return 1;
}

// The snapshot commands' one argument: the name, absent or nil empty.
std::int32_t snapshotArg(lua_State* state)
{
    return MemoOperations::snapshotIndex(luaOptionalStringArg(state));
}

int savePlayerSnapshot(lua_State* state, LiveWorld& world)
{
    PlayerOperations::savePlayer(world, snapshotArg(state));
    return 0;
}

int loadPlayerSnapshot(lua_State* state, LiveWorld& world)
{
    MemoOperations::loadPlayerSnapshot(world, luaOptionalStringArg(state));
    return 0;
}

// A failed write is not reported, as SaveGoods does not report it.
int saveGoodsSnapshot(lua_State* state, LiveWorld& world)
{
    GoodsOperations::saveGoods(world, snapshotArg(state));
    return 0;
}

int loadGoodsSnapshot(lua_State* state, LiveWorld& world)
{
    GoodsOperations::loadGoods(world, snapshotArg(state));
    return 0;
}

// ClearAllVar(name, ...): any other argument than a string or a number
// keeps the name "".
int clearAllVar(lua_State* state, LiveWorld& world)
{
    std::vector<std::string> names;
    const int count = lua_gettop(state);
    names.reserve(static_cast<std::size_t>(count));
    for (int index = 1; index <= count; ++index)
        names.push_back(luaStringArg(state, index));
    MemoOperations::clearVariablesExcept(world, names);
    return 0;
}

}  // namespace PartnerSnapshotCommandHandlers

// Memo, shops, partners and snapshots.
// Names side by side are aliases of one command; a long group wraps.
std::span<const CommandEntry> memoShopCommands()
{
    using namespace ShopCommandHandlers;
    using namespace MemoCommandHandlers;
    using namespace PartnerSnapshotCommandHandlers;
    static constexpr CommandEntry table[] = {
        {"SaveGoodsSnapshot", scriptCommand<&saveGoodsSnapshot, 0>},
        {"LoadGoodsSnapshot", scriptCommand<&loadGoodsSnapshot, 0>},
        {"ClearAllVar", scriptCommand<&clearAllVar, 0>}, {"ClearAllVars", scriptCommand<&clearAllVar, 0>},
        {"GetPartnerIndex", scriptCommand<&getPartnerIndex, 0, CommandDefault::Integer>},
        {"Memo", scriptCommand<&memo, 1>},
        {"AddToMemo", scriptCommand<&addToMemo, 1>}, {"AddMemo", scriptCommand<&addToMemo, 1>},
        {"AddMemoById", scriptCommand<&addToMemo, 1>},
        {"DelMemo", scriptCommand<&delMemo, 1>}, {"DeleteMemo", scriptCommand<&delMemo, 1>},
        {"DeleteMemoById", scriptCommand<&delMemo, 1>},
        {"ClearMemo", scriptCommand<&clearMemo, 0>},
        {"BuyGoods", scriptCommand<&buyGoods, 0>},
        {"BuyGoodsOnly", scriptCommand<&buyGoodsOnly, 0>},
        {"SellGoods", scriptCommand<&sellGoods, 0>},
        {"SavePlayerSnapshot", scriptCommand<&savePlayerSnapshot, 0>},
        {"LoadPlayerSnapshot", scriptCommand<&loadPlayerSnapshot, 0>},
        {"GetPartnerIdx", scriptCommand<&getPartnerIdx, 1>},
    };
    return table;
}
