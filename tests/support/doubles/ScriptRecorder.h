#pragma once

// Story scripts that run in a world's real Lua host, from a temporary pack
// that is the active pack while the recorder lives: for the tests of what
// the world does while a dispatched script runs. Every script written with
// script() calls the test command `scriptran(name)`, which hands the name
// and the character whose script runs (the game manager's current script
// character, null for scripts of no character) to `onRun`. Make it after
// the world; one recorder at a time. Header-only, like WorldFixture.h.
//
//   TestSupport::ScriptRecorder scripts(*world.manager);
//   scripts.script("talk.lua");
//   scripts.onRun = [&](const std::shared_ptr<NPC>& who, const std::string& file) { ... };
//   world.manager->runNpcScript(npc, "talk.lua", false);

#include "SavedRouting.h"
#include "TempDir.h"

#include "game/GameManager.h"
#include "platform/routing/RoutingState.h"
#include "script/CommandAdapter.h"
#include "script/CommandArgs.h"
#include "script/Script.h"

#include <gtest/gtest.h>
#include <lua.h>

#include <functional>
#include <memory>
#include <string>

class NPC;

namespace TestSupport {

class ScriptRecorder {
public:
    using OnRun = std::function<void(const std::shared_ptr<NPC>&, const std::string&)>;

    explicit ScriptRecorder(GameManager& game) : game_(game)
    {
        EXPECT_EQ(current(), nullptr) << "one script recorder at a time";
        current() = this;
        File::setActivePackRoot(temp_.path().string());
        if (Script* host = game.script())
            host->registerCommand("scriptran", &scriptRan);
    }
    ~ScriptRecorder()
    {
        saved_.restore();
        current() = nullptr;
    }
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // A common script `name` that reports its run.
    void script(const std::string& name) const { writeScript(name, "scriptran('" + name + "')"); }
    // A common script with this Lua text.
    void writeScript(const std::string& name, const std::string& lua) const
    {
        temp_.writeFile("script/common/" + name, lua);
    }
    // Any file of the pack.
    void writePackFile(const std::string& relative, const std::string& bytes) const
    {
        temp_.writeFile(relative, bytes);
    }

    OnRun onRun;

private:
    static ScriptRecorder*& current()
    {
        static ScriptRecorder* recorder = nullptr;
        return recorder;
    }
    static int scriptRan(lua_State* state)
    {
        return runGuardedCommand(
            state,
            [](lua_State* s, void*) {
                ScriptRecorder* recorder = current();
                if (recorder && recorder->onRun) {
                    // A copy: the callback may replace itself.
                    const OnRun run = recorder->onRun;
                    run(recorder->game_.currentScriptNpc(), luaStringArg(s, 1));
                }
                return 0;
            },
            nullptr);
    }

    GameManager& game_;
    SavedRouting saved_;
    TempDir temp_;
};

}  // namespace TestSupport
