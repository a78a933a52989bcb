#include "game/PendingRoads.h"

#include <cstdio>

namespace pending_roads_detail {

constexpr int32_t kEditorRunUnavailableStatus = 68;

}  // namespace pending_roads_detail

int32_t runEditorRunEntry(const std::filesystem::path& descriptor)
{
    (void)descriptor;
    std::fputs("Editor-run is not available in this build\n", stderr);
    std::fflush(stderr);
    return pending_roads_detail::kEditorRunUnavailableStatus;
}

ScopedGameInputHooks::ScopedGameInputHooks(bool closeConfirmation, bool controllerHints)
{
    (void)closeConfirmation;
    (void)controllerHints;
}

void cleanupProgramUpdateCache() {}

ResourceSelectionResult runResourceSelection(const std::string& preselectedId)
{
    (void)preselectedId;
    std::fputs("No resource pack is chosen: start with --resource-id <id> (the selection scene is not built yet)\n",
               stderr);
    std::fflush(stderr);
    return {};
}
