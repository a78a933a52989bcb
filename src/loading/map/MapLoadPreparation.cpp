/*
 * Finds the tile folder of a map and reads the map with its tiles into a PreparedMap for a later
 * commit. The task asks the token before and after the read, as the list tasks do.
 */
#include "loading/map/MapLoadPreparation.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "world/map/MapPreparation.h"
#include "world/map/PreparedMap.h"

namespace LoadingSteps {

using GameLoading::LoadingTaskResult;

namespace {

std::string mapFileNamePart(std::string_view mapName)
{
    const std::size_t slash = mapName.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? mapName : mapName.substr(slash + 1));
}

}  // namespace

// Looks up the bare file name in the "Init" section of the name table. A table that is missing,
// too large, empty or unparsable, or has no entry, gives the file name itself, extension included.
std::string resolveMapTileFolder(std::string_view mapName)
{
    const std::string fileName = mapFileNamePart(mapName);
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(kMapNameTablePath, buffer, size, kMaxMapNameTableBytes) || size <= 0 || !buffer)
        return fileName;
    const INIReader table = INIReader::fromText(buffer.get());
    if (table.parseError() != 0)
        return fileName;
    return table.getString("Init", fileName, fileName);
}

// `folder` is set before the read, so it is filled even when the read fails or is cancelled.
LoadingTaskResult prepareMapTask(const GameLoading::LoadingCancellationToken& token, const std::string& mapName,
                                 PreparedMap& out, std::string& folder, const MapFileRead& read)
{
    if (token.isCancellationRequested())
        return LoadingTaskResult::cancelled();
    folder = resolveMapTileFolder(mapName);
    // Folder "x" gives "mpc\\map\\x\\"; an empty folder gives an empty root, not the bare parent
    // folder.
    const std::string tileRoot = folder.empty() ? std::string() : "mpc\\map\\" + folder + "\\";
    const std::string path = "map\\" + mapName;
    const bool prepared = read ? read(path, out, tileRoot) : prepareMapFile(path, out, {}, tileRoot);
    // A stop asked for during the read wins: the player left, the map did
    // not fail.
    if (token.isCancellationRequested())
        return LoadingTaskResult::cancelled();
    return prepared ? LoadingTaskResult::success() : LoadingTaskResult::failure(kMapPreparationFailed);
}

}  // namespace LoadingSteps
