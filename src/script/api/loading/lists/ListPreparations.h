#pragma once

// The worker's half of the asynchronous list loads: a character or object
// list file read and parsed into a record the main thread commits later.
// They touch only the file layer and the record they are handed, so they
// may run on the exclusive loading worker; a failure or a cancellation
// comes back as the task's result.

#include "platform/tasks/LoadingCancellationToken.h"
#include "platform/tasks/LoadingTaskResult.h"

#include <functional>
#include <string>

struct PreparedNpcList;
class PreparedObjectList;

namespace ScriptLoading {

// What a failed preparation reports.
inline constexpr const char* kNpcPreflightFailed = "NPC preflight failed.";
inline constexpr const char* kObjectPreflightFailed = "Object preflight failed.";

// The read of one list file by name into the record. Empty: the list
// managers' compatible read (NPCManager::prepareNpcListFromFile,
// ObjectManager::parseCompatibleObjectList), which takes what it can of a
// damaged file. A test may hand in its own to act in the middle of a read.
using NpcListRead = std::function<bool(const std::string& name, PreparedNpcList& out)>;
using ObjectListRead = std::function<bool(const std::string& name, PreparedObjectList& out)>;

// A character list: cancelled (empty message) when stopping was asked for
// before or during the read; an empty name reads nothing and succeeds (the
// commit then empties the list); a read that fails is "NPC preflight
// failed.".
GameLoading::LoadingTaskResult prepareNpcListTask(const std::string& name, PreparedNpcList& out,
                                                  const GameLoading::LoadingCancellationToken& token,
                                                  const NpcListRead& read = {});
// An object list: the same, but every name is read (an empty one too) and a
// failure is "Object preflight failed.".
GameLoading::LoadingTaskResult prepareObjectListTask(const std::string& name, PreparedObjectList& out,
                                                     const GameLoading::LoadingCancellationToken& token,
                                                     const ObjectListRead& read = {});

// The two checks a save load hands to its steps, over the task's token
// (a copy shares its flags): stopping was asked for, and its negation.
std::function<bool()> cancellationRequestedCheck(const GameLoading::LoadingCancellationToken& token);
std::function<bool()> notCancelledCheck(const GameLoading::LoadingCancellationToken& token);

}  // namespace ScriptLoading
