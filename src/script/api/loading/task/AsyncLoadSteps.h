#pragma once

// The main thread's half of the asynchronous map, character and object
// loads: after the worker prepared the file, the finalizer commits it with
// the loading screen's keep-alive step as the commit's should-continue
// check, so the screen keeps drawing while the world is built.

#include "platform/tasks/LoadingTaskResult.h"

#include <functional>

namespace ScriptLoading {

// The loading titles.
inline constexpr const char* kMapLoadingTitle = "读取地图中";
inline constexpr const char* kListLoadingTitle = "读取资源中";
// What a commit that failed while the application goes on reports.
inline constexpr const char* kMapCommitFailed = "Map commit failed.";
inline constexpr const char* kNpcCommitFailed = "NPC commit failed.";
inline constexpr const char* kObjectCommitFailed = "Object commit failed.";

// The finalizer of an asynchronous load: cancelled (empty message) when the
// application is quitting before or after the commit; otherwise success
// when `commit` put the prepared record in place, else `commitFailed`.
GameLoading::LoadingTaskResult finishAsyncLoad(const std::function<bool()>& keepAlive,
                                               const std::function<bool()>& commit, const char* commitFailed);

}  // namespace ScriptLoading
