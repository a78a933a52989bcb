#include "loading/screen/LoadingFrame.h"

#include "engine/Engine.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "ui/element/Element.h"

namespace LoadingSteps {

namespace {

void requestRunnerTermination(GameLoading::ExclusiveLoadingRunner& runner)
{
    runner.requestTermination();
    runner.requestCancellation();
}

// The events the world must still hear are kept on the runner (close,
// quit) and in the display (the size) for the loop to deliver after the load.
void takeLoadingFrameEvents(Engine& engine, LoadingDisplay& display, GameLoading::ExclusiveLoadingRunner& runner)
{
    display.takeWindowEvents(
        engine, [&runner] { runner.requestClose(); }, [&runner] { requestRunnerTermination(runner); });
}

}  // namespace

void runLoadingFrame(LoadingDisplay& display, GameLoading::ExclusiveLoadingRunner& runner)
{
    Engine& engine = display.engine ? *display.engine : Engine::getInstance();
    if (display.progress)
        display.progress();
    const bool ready = engine.prepareFrame();
    Element::callFrameBeginHook(&engine);
    if (engine.isQuitRequested())
        requestRunnerTermination(runner);
    takeLoadingFrameEvents(engine, display, runner);

    // Not ready: the window cannot be drawn, or a quit is pending. A quitting
    // frame presents nothing, so pacing by the last present would let the
    // loop spin until the cancelled task ends; it sleeps a whole interval.
    if (!ready || !engine.isForeground()) {
        Engine::delay(static_cast<std::uint32_t>(kLoadingFrameMs));
        return;
    }
    const std::uint64_t now = engine.getTicks();
    display.stepTitle(now);
    if (const std::uint32_t pause = loadingFramePause(display.lastPresent, now); pause > 0)
        Engine::delay(pause);

    if (engine.isForeground() && !engine.isQuitRequested()) {
        display.draw(engine);
        engine.presentFrame();
        display.lastPresent = engine.getTicks();
    } else {
        // Closes the frame; nothing reaches the window.
        engine.presentFrame();
    }
}

}  // namespace LoadingSteps
