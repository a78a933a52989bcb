/*
 * Shows a single frame without the element tree by driving the engine directly. Each attempt
 * prepares a frame, empties the event queue, draws and presents; it is repeated until a frame was
 * presented in the foreground or the program is to quit. The caller learns only whether to go on
 * or to quit.
 */
#include "game/start/ResourceScanScreen.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "platform/log/Log.h"

#include <utility>

namespace scan_screen_detail {

ResourceScanScreen::AttemptHook& attemptHook()
{
    static ResourceScanScreen::AttemptHook hook;
    return hook;
}

// A text centred across the screen at `top`; one whose size cannot be read is left out.
void drawCentredText(Engine& engine, const char* text, int size, std::uint32_t colour, int screenWidth, int top)
{
    int width = 0;
    int height = 0;
    if (!engine.getTextSize(text, size, width, height))
        return;
    // A text 200 wide on a 1280 wide screen starts at (1280 - 200) / 2 = 540.
    engine.drawText(text, (screenWidth - width) / 2, top, size, colour);
}

// Takes every queued event; true when one asks to close or quit.
bool takeCloseRequest(Engine& engine)
{
    bool close = false;
    AEvent event;
    // Empties the whole queue instead of stopping at the first close request; other events are
    // dropped.
    while (engine.pollEvent(event) > 0)
        if (event.type == AEventType::CloseRequested || event.type == AEventType::Quit)
            close = true;
    return close;
}

}  // namespace scan_screen_detail

namespace ResourceScanScreen {

void setAttemptHookForTesting(AttemptHook hook)
{
    scan_screen_detail::attemptHook() = std::move(hook);
}

void draw(Engine& engine)
{
    int width = 0;
    int height = 0;
    engine.getLogicalSize(width, height);
    engine.fillRect(0, 0, width, height, kFill[0], kFill[1], kFill[2], 255);
    // On a screen 720 high the title's top is at 360 - 56 = 304 and the message's at 360 + 12 =
    // 372.
    scan_screen_detail::drawCentredText(engine, kTitleText, kTitleSize, kTitleColour, width,
                                        height / 2 + kTitleOffset);
    scan_screen_detail::drawCentredText(engine, kMessageText, kMessageSize, kMessageColour, width,
                                        height / 2 + kMessageOffset);
}

Outcome show(Engine& engine)
{
    for (int attempt = 0;; ++attempt) {
        if (!Engine::isMainThread() || engine.isQuitRequested())
            break;
        if (const AttemptHook& hook = scan_screen_detail::attemptHook())
            hook(attempt);
        const bool prepared = engine.prepareFrame();
        // Events are taken before the frame is judged, so the window can be closed even while it
        // is in the background.
        if (scan_screen_detail::takeCloseRequest(engine)) {
            engine.requestQuit();
            return Outcome::Quit;
        }
        // The short wait keeps the loop from spinning while nothing can be drawn.
        if (!prepared || !engine.isForeground()) {
            Engine::delay(kBackgroundWaitMs);
            continue;
        }
        draw(engine);
        // The frame or the foreground can be lost during drawing; such a frame is not presented
        // and a new attempt begins.
        if (!engine.isFramePrepared() || !engine.isForeground())
            continue;
        engine.presentFrame();
        // A frame presented just as the window left the foreground does not count and is drawn
        // again.
        if (engine.isForeground() && !engine.isQuitRequested()) {
            logMessage("Game: resource scan screen submitted\n");
            break;
        }
    }
    // Also reached without drawing: off the main thread the answer is Shown unless a quit was
    // requested.
    return engine.isQuitRequested() ? Outcome::Quit : Outcome::Shown;
}

}  // namespace ResourceScanScreen
