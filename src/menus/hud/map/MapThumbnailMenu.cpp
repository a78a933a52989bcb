#include "menus/hud/map/MapThumbnailMenu.h"

std::shared_ptr<MapThumbnailMenu> MapThumbnailMenu::createDefault()
{
    return nullptr;
}

MapThumbnailMenu::MapThumbnailMenu()
{
    name = "MapThumbnailMenu";
}

MapThumbnailMenu::~MapThumbnailMenu() = default;

void MapThumbnailMenu::setShown(bool shown)
{
    visible = shown ? 1 : 0;
}

bool MapThumbnailMenu::enterControllerFocus(std::int32_t)
{
    return false;
}

bool MapThumbnailMenu::hasControllerFocus()
{
    return false;
}

void MapThumbnailMenu::leaveControllerFocus() {}

std::shared_ptr<Element> MapThumbnailMenu::focusedElement()
{
    return nullptr;
}

std::vector<std::shared_ptr<Element>> MapThumbnailMenu::focusableElements()
{
    return {};
}

bool MapThumbnailMenu::focusElement(const std::shared_ptr<Element>&)
{
    return false;
}
