// The engine mutex rule: which facade operations take it, that it is taken
// only in multithread mode, and that it stays balanced when the mode changes
// during a call or the work fails.
#include "engine/Engine.h"
#include "engine/core/EngineLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Leaves multithread mode off whatever a test did.
class MultiThreadModeGuard {
public:
    // As a destructor this also runs after a failed ASSERT. In the fixture it runs after TearDown,
    // so shutdown still sees the mode the test left.
    ~MultiThreadModeGuard() { Engine::setMultiThreadMode(false); }
};

// True when another thread can take the engine mutex right now.
bool mutexIsFree()
{
    const bool wasOn = Engine::isMultiThreadMode();
    // waitForEngineLock takes the mutex only in multithread mode. With the mode off, it would
    // return at once and the probe would report a free mutex whatever its state.
    Engine::setMultiThreadMode(true);
    // The probe needs a thread of its own, because what matters is whether a thread other than the
    // caller can get the mutex.
    auto waiter = std::async(std::launch::async, [] { Engine::waitForEngineLock(); });
    const bool free = waiter.wait_for(10s) == std::future_status::ready;
    Engine::setMultiThreadMode(wasOn);
    return free;
}

// One row of the locking table. `locks` states whether `call` takes the mutex, exactly once, when
// multithread mode is on.
struct FacadeOperation {
    const char* name;
    bool locks;
    std::function<void(Engine&)> call;
};

class EngineLockTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(engine.init("lock test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
    }
    void TearDown() override { engine.shutdown(); }

    Engine& engine = Engine::getInstance();
    MultiThreadModeGuard modeGuard;
};

// A new row must perform at most one locking operation, since the test expects a count of 0 or 1
// per row. The quit flags row clears its request again so that the operations of the second pass
// do not run under a quit.
const FacadeOperation kOperations[] = {
    {"prepareFrame", true, [](Engine& e) { e.prepareFrame(); }},
    {"presentFrame", true, [](Engine& e) { e.presentFrame(); }},
    {"getSafeArea", true, [](Engine& e) { e.getSafeArea(); }},
    {"acknowledgeLogicalSize", true, [](Engine& e) { e.acknowledgeLogicalSize(1, 640, 480); }},
    {"getTicks", true, [](Engine& e) { e.getTicks(); }},
    {"waitForEngineLock", true, [](Engine&) { Engine::waitForEngineLock(); }},
    {"getLogicalSize", false, [](Engine& e) { int w, h; e.getLogicalSize(w, h); }},
    {"getFPS", false, [](Engine& e) { e.getFPS(); }},
    {"canRender", false, [](Engine& e) { e.canRender(); }},
    {"isForeground", false, [](Engine& e) { e.isForeground(); }},
    {"quit flags", false, [](Engine& e) { e.requestQuit(); e.isQuitRequested(); e.clearQuitRequest(); }},
    {"getRandomInt", false, [](Engine&) { Engine::getRandomInt(1, 6); }},
    {"isMainThread", false, [](Engine&) { Engine::isMainThread(); }},
};

TEST_F(EngineLockTest, LockedOperationsTakeTheMutexOnlyInMultiThreadMode)
{
    for (const bool multiThread : {false, true}) {
        Engine::setMultiThreadMode(multiThread);
        for (const FacadeOperation& operation : kOperations) {
            const std::uint64_t before = EngineLock::timesTaken();
            operation.call(engine);
            // For example, prepareFrame must add 1 in multithread mode and 0 otherwise, while
            // getFPS must add 0 in both.
            const std::uint64_t expected = (multiThread && operation.locks) ? 1 : 0;
            EXPECT_EQ(EngineLock::timesTaken() - before, expected)
                << operation.name << (multiThread ? " in multithread mode" : " in single-thread mode");
        }
    }
    Engine::setMultiThreadMode(false);
    EXPECT_TRUE(mutexIsFree());
}

