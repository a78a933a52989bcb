// The automatic save: once five minutes of play have passed (or a map load
// asked for it), the world is saved into the autosave slot at the first
// moment it has been fit to save for more than a second of frame time.
#include "game/GameManager.h"

#include "engine/Engine.h"
#include "platform/config/Config.h"
#include "world/global/Global.h"

#include <string>
#include <string_view>

namespace {

constexpr std::uint64_t kAutosaveIntervalMs = 300000;
// The readiness must hold for more than this much frame time.
constexpr std::uint64_t kAutosaveSettleMs = 999;
constexpr std::int32_t kAutosaveSlot = -1;
constexpr std::int32_t kAutosaveThumbnailSlot = 10;

constexpr const char* kAutosaveDone = "自动存档完成";
constexpr const char* kAutosaveFailed = "自动存档失败，请检查可用空间并手动存档";
constexpr std::string_view kAutosaveFailedPrefix = "自动存档失败：";
// The save's own texts start with this; the autosave notice says it already.
constexpr std::string_view kSaveFailedPrefix = "存档失败：";

std::string autosaveFailureNotice(const std::string& reason)
{
    if (reason.empty())
        return kAutosaveFailed;
    std::string_view cause = reason;
    if (cause.substr(0, kSaveFailedPrefix.size()) == kSaveFailedPrefix && cause.size() > kSaveFailedPrefix.size())
        cause.remove_prefix(kSaveFailedPrefix.size());
    return std::string(kAutosaveFailedPrefix) + std::string(cause);
}

}  // namespace

void GameManager::autosave(std::uint64_t sinceLastTickMs, std::uint64_t frameMs)
{
    if (!Config::settings().automaticSave || !global_ || !global_->automaticSave) {
        resetAutosaveClock();
        return;
    }
    // The elapsed time never passes the interval, so the sum cannot wrap.
    if (sinceLastTickMs < kAutosaveIntervalMs - autosave_.elapsedMs) {
        autosave_.elapsedMs += sinceLastTickMs;
        if (!autosave_.pending)
            return;
    } else {
        autosave_.elapsedMs = kAutosaveIntervalMs;
        autosave_.pending = true;
    }
    if (!canAutosaveNow()) {
        autosave_.readyMs = 0;
        return;
    }
    autosave_.readyMs += frameMs;
    if (autosave_.readyMs <= kAutosaveSettleMs)
        return;

    // The clock runs again while the save is shown; a failure waits for the
    // next interval.
    resetAutosaveClock();
    std::string reason;
    if (saveGameWithFeedback(kAutosaveSlot, &reason)) {
        saveThumbnail(kAutosaveThumbnailSlot);
        showMessage(kAutosaveDone);
        return;
    }
    if (engine && engine->isQuitRequested())
        return;
    showMessage(autosaveFailureNotice(reason));
}
