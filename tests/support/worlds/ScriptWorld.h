#pragma once

// A live world for testing script commands through Lua: the world of
// WorldFixture.h (game manager, open-ground map, listing NPC manager,
// player) with the manager's real script host, the engine on the offscreen
// driver and a fake clock that every frame of every (nested) element loop
// steps. Header-only, like WorldFixture.h.
//
//   class TalkCommandTest : public TestSupport::ScriptWorldTest {};
//
//   TEST_F(TalkCommandTest, AKeyEndsTheTalk)
//   {
//       world->key(3, SDL_SCANCODE_RETURN);             // frame 3 of the next run
//       world->command("probe", [](lua_State* state) {  // a test command
//           lua_pushinteger(state, 7);
//           return 1;
//       });
//       const auto run = world->run("talk(1, 2) x = probe()");
//       EXPECT_EQ(run.status, 0);
//       EXPECT_EQ(world->globalInteger("x"), 7);
//       EXPECT_GE(run.frames, 3);
//   }
//
// - run(chunk) runs the chunk in the host (chunk name "script") from the
//   test, outside any loop; commands that wait nest element loops whose
//   frames the world counts. It captures what was logged and fails the test
//   on a "Lua load error" or "Lua runtime error" line;
//   runExpectingError(chunk) does not.
// - Per-frame actions run at the start of a frame, after the engine polled
//   its events and before the time pass: at(n, ...) in frame n of the next
//   run (numbered from 1), everyFrame(...) in every frame of every run.
//   key() and input() queue input that the frame's pump then delivers;
//   quitAt() asks the program to quit (clearQuit() takes it back).
// - The game manager is the root of the element tree; it is not drawn
//   (set game().drawable to 1 to look at the screen). The variables have an
//   empty store, as in a new game.
// - The clock advances kFrameMs (Options::frameMs) per frame. A run that
//   still runs a loop after Options::frameLimit frames fails the test,
//   naming the innermost running element, and is ended by a quit.
// - The world installs the element frame-begin hook for its lifetime and
//   calls the hook that was installed before it after its own; install
//   other frame-begin hooks before creating the world (or use everyFrame).
// - Logs are captured from stderr (ScriptRun::log, without time stamps):
//   do not capture stderr around run().
// - ScriptWorldTest starts the engine once per suite and makes a fresh world
//   per test; override worldOptions() for doubles, a trace writer or other
//   limits. A ScriptWorld made on its own starts and stops the engine.

#include "FakeClock.h"
#include "WorldFixture.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "game/GameManager.h"
#include "script/CommandAdapter.h"
#include "script/Script.h"
#include "ui/element/Element.h"
#include "ui/element/ElementState.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>
#include <lua.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace EditorRun {
class RuntimeTraceWriter;
}

namespace TestSupport {

// The engine on the offscreen driver for as long as the object lives.
// Set up a memory mixer (Engine::useSoundMixer) before creating it.
class ScriptEngine {
public:
    ScriptEngine()
    {
        ok_ = Engine::getInstance().init("script test", 640, 480, FullScreenMode::Windowed,
                                         FullScreenSolutionMode::FixedResolution, 0)
              == 0;
        EXPECT_TRUE(ok_) << "the offscreen engine did not start";
    }
    ~ScriptEngine() { Engine::getInstance().shutdown(); }
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// What one chunk did.
struct ScriptRun {
    std::int32_t status = 0;  // Script::runBuffer's answer
    ScriptRunResult result;
    bool loaded = false;
    bool aborted = false;
    // What was logged meanwhile, each line without its time stamp ("" for a
    // run nested in another).
    std::string log;
    int frames = 0;  // element frames that ran meanwhile
};

// Log text with the "[seconds]:" stamp in front of each line removed.
inline std::string withoutLogStamps(const std::string& log)
{
    std::string plain;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        end = end == std::string::npos ? log.size() : end + 1;
        std::size_t text = start;
        if (log[start] == '[') {
            const std::size_t close = log.find("s]:", start);
            if (close != std::string::npos && close < end)
                text = close + 3;
        }
        plain.append(log, text, end - text);
        start = end;
    }
    return plain;
}

class ScriptWorld {
    // Made before the world, in this order: the clock the world's timers
    // read, then clean element globals and the engine.
    EngineTest::FakeClock clock_;
    std::unique_ptr<ScriptEngine> engine_;

public:
    static constexpr std::uint64_t kFrameMs = 20;
    static constexpr int kFrameLimit = 1500;
    // Test commands that can be registered at once.
    static constexpr std::size_t kCommandSlots = 32;

