// The picture behind the saving display: the world as it stands, drawn
// afresh into an image of the logical screen rather than read back from
// the screen, so menus that are closing do not end up in it.
#include "script/api/ScriptAPI.h"

#include "engine/Engine.h"
#include "platform/log/Log.h"
#include "script/api/loading/commit/LoadGuards.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"

#include <exception>

Image ScriptAPI::captureSaveBackground()
{
    if (!game_ || !engine_ || !Engine::isMainThread() || game_->exclusiveLoadingActive().load())
        return {};
    try {
        Image image = engine_->createRenderTargetImage(-1, -1);
        if (!image)
            return {};
        SDL_Texture* previous = engine_->getRenderTarget();
        if (!engine_->setRenderTarget(image))
            return {};
        // From here on the previous target comes back however the draw ends.
        ScriptLoading::RenderTargetRestoreGuard restoreTarget(*engine_, previous, image);
        engine_->renderClear(0, 0, 0, 255);
        game_->worldElement().drawFrame();
        if (!restoreTarget.restore() || !engine_->isForeground() || engine_->isQuitRequested())
            return {};
        return image;
    } catch (const std::exception&) {
        logMessage("ScriptAPI: save background capture failed\n");
        return {};
    }
}
