/*
 * Holds the moving parts of the loading screen that its frame functions share: draining window
 * events, stepping the animated title, drawing, and working out the pause before the next frame.
 * startLoadingDisplay fills the state once; after that a frame function takes the events, steps
 * the title and draws. Drawing neither opens nor presents a frame, so the caller must do both
 * around it.
 */
#include "loading/screen/LoadingDisplay.h"

#include "engine/Engine.h"

#include <cstdint>
#include <string>
#include <utility>

namespace LoadingSteps {

void LoadingDisplay::rememberSizeChange(const AEvent& event)
{
    // One slot only: a later change overwrites an earlier one still waiting.
    pendingSizeChange = event;
    hasPendingSizeChange = true;
}

void LoadingDisplay::takeWindowEvents(Engine& frameEngine, const std::function<void()>& onClose,
                                      const std::function<void()>& onQuit)
{
    AEvent event;
    while (frameEngine.pollEvent(event) != 0) {
        switch (event.type) {
        case AEventType::CloseRequested:
            onClose();
            break;
        case AEventType::Quit:
            onQuit();
            // The engine is told as well as the callback, because the frame functions ask the
            // engine before they draw.
            frameEngine.requestQuit();
            break;
        case AEventType::LogicalSizeChanged:
            rememberSizeChange(event);
            break;
        default:
            break;
        }
    }
}

void LoadingDisplay::stepTitle(std::uint64_t now)
{
    if (titleImages.empty())
        return;
    // Signed, so that a clock behind the last step does not count as a long wait.
    if (static_cast<std::int64_t>(now - lastTitleStep) <= static_cast<std::int64_t>(kTitleStepMs))
        return;
    // Counted from now, so a long stall moves the title one image on instead of catching up.
    lastTitleStep = now;
    titleIndex = (titleIndex + 1) % titleImages.size();
}

void LoadingDisplay::draw(Engine& frameEngine) const
{
    int width = 0;
    int height = 0;
    frameEngine.getLogicalSize(width, height);
    if (background) {
        const Rect screen{0, 0, width, height};
        frameEngine.renderCopyRect(background, nullptr, &screen);
    }
    if (!titleImages.empty()) {
        // An image that is empty is skipped for its turn.
        if (const Image& title = titleImages[titleIndex % titleImages.size()])
            frameEngine.renderCopy(title, width - kTitleFromRight, height - kTitleFromBottom);
    }
}

std::vector<Image> makeLoadingTitleImages(Engine& engine, std::string_view title)
{
    std::vector<Image> images;
    if (title.empty())
        return images;
    std::string text(title);
    // Each image adds a dot: "Load", "Load.", "Load..", "Load...", then stepTitle wraps from index
    // 3 to 0.
    for (int dots = 0; dots < 4; ++dots) {
        images.push_back(engine.createTextImage(text, kTitleFontSize, kTitleColour));
        text += '.';
    }
    return images;
}

LoadingDisplay startLoadingDisplay(Engine& engine, std::string_view title, Image background,
                                   std::function<void()> progress)
{
    LoadingDisplay display;
    display.engine = &engine;
    display.progress = std::move(progress);
    display.titleImages = makeLoadingTitleImages(engine, title);
    display.background = std::move(background);
    const std::uint64_t now = engine.getTicks();
    display.lastTitleStep = now;
    display.lastPresent = now;
    return display;
}

std::uint32_t loadingFramePause(std::uint64_t lastPresent, std::uint64_t now)
{
    // Signed as in stepTitle: last 105 and now 100 give -5, hence a whole interval rather than
    // none.
    const auto elapsed = static_cast<std::int64_t>(now - lastPresent);
    if (elapsed <= 0)
        return static_cast<std::uint32_t>(kLoadingFrameMs);
    if (elapsed < static_cast<std::int64_t>(kLoadingFrameMs))
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(kLoadingFrameMs) - elapsed);
    return 0;
}

}  // namespace LoadingSteps
