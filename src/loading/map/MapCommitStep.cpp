#include "loading/map/MapCommitStep.h"

#include "platform/log/Log.h"
#include "world/LiveWorld.h"

#include <utility>

namespace LoadingSteps {

bool commitPreparedMapStep(LiveWorld* world, PreparedMap& holder, const Map::BeforeSwap& beforeSwap,
                           const MapKeepGoing& keepGoing)
{
    // Taken out first: the holder is spent even when the commit refuses.
    PreparedMap prepared = std::move(holder);
    holder.clear();
    const std::shared_ptr<Map> map = world ? world->map() : nullptr;
    if (!map) {
        logMessage("ScriptAPI: prepared map commit has no map to commit into\n");
        return false;
    }
    return map->commitPreparedMap(std::move(prepared), beforeSwap, keepGoing);
}

}  // namespace LoadingSteps
