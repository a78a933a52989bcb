#include "world/LiveWorld.h"

namespace {
// The live world; a plain pointer read on the main thread only.
LiveWorld* currentWorld = nullptr;
}  // namespace

LiveWorld* LiveWorld::current()
{
    return currentWorld;
}

void LiveWorld::setCurrent(LiveWorld* world)
{
    currentWorld = world;
}

void LiveWorld::announce(WorldChange change)
{
    if (currentWorld)
        currentWorld->announceChange(change);
}
