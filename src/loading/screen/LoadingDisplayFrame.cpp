/*
 * Gives a running commit a way to keep the window alive: each pass either opens a frame or just
 * pumps events, records a close or quit in the display's completion, and presents if a frame is
 * due. In the foreground one pass is enough; in the background it repeats until the foreground
 * returns or termination is requested.
 */
#include "loading/screen/LoadingDisplayFrame.h"

#include "engine/Engine.h"

namespace LoadingSteps {

namespace {

// A close or quit during the commit goes into the task's result.
void takeKeepAliveEvents(Engine& engine, LoadingDisplay& display)
{
    GameLoading::ExclusiveLoadingCompletion& completion = display.completion;
    display.takeWindowEvents(
        engine, [&completion] { completion.closeRequested = true; },
        [&completion] { completion.terminationRequested = true; });
}

bool isFrameDue(Engine& engine, const LoadingDisplay& display)
{
    // A clock behind the last present gives a negative value, so no frame is due.
    const auto elapsed = static_cast<std::int64_t>(engine.getTicks() - display.lastPresent);
    return engine.isForeground() && elapsed >= static_cast<std::int64_t>(kLoadingFrameMs);
}

// Draws and presents the frame that is open.
void presentKeepAliveFrame(Engine& engine, LoadingDisplay& display)
{
    // The foreground state is asked again because taking events may have changed it; the open
    // frame is presented even if nothing was drawn.
    if (engine.isForeground())
        display.stepTitle(engine.getTicks());
    if (engine.isForeground() && !engine.isQuitRequested())
        display.draw(engine);
    engine.presentFrame();
    display.lastPresent = engine.getTicks();
}

}  // namespace

bool loadingDisplayFrame(LoadingDisplay& display)
{
    Engine& engine = display.engine ? *display.engine : Engine::getInstance();
    for (;;) {
        bool frameOpen = false;
        bool ready = false;
        if (isFrameDue(engine, display)) {
            if (display.progress)
                display.progress();
            ready = engine.prepareFrame();
            frameOpen = true;
        } else {
            engine.pumpEvents();
        }
        // Catches a quit the engine already knows of without a Quit event in this pass. Nothing
        // here clears the flag, so later calls also return false.
        if (engine.isQuitRequested())
            display.completion.terminationRequested = true;
        takeKeepAliveEvents(engine, display);

        if (display.completion.terminationRequested) {
            // An opened frame is still closed before leaving, with nothing drawn.
            if (frameOpen)
                engine.presentFrame();
            return false;
        }
        // Without a renderer (no drawing area) the frame is left unpresented.
        int drawWidth = 0;
        int drawHeight = 0;
        if (frameOpen && ready && engine.getDrawAreaSize(drawWidth, drawHeight))
            presentKeepAliveFrame(engine, display);

        if (engine.isForeground())
            return true;
        Engine::delay(static_cast<std::uint32_t>(kLoadingFrameMs));
    }
}

}  // namespace LoadingSteps
