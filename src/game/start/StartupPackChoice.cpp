#include "game/start/StartupPackChoice.h"

#include "resources/ResourceManager.h"

void activateOnlyOrRememberedPack(ResourceManager& manager)
{
    if (manager.hasActivePack())
        return;
    const auto& entries = manager.entries();
    // The manager lists the remembered pack first and marks it.
    if (entries.size() == 1 || (!entries.empty() && entries.front().recent))
        manager.activateEntry(0);
}
