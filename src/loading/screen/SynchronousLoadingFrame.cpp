// The single frame a blocking load shows before it holds the loop: the
// title where the loading screen puts it, on an otherwise empty screen.
#include "loading/WorldLoading.h"

#include "engine/Engine.h"
#include "loading/screen/LoadingDisplay.h"
#include "platform/log/Log.h"

#include <exception>
#include <utility>

namespace {

std::function<void()>& synchronousLoadingDrawHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void WorldLoading::setSynchronousLoadingDrawHookForTesting(std::function<void()> hook)
{
    synchronousLoadingDrawHook() = std::move(hook);
}

void WorldLoading::drawSynchronousLoadingFrame(const std::string& title)
{
    if (!engine_ || !Engine::isMainThread() || engine_->isQuitRequested())
        return;
    bool prepared = false;
    try {
        Image text;
        if (!title.empty())
            text = engine_->createTextImage(title, LoadingSteps::kTitleFontSize, LoadingSteps::kTitleColour);
        prepared = engine_->prepareFrame();
        if (const auto& hook = synchronousLoadingDrawHook())
            hook();
        if (prepared && engine_->isForeground() && text) {
            int width = 0;
            int height = 0;
            engine_->getLogicalSize(width, height);
            engine_->renderCopy(text, width - LoadingSteps::kTitleFromRight, height - LoadingSteps::kTitleFromBottom);
        }
        engine_->presentFrame();
    } catch (const std::exception&) {
        // The frame goes out even so: the screen must not stay on the
        // half-drawn one while the load blocks.
        if (prepared)
            engine_->presentFrame();
        logMessage("ScriptAPI: synchronous loading display failed\n");
    }
}
