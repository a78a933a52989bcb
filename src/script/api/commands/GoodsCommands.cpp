#include "script/api/CommandTable.h"

#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/api/ScriptVariables.h"
#include "script/api/goods/GoodsOperations.h"
#include "world/LiveWorld.h"

#include <lua.h>

#include <string>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace GoodsCommandHandlers {

// The result variables of the counting and money queries without a name.
constexpr const char* kGoodsNumVariable = "GoodsNum";
constexpr const char* kMoneyNumVariable = "MoneyNum";

// The script passed at least `count` arguments (optional ones).
bool given(lua_State* state, int count)
{
    return lua_gettop(state) >= count;
}

// The integer argument, or `absent` when the script left it out.
std::int32_t intOr(lua_State* state, int index, std::int32_t absent)
{
    return given(state, index) ? luaIntArg(state, index) : absent;
}

// AddGoods(file, count): the count defaults to one piece.
int addGoods(lua_State* state, LiveWorld& world)
{
    GoodsOperations::addGoods(world, luaStringArg(state, 1), intOr(state, 2, 1));
    return 0;
}

int addRandomGoods(lua_State* state, LiveWorld& world)
{
    GoodsOperations::addRandomGoodsFromList(world, luaStringArg(state, 1));
    return 0;
}

// DelGoods(file) takes one piece of the file; DelGoods() one piece of the
// goods whose own script is running.
int removeGoods(lua_State* state, LiveWorld& world)
{
    if (given(state, 1))
        GoodsOperations::removeOneGoods(world, luaStringArg(state, 1));
    else
        GoodsOperations::removeCurrentScriptGoods(world);
    return 0;
}

// DelGoodByName(name, count): no count removes every piece.
int removeGoodsByName(lua_State* state, LiveWorld& world)
{
    GoodsOperations::removeGoodsByName(world, luaStringArg(state, 1), intOr(state, 2, 0));
    return 0;
}

int clearGoods(lua_State* /*state*/, LiveWorld& world)
{
    GoodsOperations::clearGoods(world);
    return 0;
}

int equipGoods(lua_State* state, LiveWorld& world)
{
    GoodsOperations::equipGoods(world, luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

// SaveGoods(index) / LoadGoods(index): no index means the unnumbered file.
int saveGoods(lua_State* state, LiveWorld& world)
{
    GoodsOperations::saveGoods(world, intOr(state, 1, -1));
    return 0;
}

int loadGoods(lua_State* state, LiveWorld& world)
{
    GoodsOperations::loadGoods(world, intOr(state, 1, -1));
    return 0;
}

// GetGoodsNum(file) / GetGoodsNumByName(name) store into "GoodsNum".
int storeGoodsCountByFile(lua_State* state, LiveWorld& world)
{
    ScriptVariables::setVar(world, kGoodsNumVariable, GoodsOperations::goodsCountByFile(world, luaStringArg(state, 1)));
    return 0;
}

int storeGoodsCountByName(lua_State* state, LiveWorld& world)
{
    ScriptVariables::setVar(world, kGoodsNumVariable, GoodsOperations::goodsCountByName(world, luaStringArg(state, 1)));
    return 0;
}

// GetGoodsCountByFile(file) / ByName(name) answer the count; 0 without an
// argument.
int goodsCountByFile(lua_State* state, LiveWorld& world)
{
    lua_pushinteger(state, GoodsOperations::goodsCountByFile(world, luaStringArg(state, 1)));
    return 1;
}

int goodsCountByName(lua_State* state, LiveWorld& world)
{
    lua_pushinteger(state, GoodsOperations::goodsCountByName(world, luaStringArg(state, 1)));
    return 1;
}

int storeGoodsState(lua_State* state, LiveWorld& world)
{
    GoodsOperations::goodsState(world, luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3));
    return 0;
}

int storeFreeGoodsSpace(lua_State* state, LiveWorld& world)
{
    ScriptVariables::setVar(world, luaStringArg(state, 1), GoodsOperations::hasFreeGoodsSpace(world) ? 1 : 0);
    return 0;
}

int hasFreeGoodsSpace(lua_State* state, LiveWorld& world)
{
    lua_pushinteger(state, GoodsOperations::hasFreeGoodsSpace(world) ? 1 : 0);
    return 1;
}

int storeWeaponEquipped(lua_State* state, LiveWorld& world)
{
    ScriptVariables::setVar(world, luaStringArg(state, 1), GoodsOperations::isWeaponEquipped(world) ? 1 : 0);
    return 0;
}

// ShowGiveGoodsWin(goods, ifHas, ifNot): a branch, no window.
int giveGoodsCheck(lua_State* state, LiveWorld& world)
{
    GoodsOperations::runGiveGoodsCheck(world, luaStringArg(state, 1), luaStringArg(state, 2), luaStringArg(state, 3));
    return 0;
}

int addMoney(lua_State* state, LiveWorld& world)
{
    GoodsOperations::addMoney(world, luaIntArg(state, 1));
    return 0;
}

int addRandomMoney(lua_State* state, LiveWorld& world)
{
    GoodsOperations::addRandomMoney(world, luaIntArg(state, 1), luaIntArg(state, 2));
    return 0;
}

int setMoney(lua_State* state, LiveWorld& world)
{
    GoodsOperations::setMoney(world, luaIntArg(state, 1));
    return 0;
}

int getMoney(lua_State* state, LiveWorld& world)
{
    lua_pushinteger(state, GoodsOperations::money(world));
    return 1;
}

// GetMoneyNum(var): no name or an empty one stores into "MoneyNum". Without
// a player nothing is stored.
int storeMoney(lua_State* state, LiveWorld& world)
{
    if (!world.player())
        return 0;
    std::string variable = luaOptionalStringArg(state);
    if (variable.empty())
        variable = kMoneyNumVariable;
    ScriptVariables::setVar(world, variable, GoodsOperations::money(world));
    return 0;
}

}  // namespace GoodsCommandHandlers

