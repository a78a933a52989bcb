/*
 * Keeps the world pointer, null included, and the shared engine's address.
 */
#include "loading/WorldLoading.h"

#include "engine/Engine.h"

WorldLoading::WorldLoading(LiveWorld* game) : game_(game), engine_(&Engine::getInstance()) {}
