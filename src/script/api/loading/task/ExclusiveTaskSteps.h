#pragma once

// The small steps of an exclusive loading task that are not a list or map
// load: the two halves of a save with feedback, the hand-over condition of
// the loading loop and the step that ends every task.

#include "platform/tasks/LoadingCancellationToken.h"
#include "platform/tasks/LoadingTaskResult.h"

#include <cstdint>
#include <functional>
#include <string>

class Engine;
class LiveWorld;

namespace GameLoading {
class ExclusiveLoadingRunner;
}

namespace ScriptLoading {

// What a save that failed reports.
inline constexpr const char* kSaveFailed = "存档失败";

// The worker's half of a save: a save prepares nothing off the main
// thread, so it succeeds at once with an empty message.
GameLoading::LoadingTaskResult prepareSaveTask(const GameLoading::LoadingCancellationToken& token);
// The main thread's half: GameManager::saveGame with the slot and the
// check; success, or a failure with the save's own text for the player
// when it gave one, else kSaveFailed. `reason`, when given, receives that
// own text (empty when there was none).
GameLoading::LoadingTaskResult commitSaveStep(LiveWorld& world, std::int32_t slot,
                                              const std::function<bool()>& check, std::string* reason = nullptr);

// Whether the loading loop may take a finished task's result now: with the
// application in the foreground, or once a quit arrived during the load.
bool isLoadingResultReady(const Engine& engine, const GameLoading::ExclusiveLoadingRunner& runner);

// The end of every exclusive loading task, on the main thread: the world's
// exclusive-loading flag goes off (with a full fence after the store), the
// engine leaves its multithread mode and the world's held pointers and
// controller actions are released. A std::exception on the way is logged
// and swallowed: the task is over either way.
void finishExclusiveLoading(LiveWorld* world);

}  // namespace ScriptLoading