    using TestCommand = std::function<int(lua_State*)>;

    struct Options {
        std::int32_t width = 40;
        std::int32_t height = 80;
        // Replace children with doubles (see GameWorld).
        GameWorld::AdjustFactories adjust;
        // False: the game manager has no map element at all (after `adjust`).
        bool withMap = true;
        // Makes the game manager; empty: the real one with the profile and
        // trace writer below.
        GameWorld::MakeManager make;
        ScriptLibraryProfile profile = ScriptLibraryProfile::Standard;
        EditorRun::RuntimeTraceWriter* traceWriter = nullptr;
        std::uint64_t frameMs = kFrameMs;
        int frameLimit = kFrameLimit;
        // False when the caller keeps the engine running (ScriptWorldTest).
        bool startEngine = true;
    };

    ScriptWorld() : ScriptWorld(Options{}) {}
    explicit ScriptWorld(const Options& options)
        : engine_(startEngine(options)),
          world(options.width, options.height, adjustFactories(options), makeManager(options)),
          frameMs_(options.frameMs),
          frameLimit_(options.frameLimit)
    {
        world.manager->resetTimeTree();
        // Frames skip the world's draw unless a test wants to look.
        world.manager->drawable = 0;
        // A new game's empty variables, which scripts set and read.
        world.manager->variableList()->ensureStore();
        previousHook_ = ElementState::globals().hooks.frameBegin;
        Element::setFrameBeginHook([this](Engine* engine) {
            onFrameBegin();
            if (previousHook_)
                previousHook_(engine);
        });
    }
    ~ScriptWorld()
    {
        Element::setFrameBeginHook(previousHook_);
        // The host goes with the manager; its test commands after it.
        world.manager.reset();
        world.map.reset();
        world.npcs.reset();
        world.player.reset();
        for (std::size_t slot = 0; slot < commands_.size(); ++slot)
            commandSlots()[slot] = nullptr;
        Element::resetGlobals();
    }
    ScriptWorld(const ScriptWorld&) = delete;
    ScriptWorld& operator=(const ScriptWorld&) = delete;

    GameManager& game() { return *world.manager; }
    Script& host() { return *world.manager->script(); }
    lua_State* state() { return host().state(); }
    EngineTest::FakeClock& clock() { return clock_; }

    // ---- Running chunks ----

    ScriptRun run(const std::string& chunk) { return runChunk(chunk, false); }
    ScriptRun runExpectingError(const std::string& chunk) { return runChunk(chunk, true); }

    // ---- Globals of the state ----

    // The global's exact integer value; none for nil, non-numbers and floats
    // with a fraction.
    std::optional<std::int64_t> globalInteger(const std::string& name)
    {
        return readGlobal<std::int64_t>(name, [](lua_State* s) -> std::optional<std::int64_t> {
            int ok = 0;
            const lua_Integer value = lua_tointegerx(s, -1, &ok);
            return ok ? std::optional<std::int64_t>(value) : std::nullopt;
        });
    }
    std::optional<double> globalNumber(const std::string& name)
    {
        return readGlobal<double>(name, [](lua_State* s) -> std::optional<double> {
            int ok = 0;
            const lua_Number value = lua_tonumberx(s, -1, &ok);
            return ok ? std::optional<double>(value) : std::nullopt;
        });
    }
    // A string global (bytes as they are, zeros included); none otherwise.
    std::optional<std::string> globalString(const std::string& name)
    {
        return readGlobal<std::string>(name, [](lua_State* s) -> std::optional<std::string> {
            if (lua_type(s, -1) != LUA_TSTRING)
                return std::nullopt;
            std::size_t length = 0;
            const char* text = lua_tolstring(s, -1, &length);
            return std::string(text, length);
        });
    }
    // "nil", "number", "string", "table", "function", ...
    std::string globalType(const std::string& name)
    {
        lua_getglobal(state(), name.c_str());
        const std::string type = lua_typename(state(), lua_type(state(), -1));
        lua_pop(state(), 1);
        return type;
    }
    bool isInteger(const std::string& name)
    {
        lua_getglobal(state(), name.c_str());
        const bool integer = lua_isinteger(state(), -1);
        lua_pop(state(), 1);
        return integer;
    }

