#pragma once

// The file side of a map load: which folder holds a map's tile sets, and
// the worker's half of an asynchronous map change. Both touch only the file
// layer and the records they are handed, so they may run on the exclusive
// loading worker.

#include "platform/tasks/LoadingCancellationToken.h"
#include "platform/tasks/LoadingTaskResult.h"

#include <functional>
#include <string>
#include <string_view>

struct PreparedMap;

namespace ScriptLoading {

// What a failed preparation reports.
inline constexpr const char* kMapPreparationFailed = "Map preparation failed.";
// The pack's map-name table and the most of it that is read.
inline constexpr const char* kMapNameTablePath = "ini\\map\\mapname.ini";
inline constexpr std::int32_t kMaxMapNameTableBytes = 1024 * 1024;

// The folder under "mpc\map\" with the map's tile sets: the table's value
// for the map's file name (section Init, keys in any case), else the file
// name itself. A missing, empty or broken table is no error.
std::string resolveMapTileFolder(std::string_view mapName);

// The read of the MAP file into the record with the tile root to load the
// tile sets from. Empty: prepareMapFile without a should-continue check. A
// test may hand in its own to act in the middle of a read.
using MapFileRead = std::function<bool(const std::string& path, PreparedMap& out, const std::string& tileRoot)>;

// An asynchronous map change's preparation: the folder is resolved into
// `folder` (the commit loads with it) and "map\" + name is prepared into
// `out` without touching the live map. Cancelled (empty message) when
// stopping was asked for before or during the read, whatever it gave; a
// failed read is kMapPreparationFailed.
GameLoading::LoadingTaskResult prepareMapTask(const GameLoading::LoadingCancellationToken& token,
                                              const std::string& mapName, PreparedMap& out, std::string& folder,
                                              const MapFileRead& read = {});

}  // namespace ScriptLoading
