/*
 * Ties cleanup to destruction and gates drawing on lifecycle atomics.
 */
#include "engine/EngineBase.h"

EngineBase::EngineBase() = default;

EngineBase::~EngineBase()
{
    teardown();
}

bool EngineBase::canRender() const
{
    return !inBackground_.load() && !isTransitionPending();
}

bool EngineBase::isTransitionPending() const
{
    // A word of 6 is pending, 5 is not.
    return (lifecycleWord_.load() & 2u) != 0;
}