    // ---- Test commands ----

    // Registers `handler` as the command global `name` through
    // Script::registerCommand, so the command wrapper runs around it; a
    // std::exception it throws becomes a Lua error as for real commands.
    void command(const std::string& name, TestCommand handler)
    {
        const auto found = commandIndex_.find(name);
        std::size_t slot = found != commandIndex_.end() ? found->second : commands_.size();
        if (slot >= kCommandSlots) {
            ADD_FAILURE() << "more than " << kCommandSlots << " test commands";
            return;
        }
        if (slot == commands_.size())
            commands_.push_back(name);
        commandIndex_[name] = slot;
        commandSlots()[slot] = std::move(handler);
        host().registerCommand(name, trampolines()[slot]);
    }

    // ---- Frames ----

    // Frames of the current (or last) run so far.
    int frames() const { return frames_; }
    // `action` runs in frame `frame` (from 1) of the next run.
    void at(int frame, std::function<void()> action) { scheduled_.emplace(frame, std::move(action)); }
    // `action` runs in every frame of every run, with the frame's number.
    void everyFrame(std::function<void(int)> action) { everyFrame_.push_back(std::move(action)); }
    // Queues `event` in frame `frame` of the next run, for that frame's pump.
    void input(int frame, const AEvent& event)
    {
        at(frame, [event] { Engine::getInstance().pushEvent(event); });
    }
    void key(int frame, std::uint64_t scancode)
    {
        AEvent event;
        event.type = AEventType::KeyDown;
        event.id = scancode;
        event.repeat = 1;
        input(frame, event);
    }
    // Asks the program to quit in frame `frame` of the next run.
    void quitAt(int frame)
    {
        at(frame, [] { Element::requestQuit(); });
    }
    // Asks the program to quit now / takes the request back.
    static void quitNow() { Element::requestQuit(); }
    static void clearQuit() { Element::resetGlobals(); }

    GameWorld world;

private:
    static std::unique_ptr<ScriptEngine> startEngine(const Options& options)
    {
        Element::resetGlobals();
        return options.startEngine ? std::make_unique<ScriptEngine>() : nullptr;
    }

    static GameWorld::AdjustFactories adjustFactories(const Options& options)
    {
        if (options.withMap)
            return options.adjust;
        return [adjust = options.adjust](GameManager::ChildFactories& factories) {
            if (adjust)
                adjust(factories);
            factories.map = nullptr;
        };
    }

    static GameWorld::MakeManager makeManager(const Options& options)
    {
        if (options.make)
            return options.make;
        return [profile = options.profile, writer = options.traceWriter](GameManager::ChildFactories factories) {
            return std::make_shared<BuiltGameManager>(profile, writer, std::move(factories));
        };
    }

