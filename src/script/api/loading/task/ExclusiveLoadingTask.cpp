// The one road by which the game does slow loading or saving work without
// freezing the window: the task prepares on the loading worker while the
// loading screen runs here, then the finalizer commits on this thread, and
// only then does the world hear of the quit, resize or close that arrived
// meanwhile.
#include "script/api/ScriptAPI.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "platform/log/Log.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "script/ScopeGuard.h"
#include "script/api/loading/screen/LoadingDisplay.h"
#include "script/api/loading/screen/LoadingDisplayFrame.h"
#include "script/api/loading/screen/LoadingFrame.h"
#include "script/api/loading/task/ExclusiveTaskSteps.h"
#include "world/LiveWorld.h"

#include <atomic>
#include <exception>
#include <memory>
#include <utility>

namespace {

using GameLoading::ExclusiveLoadingCompletion;
using GameLoading::ExclusiveLoadingRunner;
using GameLoading::LoadingTaskResult;

std::function<void()>& loadingTitleHook()
{
    static std::function<void()> hook;
    return hook;
}

LoadingTaskResult terminationRequestedResult()
{
    return LoadingTaskResult::cancelled("Application termination was requested.");
}

// Hands one held-back event to the world; a failure is logged and the
// others still go out.
void deliverHeldBackEvent(LiveWorld& world, std::uint32_t type, const AEvent* held, const char* failure)
{
    try {
        AEvent event;
        if (held)
            event = *held;
        else
            event.type = type;
        world.worldElement().dispatchApplicationEvent(event);
    } catch (const std::exception&) {
        logMessage("ScriptAPI: %s\n", failure);
    }
}

}  // namespace

void ScriptAPI::setLoadingTitleHookForTesting(std::function<void()> hook)
{
    loadingTitleHook() = std::move(hook);
}

LoadingTaskResult ScriptAPI::runExclusiveLoadingTask(const std::string& title, LoadingTask task,
                                                     LoadingFinalizer finalizer,
                                                     const std::function<void()>& frameHook,
                                                     const Image& background)
{
    if (!game_ || !engine_)
        return LoadingTaskResult::failure("Exclusive loading is not initialized.");
    if (!Engine::isMainThread())
        return LoadingTaskResult::failure("Exclusive loading must be started on the SDL main thread.");
    std::atomic<bool>& active = game_->exclusiveLoadingActive();
    if (active.load())
        return LoadingTaskResult::failure("Another exclusive loading operation is already active.");

    // The title is rendered once here; the frames only copy it.
    ScriptLoading::LoadingDisplay display;
    try {
        if (const auto& hook = loadingTitleHook())
            hook();
        display = ScriptLoading::startLoadingDisplay(*engine_, title, background, frameHook);
    } catch (const std::exception&) {
        return LoadingTaskResult::failure("Exclusive loading display creation failed.", std::current_exception());
    }

    LiveWorld& world = *game_;
    ExclusiveLoadingCompletion& completion = display.completion;
    const KeepAlive keepAlive = [&display] { return ScriptLoading::loadingDisplayFrame(display); };
    {
        // However this block is left, the world is released from the task.
        LiveWorld* owner = game_;
        const ScopeGuard restore([owner] { ScriptLoading::finishExclusiveLoading(owner); });

        bool handedOver = false;
        std::unique_ptr<ExclusiveLoadingRunner> runner;
        try {
            active.store(true, std::memory_order_seq_cst);
            world.releaseModalInput();
            Engine::setMultiThreadMode(true);
            runner = std::make_unique<ExclusiveLoadingRunner>(std::move(task));
            const auto frame = [&display](ExclusiveLoadingRunner& running) {
                ScriptLoading::runLoadingFrame(display, running);
            };
            const auto onCompleted = [&completion, &handedOver](const ExclusiveLoadingCompletion& arrived) {
                completion = arrived;
                handedOver = true;
            };
            Engine& engine = *engine_;
            const auto ready = [&engine, &runner] { return ScriptLoading::isLoadingResultReady(engine, *runner); };
            while (!runner->poll(frame, onCompleted, ready)) {
            }
            runner.reset();
        } catch (const std::exception&) {
            if (runner) {
                completion.closeRequested = runner->isCloseRequested();
                completion.terminationRequested = runner->isTerminationRequested();
                runner->requestCancellation();
                // Waits for the task: nothing outlives this call.
                runner.reset();
            }
            completion.result = LoadingTaskResult::failure("Exclusive loading owner failed.", std::current_exception());
            handedOver = true;
        }
        if (!handedOver)
            completion.result = LoadingTaskResult::failure("Exclusive loading completed without a result.");
        if (completion.terminationRequested && completion.result.succeeded())
            completion.result = terminationRequestedResult();

        if (completion.result.succeeded() && finalizer) {
            try {
                completion.result = keepAlive() ? finalizer(keepAlive) : terminationRequestedResult();
            } catch (const std::exception&) {
                completion.result =
                    LoadingTaskResult::failure("Exclusive loading finalization failed.", std::current_exception());
            }
            // A quit during the commit keeps what was committed.
            if (completion.terminationRequested && completion.result.succeeded())
                completion.result = terminationRequestedResult();
        }

        // Takes the events that came during the commit; its answer changes nothing.
        try {
            keepAlive();
        } catch (const std::exception&) {
            logMessage("ScriptAPI: post-finalizer application event pump failed after the primary loading commit\n");
        }
    }

    // The world is whole again: it may hear what was held back.
    if (completion.terminationRequested) {
        deliverHeldBackEvent(world, AEventType::Quit, nullptr, "Deferred loading quit dispatch failed.");
    } else {
        if (display.hasPendingSizeChange)
            deliverHeldBackEvent(world, AEventType::LogicalSizeChanged, &display.pendingSizeChange,
                                 "Deferred loading resize dispatch failed.");
        if (completion.closeRequested)
            deliverHeldBackEvent(world, AEventType::CloseRequested, nullptr, "Deferred loading close dispatch failed.");
    }
    return completion.result;
}
