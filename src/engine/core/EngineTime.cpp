/*
 * Reads and restarts engine time, which is the root timer's.
 */
#include "EngineBase.h"

#include "Timer.h"

std::uint64_t EngineBase::getTicks() const
{
    return rootTimer().getTime();
}

void EngineBase::resetTicks()
{
    rootTimer().setParent(nullptr);
    rootTimer().reset();
}
