/*
 * Forbids rendering while the lifecycle state is in the background or changing; destruction runs
 * teardown().
 */
#include "EngineBase.h"

EngineBase::EngineBase() = default;

EngineBase::~EngineBase()
{
    teardown();
}

bool EngineBase::canRender() const
{
    return !lifecycle_.isInBackground() && !lifecycle_.isTransitionPending();
}

bool EngineBase::isTransitionPending() const
{
    return lifecycle_.isTransitionPending();
}
