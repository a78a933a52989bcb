#include "script/api/loading/screen/LoadingFrame.h"

#include "engine/Engine.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "ui/element/Element.h"

namespace ScriptLoading {

namespace {

void requestRunnerTermination(GameLoading::ExclusiveLoadingRunner& runner)
{
    runner.requestTermination();
    runner.requestCancellation();
}

// Empties the engine's queue. The world is half loaded, so no input reaches
// it; the events the world must still hear are kept on the runner and in
// the display for the loop to deliver after the load.
void takeLoadingFrameEvents(Engine& engine, LoadingDisplay& display, GameLoading::ExclusiveLoadingRunner& runner)
{
    AEvent event;
    while (engine.pollEvent(event) != 0) {
        switch (event.type) {
        case AEventType::CloseRequested:
            runner.requestClose();
            break;
        case AEventType::Quit:
            requestRunnerTermination(runner);
            engine.requestQuit();
            break;
        case AEventType::LogicalSizeChanged:
            display.rememberSizeChange(event);
            break;
        default:
            break;
        }
    }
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

}  // namespace ScriptLoading
