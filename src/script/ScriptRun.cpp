#include "engine/Engine.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "script/Script.h"
#include "script/ScriptDiagnostics.h"
#include "script/ScriptHook.h"
#include "script/api/interface/InterfaceOperations.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"

#include <lauxlib.h>
#include <lua.h>

#include <string_view>
#include <utility>

namespace {

// The error value on top of the stack as text: empty unless it is a string
// or a number.
std::string errorText(lua_State* state)
{
    const int type = lua_type(state, -1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return {};
    std::size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    return std::string(text, length);
}

// Gives a value back its previous state when the run returns, by any path.
class RestoreOnExit {
public:
    RestoreOnExit(bool& value, bool during) : value_(value), previous_(std::exchange(value, during)) {}
    ~RestoreOnExit() { value_ = previous_; }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    bool& value_;
    bool previous_;
};

}  // namespace

std::int32_t Script::runBuffer(const char* source, std::int32_t size)
{
    return runBuffer(source, size, chunkName_, nullptr, nullptr, nullptr);
}

std::int32_t Script::runBuffer(const char* source, std::int32_t size, const std::string& chunkName, bool* loaded,
                               ScriptRunResult* result, bool* aborted)
{
    ScriptRunResult unused;
    ScriptRunResult& outcome = result ? *result : unused;
    outcome = ScriptRunResult{};
    if (loaded)
        *loaded = false;
    if (aborted)
        *aborted = false;
    if (!source || size < 0) {
        outcome.status = 1;
        outcome.message = "Lua source is empty or unavailable";
        return -1;
    }
    if (!state_) {
        outcome.status = 1;
        outcome.message = "not enough memory";
        return LUA_ERRMEM;
    }

    const bool outermost = !running_;
    if (outermost)
        pendingError_.clear();
    const RestoreOnExit runningFlag(running_, true);
    const int top = lua_gettop(state_);
    const std::string_view bytes(source, static_cast<std::size_t>(size));

    int status = luaL_loadbufferx(state_, source, bytes.size(), chunkName.c_str(), "t");
    if (status != LUA_OK) {
        const std::string text = errorText(state_);
        logMessage("Lua load error: %s\n", text.c_str());
        describeLuaError(outcome, 1, text, chunkName, bytes);
        lua_settop(state_, top);
        return status;
    }
    if (loaded)
        *loaded = true;

    status = lua_pcallk(state_, 0, 0, 0, 0, nullptr);
    if (status == LUA_OK && !pendingError_.empty()) {
        lua_pushlstring(state_, pendingError_.data(), pendingError_.size());
        status = LUA_ERRRUN;
    }
    if (status != LUA_OK) {
        if (isScriptAbort(state_, -1)) {
            outcome.status = 2;
            if (aborted)
                *aborted = true;
        } else {
            const std::string text = errorText(state_);
            logMessage("Lua runtime error: %s\n", text.c_str());
            describeLuaError(outcome, 2, text, chunkName, bytes);
        }
    }
    lua_settop(state_, top);
    // An abort or a spent budget made the hook fire on every instruction;
    // the next outermost run starts at the normal pace again.
    if (outermost) {
        restoreHook();
        restoreInterfaceAfterRun();
    }
    return status;
}

void Script::restoreInterfaceAfterRun()
{
    // Only the world's own host, and not once the script ended the world's
    // loop (the return to the title, a load) or the program quits: the
    // interface would show over what comes next.
    LiveWorld* game = LiveWorld::current();
    if (!game || game->script() != this || !game->menuController() || game->worldElement().flags != 0
        || Engine::getInstance().isQuitRequested())
        return;
    InterfaceOperations::showInterface(*game);
}

std::int32_t Script::runFile(const std::string& path)
{
    std::string_view resource = path;
    if (resource.size() > 1 && (resource.front() == '/' || resource.front() == '\\'))
        resource.remove_prefix(1);
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(resource, buffer, size, kMaxFileBytes) || size <= 0)
        return -1;
    chunkName_ = path;
    return runBuffer(buffer.get(), size);
}
