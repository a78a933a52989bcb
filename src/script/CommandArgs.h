#pragma once

#include <cstdint>
#include <string>

struct lua_State;

// How every command handler reads its arguments. Reading never raises: a
// missing or unconvertible integer is 0, a string "", a boolean true; the
// handler compares the argument count (lua_gettop) with what its forms need.

// The argument as a 32-bit integer: its exact integer value when it is a
// number or a numeric string (2.5 and "abc" read 0; " 12 " and "0x10" read
// 12 and 16), narrowed to 32 bits (4294967297 reads 1).
std::int32_t luaIntArg(lua_State* state, int index);
// The argument as text: a string, or a number in Lua's form (12, 1.5; the
// argument becomes that string); "" for anything else. The text ends at its
// first zero byte.
std::string luaStringArg(lua_State* state, int index);
// Argument 1 as luaStringArg reads it when it is given and not nil, else "".
std::string luaOptionalStringArg(lua_State* state);
// True when the argument is missing; a boolean's own value; a number's (or
// numeric string's) integer value is not 0; otherwise false only for the
// texts "0", "false", "no" and "off" in any case (nil and tables read true).
bool luaBoolArg(lua_State* state, int index);
// Argument 1 as the number of a talk text: `text` becomes that entry's text
// of the world's talk text list, "" when there is none (or no world).
// Always true.
bool luaTalkTextArg(lua_State* state, std::string& text);
// Argument 1 as a talk text's number (a numeric string too) or as a plain
// text. False for a number without a talk text; `text` is then empty.
bool luaTalkTextOrStringArg(lua_State* state, std::string& text);
