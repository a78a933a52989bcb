/*
 * Scope guards that put back the map name, the element time and the render target when a load step
 * ends, also on an early return or an exception. The map name alone stays changed once its guard
 * is marked completed.
 */
#include "script/api/loading/commit/LoadGuards.h"

#include "engine/Engine.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <utility>

namespace ScriptLoading {

MapNameRestoreGuard::MapNameRestoreGuard(LiveWorld* world) : world_(world)
{
    if (world_ && world_->global())
        savedName_ = world_->global()->mapName;
}

MapNameRestoreGuard::~MapNameRestoreGuard()
{
    if (!completed_ && world_ && world_->global())
        world_->global()->mapName = savedName_;
}

ElementTimeResumeGuard::~ElementTimeResumeGuard()
{
    if (world_)
        world_->worldElement().pauseTime(false);
}

RenderTargetRestoreGuard::RenderTargetRestoreGuard(Engine& engine, SDL_Texture* previous, Image target)
    : engine_(engine), previous_(previous), target_(std::move(target))
{
}

RenderTargetRestoreGuard::~RenderTargetRestoreGuard()
{
    restore();
}

bool RenderTargetRestoreGuard::restore()
{
    if (!done_) {
        // Set before the engine call, so the destructor after an explicit restore does not restore
        // twice; later calls return the first result.
        done_ = true;
        restored_ = engine_.restoreRenderTarget(previous_, target_);
    }
    return restored_;
}

}  // namespace ScriptLoading
