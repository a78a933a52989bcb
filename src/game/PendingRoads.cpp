#include "game/PendingRoads.h"

#include "game/LaunchOptions.h"
#include "platform/log/Log.h"

#include <cstdio>

namespace {

constexpr int32_t kEditorRunUnavailableStatus = 68;

}  // namespace

int32_t runGame(const LaunchOptions& options)
{
    (void)options;
    logMessage("Game: the game start-up is not built yet\n");
    return 0;
}

int32_t runEditorRunEntry(const std::filesystem::path& descriptor)
{
    (void)descriptor;
    std::fputs("Editor-run is not available in this build\n", stderr);
    std::fflush(stderr);
    return kEditorRunUnavailableStatus;
}
