/*
 * Reads Lua arguments leniently, giving a default where a value is missing or cannot be converted.
 * The integer and text readers are the base; the boolean and talk text readers choose between them
 * by the argument's Lua type. Talk texts come from the current world's list.
 */
#include "script/CommandArgs.h"

#include "platform/text/StringUtils.h"
#include "world/LiveWorld.h"
#include "world/state/TalkTextList.h"

#include <lua.h>

std::int32_t luaIntArg(lua_State* state, int index)
{
    // A modular narrowing, as C++20 defines it.
    return static_cast<std::int32_t>(lua_tointegerx(state, index, nullptr));
}

std::string luaStringArg(lua_State* state, int index)
{
    const int type = lua_type(state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return {};
    const char* text = lua_tolstring(state, index, nullptr);
    return text ? std::string(text) : std::string();
}

std::string luaOptionalStringArg(lua_State* state)
{
    if (lua_gettop(state) < 1 || lua_isnil(state, 1))
        return {};
    return luaStringArg(state, 1);
}

bool luaBoolArg(lua_State* state, int index)
{
    if (lua_gettop(state) < index)
        return true;
    if (lua_type(state, index) == LUA_TBOOLEAN)
        return lua_toboolean(state, index) != 0;
    // Must precede the text test: 0.5 and "0.0" read as integer 0 and so give false, though
    // neither is one of the four words below.
    if (lua_isnumber(state, index))
        return luaIntArg(state, index) != 0;
    const std::string text = toLowerCopy(luaStringArg(state, index));
    return text != "0" && text != "false" && text != "no" && text != "off";
}

bool luaTalkTextArg(lua_State* state, std::string& text)
{
    text.clear();
    const LiveWorld* game = LiveWorld::current();
    if (game && game->talkTextList())
        text = game->talkTextList()->findText(luaIntArg(state, 1));
    return true;
}

bool luaTalkTextOrStringArg(lua_State* state, std::string& text)
{
    if (!lua_isnumber(state, 1)) {
        text = luaStringArg(state, 1);
        return true;
    }
    // The lookup answers true even when it finds nothing, so an empty text is what tells failure.
    luaTalkTextArg(state, text);
    return !text.empty();
}