// Goods and money.
// Names on one line are aliases of one command.
std::span<const CommandEntry> goodsCommands()
{
    using namespace GoodsCommandHandlers;
    static constexpr ScriptHandler answerCountByFile = scriptCommand<&goodsCountByFile, 1, CommandDefault::Integer>;
    static constexpr ScriptHandler answerCountByName = scriptCommand<&goodsCountByName, 1, CommandDefault::Integer>;
    static constexpr ScriptHandler answerFreeSpace = scriptCommand<&hasFreeGoodsSpace, 0, CommandDefault::Integer>;
    static constexpr ScriptHandler answerMoney = scriptCommand<&getMoney, 0, CommandDefault::Integer>;
    static constexpr CommandEntry table[] = {
        {"AddMoney", scriptCommand<&addMoney, 1>},
        {"EquipGoods", scriptCommand<&equipGoods, 2>},
        {"AddRandMoney", scriptCommand<&addRandomMoney, 2>},
        {"AddGoods", scriptCommand<&addGoods, 1>},
        {"AddRandGoods", scriptCommand<&addRandomGoods, 1>}, {"AddRandomGoods", scriptCommand<&addRandomGoods, 1>},
        {"DelGoods", scriptCommand<&removeGoods, 0>}, {"RemoveGoods", scriptCommand<&removeGoods, 0>},
        {"DelGoodByName", scriptCommand<&removeGoodsByName, 1>}, {"DeleteGoodsByName", scriptCommand<&removeGoodsByName, 1>},
        {"SaveGoods", scriptCommand<&saveGoods, 0>},
        {"LoadGoods", scriptCommand<&loadGoods, 0>},
        {"ClearGoods", scriptCommand<&clearGoods, 0>},
        {"GetGoodsNum", scriptCommand<&storeGoodsCountByFile, 1>}, {"GetGoodsMun", scriptCommand<&storeGoodsCountByFile, 1>},
        {"GetGoodsNumByName", scriptCommand<&storeGoodsCountByName, 1>},
        {"GetGoodsState", scriptCommand<&storeGoodsState, 3>},
        {"CheckFreeGoodsSpace", scriptCommand<&storeFreeGoodsSpace, 1>},
        {"GetGoodsCountByFile", answerCountByFile},
        {"GetGoodsCountByName", answerCountByName},
        {"HasGoodsFreeSpace", answerFreeSpace},
        {"GetMoney", answerMoney},
        {"IsEquipWeapon", scriptCommand<&storeWeaponEquipped, 1>},
        {"GetMoneyNum", scriptCommand<&storeMoney, 0>},
        {"SetMoneyNum", scriptCommand<&setMoney, 1>}, {"SetMoney", scriptCommand<&setMoney, 1>},
        {"ShowGiveGoodsWin", scriptCommand<&giveGoodsCheck, 3>},
    };
    return table;
}
