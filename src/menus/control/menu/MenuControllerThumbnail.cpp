// The map window over the other windows: it borrows the controller focus
// while shown and gives it back to the window that had it.
#include "menus/control/MenuController.h"

#include "menus/hud/map/MapThumbnailMenu.h"

void MenuController::showMapThumbnail(bool show)
{
    if (!mapThumbnailMenu || (mapThumbnailMenu->visible != 0) == show)
        return;
    // Held: the focus changes below run the windows' code.
    const std::shared_ptr<MapThumbnailMenu> map = mapThumbnailMenu;
    const std::shared_ptr<Element> mapElement = map;

    if (show) {
        cancelTransferAndHideToolTip();
        const std::shared_ptr<Element> current = resolveControllerFocus();
        if (current != mapElement) {
            thumbnailReturnElement_ = current;
            thumbnailReturnId_ = focusDescriptorId_;
        }
        map->setShown(true);
        if (map->hasControllerFocus())
            setControllerFocusOwner(menuOwnerOf(mapElement), 0);
        else
            resolveControllerFocus();
        releaseWorldInput();
        return;
    }

    const std::shared_ptr<Element> noted = focusElement_.lock();
    const std::int32_t notedId = focusDescriptorId_;
    map->setShown(false);
    const std::shared_ptr<Element> saved = thumbnailReturnElement_.lock();
    const std::int32_t savedId = thumbnailReturnId_;
    thumbnailReturnElement_.reset();
    thumbnailReturnId_ = 0;

    if (noted && noted == mapElement) {
        clearControllerFocus();
        if (saved && isShownAndInteractive(saved.get()) && enterElementOwnerFocus(saved, savedId))
            return;
        resolveControllerFocus();
        return;
    }
    // Another window took the focus while the map showed: it keeps it.
    if (noted && isShownAndInteractive(noted.get()) && ownerHasControllerFocus(noted)) {
        focusElement_ = noted;
        focusDescriptorId_ = notedId;
        return;
    }
    clearControllerFocus();
    resolveControllerFocus();
}

void MenuController::toggleMapThumbnail()
{
    showMapThumbnail(!mapThumbnailMenu || !mapThumbnailMenu->visible);
}
