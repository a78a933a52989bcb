#include "effects/EffectManager.h"

#include "effects/Effect.h"

EffectManager::EffectManager()
{
    name = "EffectManager";
    setPriority(kPriority);
}

bool EffectManager::isSuperModeActive()
{
    return false;
}

std::shared_ptr<Effect> EffectManager::blockingEffectAt(TileCoord)
{
    return nullptr;
}