    ScriptRun runChunk(const std::string& chunk, bool errorsExpected)
    {
        // A run from inside a frame of another run (a per-frame action)
        // shares that run's frames, schedule and log.
        const bool outer = captureDepth() == 0;
        if (outer) {
            frames_ = 0;
            guardTripped_ = false;
            testing::internal::CaptureStderr();
        }
        const int framesBefore = frames_;
        ScriptRun outcome;
        ++captureDepth();
        outcome.status = host().runBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size()), host().chunkName(),
                                          &outcome.loaded, &outcome.result, &outcome.aborted);
        --captureDepth();
        outcome.frames = frames_ - framesBefore;
        if (!outer)
            return outcome;
        outcome.log = withoutLogStamps(testing::internal::GetCapturedStderr());
        if (!errorsExpected
            && (outcome.log.find("Lua load error") != std::string::npos
                || outcome.log.find("Lua runtime error") != std::string::npos))
            ADD_FAILURE() << "unexpected Lua error in the chunk:\n" << chunk << "\nlog:\n" << outcome.log;
        for (const auto& [frame, action] : scheduled_)
            ADD_FAILURE() << "an action for frame " << frame << " never ran: the run had " << frames_ << " frames";
        scheduled_.clear();
        return outcome;
    }

    void onFrameBegin()
    {
        // The engine also begins a fresh frame after a loop ends, for the
        // code that goes on; no pump follows that one, so it is no frame here.
        const auto& stack = ElementState::globals().runStack;
        if (stack.empty() || !stack.back() || !stack.back()->running)
            return;
        ++frames_;
        if (frames_ > frameLimit_) {
            if (!guardTripped_)
                ADD_FAILURE() << "the loop of \"" << stack.back()->name << "\" still runs after "
                              << frameLimit_ << " frames";
            guardTripped_ = true;
            Element::requestQuit();
            return;
        }
        clock_.advance(frameMs_);
        // Taken out first: an action may nest loops with later frames.
        const auto due = scheduled_.equal_range(frames_);
        std::vector<std::function<void()>> actions;
        for (auto entry = due.first; entry != due.second; ++entry)
            actions.push_back(std::move(entry->second));
        scheduled_.erase(due.first, due.second);
        const int frame = frames_;
        for (const auto& action : everyFrame_)
            action(frame);
        for (auto& action : actions)
            action();
    }

    template <typename Value, typename Read>
    std::optional<Value> readGlobal(const std::string& name, Read read)
    {
        lua_getglobal(state(), name.c_str());
        std::optional<Value> value = read(state());
        lua_pop(state(), 1);
        return value;
    }

    static int& captureDepth()
    {
        static int depth = 0;
        return depth;
    }

    // The handlers of the test commands, by slot; a plain function per slot
    // hands the call to its handler.
    static std::array<TestCommand, kCommandSlots>& commandSlots()
    {
        static std::array<TestCommand, kCommandSlots> slots;
        return slots;
    }
    template <std::size_t slot>
    static int callSlot(lua_State* state)
    {
        return runGuardedCommand(
            state, [](lua_State* s, void* handler) { return (*static_cast<TestCommand*>(handler))(s); },
            &commandSlots()[slot]);
    }
    template <std::size_t... slot>
    static constexpr std::array<ScriptHandler, kCommandSlots> makeTrampolines(std::index_sequence<slot...>)
    {
        return {&callSlot<slot>...};
    }
    static const std::array<ScriptHandler, kCommandSlots>& trampolines()
    {
        static constexpr std::array<ScriptHandler, kCommandSlots> table =
            makeTrampolines(std::make_index_sequence<kCommandSlots>{});
        return table;
    }

    std::uint64_t frameMs_;
    int frameLimit_;
    Element::FrameBeginHook previousHook_;
    int frames_ = 0;
    bool guardTripped_ = false;
    std::multimap<int, std::function<void()>> scheduled_;
    std::vector<std::function<void(int)>> everyFrame_;
    std::vector<std::string> commands_;
    std::map<std::string, std::size_t> commandIndex_;
};

// A test fixture with one engine for the suite and a fresh ScriptWorld per
// test; override worldOptions() to change the world.
class ScriptWorldTest : public testing::Test {
protected:
    static void SetUpTestSuite() { engine().emplace(); }
    static void TearDownTestSuite() { engine().reset(); }

    void SetUp() override
    {
        ScriptWorld::Options options = worldOptions();
        options.startEngine = false;
        world.emplace(options);
    }
    void TearDown() override { world.reset(); }

    virtual ScriptWorld::Options worldOptions() const { return {}; }

    std::optional<ScriptWorld> world;

private:
    static std::optional<ScriptEngine>& engine()
    {
        static std::optional<ScriptEngine> running;
        return running;
    }
};

}  // namespace TestSupport
