/*
 * Implements the public engine on top of EngineBase: a single instance, start-up and shutdown,
 * random numbers and the frame bracket. A frame runs from prepareFrame(), which marks it prepared,
 * to presentFrame(), which shows it only if the application is still in the foreground and no quit
 * was requested. Both take the engine lock and bring music and videos in line with the foreground
 * state. init() must come before any frame.
 */
#include "engine/Engine.h"
#include "engine/core/EngineStartFailure.h"

#include "LogicalScreenGeometry.h"
#include "RandomSource.h"

#include <algorithm>
#include <random>
#include <utility>

Engine& Engine::getInstance()
{
    static Engine instance;
    return instance;
}

Engine::~Engine()
{
    shutdown();
}

namespace engine_start_detail {
int lastFailure = 0;
}  // namespace engine_start_detail

int lastEngineStartFailure()
{
    return engine_start_detail::lastFailure;
}

int Engine::init(const std::string& title, int width, int height, FullScreenMode fullScreenMode,
                 FullScreenSolutionMode solutionMode, int displayIndex)
{
    // Stays set after a failure, so that shutdown still tears down what was created.
    initialised_ = true;
    quitRequested_.store(false);
    background_.store(false);
    mediaPaused_.store(false);
    startWidth_ = std::max(width, LogicalScreen::kMinWidth);
    startHeight_ = std::max(height, LogicalScreen::kMinHeight);
    connectConfigVolumes();

    EngineLock lock;
    // The base writes the logical size it settled on back into startWidth_ and startHeight_. Its
    // exact code is kept for lastEngineStartFailure(): a mixer failure returns -1 here and 2
    // there.
    const int result = EngineBase::init(title, startWidth_, startHeight_, fullScreenMode, solutionMode, displayIndex,
                                        &Engine::forwardApplicationEvent);
    engine_start_detail::lastFailure = result;
    return result == 0 ? 0 : -1;
}

void Engine::shutdown()
{
    // Runs on every call, even without a successful or any init(); only the teardown below depends
    // on initialised_, so a second shutdown() stops there.
    soundSystem().music().release();
    soundSystem().secondMusic().release();
    if (!initialised_)
        return;
    initialised_ = false;
    teardown();
}

int Engine::getRandomInt(int a, int b)
{
    // An installed source replaces the generator. Either way the bounds are put in order first, so
    // (5, 1) draws from 1 to 5, both included.
    if (const RandomIntFunction source = randomIntSource())
        return source(std::min(a, b), std::max(a, b));
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> distribution(std::min(a, b), std::max(a, b));
    return distribution(generator);
}

bool Engine::prepareFrame()
{
    frameSerial_.fetch_add(1);
    EngineLock lock;
    syncMediaWithForeground();
    EngineBase::prepareFrame();
    // Repeated because the base call polls events, which can deliver a background switch; the test
    // below then withdraws the prepared frame.
    syncMediaWithForeground();
    if (!isForeground() || isQuitRequested())
        clearFramePrepared();
    return isFramePrepared();
}

bool Engine::mayPresent() const
{
    return isForeground() && !isQuitRequested() && isFramePrepared();
}

namespace engine_frame_end_detail {

Engine::FrameEndHook& frameEndHook()
{
    static Engine::FrameEndHook hook;
    return hook;
}

// A hook that draws or presents must not see its own frame again.
bool insideHook = false;

}  // namespace engine_frame_end_detail

void Engine::setFrameEndHookForTesting(FrameEndHook hook)
{
    engine_frame_end_detail::frameEndHook() = std::move(hook);
}

void Engine::presentFrame()
{
    using namespace engine_frame_end_detail;
    // The hook runs before the engine lock is taken, and only for a prepared frame on the main
    // thread. A presentFrame() made from inside it skips this block, which prevents endless
    // recursion.
    if (frameEndHook() && !insideHook && !isMultiThreadMode() && isMainThread() && isFramePrepared()) {
        // A copy: the hook may uninstall itself.
        const FrameEndHook hook = frameEndHook();
        insideHook = true;
        hook(*this);
        insideHook = false;
    }
    EngineLock lock;
    syncMediaWithForeground();
    // Tested twice: a lifecycle change may land from a platform thread in between.
    if (mayPresent() && mayPresent())
        present();
    else
        clearFramePrepared();
}

bool Engine::canRender() const
{
    return EngineBase::canRender() && isForeground() && !isQuitRequested();
}

bool Engine::isForeground() const
{
    // A pending transition counts as not in the foreground, even when background_ is already false
    // again.
    return !background_.load() && !isTransitionPending();
}
