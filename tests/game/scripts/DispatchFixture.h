#pragma once

// The Lua test world with a temporary pack for the tests of the game
// manager's script dispatch. Scripts of the pack's "script\common\" call
// three test commands:
//   record(tag)  notes what the game manager shows at that moment (a Seen);
//   call(name)   runs the C++ action the test put under that name;
//   loop(n)      runs a nested element loop of n frames, as a waiting
//                command does (each frame runs the game manager's update).
// The current map is "m1"; the traps have an empty table, so tests bind
// the traps they use.

#include "SavedRouting.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "platform/routing/RoutingState.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "script/CommandArgs.h"
#include "world/global/Global.h"
#include "world/state/Traps.h"

#include <gtest/gtest.h>
#include <lua.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DispatchTest {

// Lists the objects handed to it, as a loaded object list would.
class HoldingObjectManager : public ObjectManager {
public:
    void hold(const std::shared_ptr<Object>& object) { listObject(object); }
};

// A modal loop that ends in its `frames`-th update.
class FrameCountLoop : public Element {
public:
    explicit FrameCountLoop(int frames) : frames_(frames) { name = "FrameCountLoop"; }
    void update() override
    {
        if (++updates >= frames_)
            exitLoop(0);
    }
    int updates = 0;

private:
    int frames_;
};

// What a script saw of the game manager when it called record().
struct Seen {
    std::string tag;
    std::int32_t kind = 0;
    bool running = false;
    std::shared_ptr<NPC> npc;
    std::shared_ptr<Object> object;
    std::shared_ptr<Goods> goods;
    std::int32_t effectDamage = -1;  // the probe effect's Damage, -1 without one
};

class DispatchFixture : public TestSupport::ScriptWorldTest {
protected:
    static constexpr const char* kMap = "m1";

    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.objectManager = [] { return std::make_shared<HoldingObjectManager>(); };
        };
        return options;
    }

    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        saved_ = SavedRouting();
        File::setActivePackRoot(pack_.path().string());
        game().global()->mapName = kMap;
        game().traps()->reset();
        world->command("record", [this](lua_State* state) {
            Seen seen;
            seen.tag = luaStringArg(state, 1);
            seen.kind = game().currentScriptKind();
            seen.running = game().isScriptRunning();
            seen.npc = game().currentScriptNpc();
            seen.object = game().currentScriptObject();
            seen.goods = game().currentScriptGoods();
            if (probe)
                seen.effectDamage = probe->Damage + probe->Damage2 + probe->Damage3 + probe->DamageMana;
            log.push_back(seen);
            return 0;
        });
        world->command("call", [this](lua_State* state) {
            const std::string name = luaStringArg(state, 1);
            const auto found = actions.find(name);
            if (found == actions.end()) {
                ADD_FAILURE() << "no action " << name;
                return 0;
            }
            // A copy: the action may change the table.
            const std::function<void()> action = found->second;
            action();
            return 0;
        });
        world->command("loop", [this](lua_State* state) {
            auto loop = std::make_shared<FrameCountLoop>(static_cast<int>(lua_tointeger(state, 1)));
            game().addChild(loop);
            loop->run();
            game().removeChild(loop);
            return 0;
        });
    }
    void TearDown() override
    {
        probe.reset();
        saved_.restore();
        TestSupport::ScriptWorldTest::TearDown();
    }

    GameManager& game() { return world->game(); }
    Player& player() { return *world->world.player; }

    // A common script with this Lua text, and one that only records `name`.
    void script(const std::string& name, const std::string& lua) { pack_.writeFile("script/common/" + name, lua); }
    void recording(const std::string& name) { script(name, "record('" + name + "')"); }
    // Any file of the pack.
    void packFile(const std::string& relative, const std::string& bytes) { pack_.writeFile(relative, bytes); }

    // The tags recorded so far, in order.
    std::vector<std::string> tags() const
    {
        std::vector<std::string> all;
        for (const Seen& seen : log)
            all.push_back(seen.tag);
        return all;
    }

    // A listed character with its own script.
    std::shared_ptr<NPC> character(const std::string& name, const std::string& scriptFile, TileCoord tile = {5, 10})
    {
        auto npc = world->world.addNamedNpc(name, 0, 0, tile);
        npc->ScriptFile = scriptFile;
        return npc;
    }
    // An object held by the object manager (or not), with its own script.
    std::shared_ptr<Object> object(const std::string& scriptFile, bool held = true)
    {
        auto thing = std::make_shared<Object>();
        thing->ScriptFile = scriptFile;
        if (held)
            static_cast<HoldingObjectManager&>(*game().objectManager()).hold(thing);
        return thing;
    }
    static std::shared_ptr<Goods> goods(const std::string& scriptFile)
    {
        auto item = std::make_shared<Goods>();
        item->script = scriptFile;
        return item;
    }
    // Binds the trap `index` of the current map to the script.
    void trap(std::int32_t index, const std::string& scriptFile) { game().traps()->set(kMap, index, scriptFile); }
    // A live effect whose damage a script run may clear.
    void armProbeEffect()
    {
        probe = std::make_shared<Effect>();
        probe->Damage = probe->Damage2 = probe->Damage3 = probe->DamageMana = 9;
        game().effectManager()->addEffect(probe);
    }
    static ScriptRequest request(std::int32_t kind, std::uint64_t id = 0, std::uint64_t delayMs = 0)
    {
        ScriptRequest r;
        r.kind = kind;
        r.parentExecutionId = id;
        r.delayMs = delayMs;
        return r;
    }
    // Drains once with this frame delta.
    void drain(std::uint64_t frameMs)
    {
        game().frameDeltaMs = frameMs;
        game().drainScriptRequests();
    }

    std::vector<Seen> log;
    std::map<std::string, std::function<void()>> actions;
    std::shared_ptr<Effect> probe;

private:
    TestSupport::TempDir pack_;
    SavedRouting saved_;
};

}  // namespace DispatchTest