TEST_F(EngineLockTest, InitTakesTheMutexInMultiThreadMode)
{
    // SetUp already started the engine with the mode off, so it is shut down to let init run again
    // with the mode on.
    engine.shutdown();
    Engine::setMultiThreadMode(true);
    const std::uint64_t before = EngineLock::timesTaken();
    ASSERT_EQ(engine.init("lock test", 640, 480, FullScreenMode::Windowed,
                          FullScreenSolutionMode::FixedResolution, 0),
              0);
    EXPECT_EQ(EngineLock::timesTaken() - before, 1u);
    EXPECT_TRUE(mutexIsFree());
}

TEST_F(EngineLockTest, AHeldLockKeepsOtherThreadsOut)
{
    Engine::setMultiThreadMode(true);
    // Declared outside the block on purpose: the future from std::async waits for its thread when
    // destroyed. Inside the block it would be destroyed before the lock, and the two would wait
    // for each other forever.
    std::future<std::uint64_t> worker;
    {
        EngineLock lock;
        ASSERT_TRUE(lock.ownsMutex());
        worker = std::async(std::launch::async, [this] { return engine.getTicks(); });
        // getTicks needs the mutex, so the worker must still be waiting after 50 ms. It finishes
        // once the block ends and the lock is released.
        EXPECT_EQ(worker.wait_for(50ms), std::future_status::timeout);
    }
    EXPECT_EQ(worker.wait_for(10s), std::future_status::ready);
}

TEST_F(EngineLockTest, SwitchingTheModeDuringACallKeepsTheMutexBalanced)
{
    Engine::setMultiThreadMode(true);
    {
        // The lock decides at construction whether it takes the mutex and remembers that. Its
        // destructor follows the remembered answer, not the mode at that moment.
        EngineLock lock;
        Engine::setMultiThreadMode(false);  // the call still releases what it took
    }
    EXPECT_TRUE(mutexIsFree());

    Engine::setMultiThreadMode(false);
    {
        EngineLock lock;
        EXPECT_FALSE(lock.ownsMutex());
        Engine::setMultiThreadMode(true);  // the call must not release what it never took
    }
    EXPECT_TRUE(mutexIsFree());
}

TEST_F(EngineLockTest, AFailingCallReleasesTheMutex)
{
    Engine::setMultiThreadMode(true);
    EXPECT_THROW(
        {
            EngineLock lock;
            throw std::runtime_error("work failed");
        },
        std::runtime_error);
    // Stack unwinding destroyed the lock before the exception was caught, so the mutex has to be
    // free here.
    EXPECT_TRUE(mutexIsFree());
}

TEST_F(EngineLockTest, AMovedLockIsReleasedOnce)
{
    Engine::setMultiThreadMode(true);
    {
        EngineLock first;
        // Ownership moves to `second`, which is destroyed first and releases the mutex. `first`
        // must know that it owns nothing, or its destructor would unlock a second time.
        EngineLock second(std::move(first));
        EXPECT_FALSE(first.ownsMutex());
        EXPECT_TRUE(second.ownsMutex());
    }
    EXPECT_TRUE(mutexIsFree());
}

TEST_F(EngineLockTest, AWorkerAndTheMainThreadShareTheEngine)
{
    Engine::setMultiThreadMode(true);
    constexpr int kCalls = 200;
    const std::uint64_t before = EngineLock::timesTaken();
    std::thread worker([this] {
        for (int call = 0; call < kCalls; ++call) {
            engine.getTicks();
            engine.getSafeArea();
        }
    });
    for (int frame = 0; frame < kCalls / 10; ++frame) {
        engine.prepareFrame();
        engine.presentFrame();
    }
    worker.join();
    // The worker takes the mutex 2 * 200 times and the main thread 2 * 20 times, 440 in total. The
    // count is read after the join so that none of the worker's calls are still outstanding.
    EXPECT_EQ(EngineLock::timesTaken() - before, static_cast<std::uint64_t>(2 * kCalls + 2 * (kCalls / 10)));
    EXPECT_TRUE(mutexIsFree());
}

}  // namespace
