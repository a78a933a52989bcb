#pragma once

// The step of a map or save load that swaps a prepared map into the live
// map on the main thread. The preparation fills a holder (on the loading
// worker when the load is asynchronous); this step empties it, so one
// prepared map is committed at most once, and whatever the commit leaves
// is released when the step returns, whether it succeeded or not.

#include "world/map/Map.h"
#include "world/map/PreparedMap.h"

class LiveWorld;

namespace LoadingSteps {

// Commits the holder's map into `world`'s map through Map::commitPreparedMap
// with `beforeSwap` and `keepGoing`, and returns its answer. The holder is
// empty afterwards. Without a world or a map nothing is committed (false,
// one log line).
bool commitPreparedMapStep(LiveWorld* world, PreparedMap& holder, const Map::BeforeSwap& beforeSwap,
                           const MapKeepGoing& keepGoing);

}  // namespace LoadingSteps
