#pragma once

// Scope guards of the load and save steps: each puts one value of state
// back when its scope ends, also when the guarded code throws. Main thread
// only.

#include "engine/image/ImageHandle.h"

#include <string>

class Engine;
class LiveWorld;
struct SDL_Texture;

namespace LoadingSteps {

// Around a map load: unless told that the load completed, the world's
// current map name (the world state's Map) is put back as it was when the
// guard was made, so a failed load leaves the scripts on the map they knew.
class MapNameRestoreGuard {
public:
    explicit MapNameRestoreGuard(LiveWorld* world);
    ~MapNameRestoreGuard();
    MapNameRestoreGuard(const MapNameRestoreGuard&) = delete;
    MapNameRestoreGuard& operator=(const MapNameRestoreGuard&) = delete;

    // The load committed its map: the new name stays.
    void markCompleted() { completed_ = true; }

private:
    LiveWorld* world_;
    std::string savedName_;
    bool completed_ = false;
};

// Around a saved-game load, which pauses the world's element clock while it
// replaces the world: the clock runs again when the load is left, however.
class ElementTimeResumeGuard {
public:
    explicit ElementTimeResumeGuard(LiveWorld* world) : world_(world) {}
    ~ElementTimeResumeGuard();
    ElementTimeResumeGuard(const ElementTimeResumeGuard&) = delete;
    ElementTimeResumeGuard& operator=(const ElementTimeResumeGuard&) = delete;

private:
    LiveWorld* world_;
};

// Made once `target` became the render target in place of `previous`:
// restores `previous` on restore() or at the end of the scope, once, and
// remembers whether that worked.
class RenderTargetRestoreGuard {
public:
    RenderTargetRestoreGuard(Engine& engine, SDL_Texture* previous, Image target);
    ~RenderTargetRestoreGuard();
    RenderTargetRestoreGuard(const RenderTargetRestoreGuard&) = delete;
    RenderTargetRestoreGuard& operator=(const RenderTargetRestoreGuard&) = delete;

    // Restores now (nothing when done already); true when the restore worked.
    bool restore();
    bool restored() const { return restored_; }

private:
    Engine& engine_;
    SDL_Texture* previous_;
    Image target_;
    bool done_ = false;
    bool restored_ = false;
};

}  // namespace LoadingSteps
