#include "effects/EffectManager.h"

EffectManager::EffectManager()
{
    name = "EffectManager";
    setPriority(kPriority);
}

bool EffectManager::isSuperModeActive()
{
    return false;
}
