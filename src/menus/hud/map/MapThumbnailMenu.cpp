/*
 * Runs the life of the map window: loading its panel, sizing the picture's container, showing,
 * resizing and closing it. init drops what was held, picks a menu file, looks up the components
 * and then lays them out, since the container's final size builds on that layout. Showing fetches
 * the map's picture and gives the cursor a place, while hiding drops both cursor and focus. The
 * cursor and the focus flag are shared with the pad handling and the drawing. A left press or a
 * touch becomes a run order in onEvent, and the close button is polled in onEventsDone.
 */
#include "menus/hud/map/MapThumbnailMenu.h"

#include "engine/input/AEvent.h"
#include "menus/control/MenuController.h"
#include "platform/routing/ResourceExistence.h"
#include "player/core/Player.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::uint64_t kLeftButton = 1;

int roundScaled(double value)
{
    return static_cast<int>(std::lround(value));
}

// The rectangle grown by the margins and clipped to the bound; a bound
// without size keeps the grown rectangle.
Rect expandAndClipRect(const Rect& rect, int marginX, int marginY, const Rect& bound)
{
    // Summed in 64 bits, so coordinates near the int limits cannot overflow before the clamp.
    const std::int64_t left = std::int64_t{rect.x} - marginX;
    const std::int64_t top = std::int64_t{rect.y} - marginY;
    const std::int64_t right = std::int64_t{rect.x} + rect.w + marginX;
    const std::int64_t bottom = std::int64_t{rect.y} + rect.h + marginY;
    const auto clampInt = [](std::int64_t value) {
        return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    };
    if (bound.w <= 0 || bound.h <= 0)
        return {clampInt(left), clampInt(top), clampInt(right - left), clampInt(bottom - top)};
    const std::int64_t clippedLeft = std::max<std::int64_t>(left, bound.x);
    const std::int64_t clippedTop = std::max<std::int64_t>(top, bound.y);
    const std::int64_t clippedRight = std::min<std::int64_t>(right, std::int64_t{bound.x} + bound.w);
    const std::int64_t clippedBottom = std::min<std::int64_t>(bottom, std::int64_t{bound.y} + bound.h);
    // With margins of 8, {100, 100, 50, 50} in a bound of {0, 0, 120, 480} spans x 92 to 158, is
    // cut at 120 and ends 28 wide. A rectangle that misses the bound still gets a size of 1, never
    // zero or less.
    return {clampInt(clippedLeft), clampInt(clippedTop), clampInt(std::max<std::int64_t>(1, clippedRight - clippedLeft)),
            clampInt(std::max<std::int64_t>(1, clippedBottom - clippedTop))};
}

}  // namespace

// The window has to be owned by a shared_ptr, because onEvent hands sharedFromThis to the menu
// controller.
std::shared_ptr<MapThumbnailMenu> MapThumbnailMenu::createDefault()
{
    return std::make_shared<MapThumbnailMenu>();
}

MapThumbnailMenu::MapThumbnailMenu()
{
    name = kElementName;
    resetCursor();
    MapThumbnailMenu::init();
    // Comes after init, so the window starts hidden whatever loading left in the flag.
    visible = 0;
}

MapThumbnailMenu::~MapThumbnailMenu()
{
    removeAllChildren();
    MapThumbnailMenu::freeResource();
}

void MapThumbnailMenu::init()
{
    // Makes init repeatable: components, marker sprites and cursor of an earlier load are gone
    // before the new file is read.
    MapThumbnailMenu::freeResource();
    const LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    // The little map's file needs style 1 or 2 and must exist. In every other case, also without a
    // world, the plain thumbnail file is loaded.
    const bool littleMap = global && (global->menuStyle == 1 || global->menuStyle == 2) && File::exists(kLittleMapMenu);
    loadMenu(littleMap ? kLittleMapMenu : kThumbnailMenu);
    // A component that is absent or of another type leaves a null pointer, which the window's
    // methods test for before use.
    thumbnailContainer = std::dynamic_pointer_cast<ImageContainer>(getComponent("thumbnailContainer"));
    mapNameLabel = std::dynamic_pointer_cast<Label>(getComponent("mapNameLabel"));
    closeButton = std::dynamic_pointer_cast<Button>(getComponent("closeButton"));
    if (mapNameLabel) {
        mapNameLabel->setText("");
        mapNameLabel->visible = 0;
    }
    if (thumbnailContainer) {
        // The picture has to fill the container on both axes, because the mappings to and from
        // world positions scale each axis separately. Keeping the aspect would shift markers and
        // clicks against the picture.
        thumbnailContainer->stretch = true;
        thumbnailContainer->keepAspect = false;
        thumbnailContainer->hitTestable = 1;
    }
    // The order matters: under style 2 layoutThumbnailContainer starts from the rectangle the
    // child layout has just set.
    applyChildLayout(-1);
    layoutThumbnailContainer();
}

// Style 1 computes the frame afresh, but style 2 grows the current one, so a second call without a
// new child layout in between would add the margins again. Other styles and the active varneo
// theme keep the file's layout.
void MapThumbnailMenu::layoutThumbnailContainer()
{
    const LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    if (!thumbnailContainer || !global || global->varneoThemeActive)
        return;
    float sx = 1.0f;
    float sy = 1.0f;
    childScale(sx, sy);
    const Rect bound{x, y, w, h};
    ImageContainer& container = *thumbnailContainer;
    Rect frame{container.x, container.y, container.w, container.h};
    if (global->menuStyle == 1) {
        // The little map's design rectangle on a 640 x 480 screen.
        const Rect design{roundScaled(160.0 * sx) + x, roundScaled(120.0 * sy) + y,
                          std::max(1, roundScaled(320.0 * sx)), std::max(1, roundScaled(240.0 * sy))};
        // At scale 1 and the panel at 0, 0, the design rectangle {160, 120, 320, 240} grows to
        // {152, 112, 336, 256}, then is clipped to the panel.
        frame = expandAndClipRect(design, std::max(1, roundScaled(8.0 * sx)), std::max(1, roundScaled(8.0 * sy)),
                                  bound);
    } else if (global->menuStyle == 2) {
        frame = expandAndClipRect(frame, std::max(1, roundScaled(12.0 * sx)), std::max(1, roundScaled(12.0 * sy)),
                                  bound);
    } else {
        return;
    }
    container.x = frame.x;
    container.y = frame.y;
    container.w = frame.w;
    container.h = frame.h;
    // The fields were written directly, so the container is told of the change once all four are
    // set.
    container.positionChanged();
}

// Follows the map: another picture replaces the old one, and without a map the container's picture
// is cleared.
void MapThumbnailMenu::refreshThumbnailImage()
{
    if (!thumbnailContainer)
        return;
    const LiveWorld* game = LiveWorld::current();
    const std::shared_ptr<Map> map = game ? game->map() : nullptr;
    const IMPImagePtr picture = map ? map->thumbnailImage() : nullptr;
    if (thumbnailContainer->image != picture)
        thumbnailContainer->image = picture;
}

void MapThumbnailMenu::rebuildThumbnail()
{
    const LiveWorld* game = LiveWorld::current();
    // The map refreshes first, so the container then takes the picture that is current afterwards.
    if (const std::shared_ptr<Map> map = game ? game->map() : nullptr)
        map->refreshThumbnail();
    refreshThumbnailImage();
}

void MapThumbnailMenu::setShown(bool shown)
{
    if (!shown) {
        visible = 0;
        leaveControllerFocus();
        resetCursor();
        return;
    }
    const bool wasShown = visible != 0;
    visible = 1;
    refreshThumbnailImage();
    // Showing a window that is already open keeps the cursor where the user left it and only takes
    // the focus again.
    if (wasShown && cursorPlaced) {
        controllerFocused = true;
        return;
    }
    placeCursorAtPlayer();
    // Focus depends on a placed cursor, so a window without a usable container opens without it.
    controllerFocused = cursorPlaced;
}

void MapThumbnailMenu::toggleShown()
{
    setShown(!visible);
}

void MapThumbnailMenu::update()
{
    // The cursor is reset here too, which covers a window whose visible flag was cleared without
    // setShown. While shown, the picture is checked on each update, so a change of map is picked
    // up.
    if (!visible)
        resetCursor();
    else
        refreshThumbnailImage();
    ConfigDrivenPanel::update();
}

void MapThumbnailMenu::relayout(int width, int height)
{
    // Saved before the base class takes over, because init and freeResource both reset the cursor.
    const float savedX = cursorX;
    const float savedY = cursorY;
    const bool hadPlace = cursorPlaced;
    const bool focused = controllerFocused;
    ConfigDrivenPanel::relayout(width, height);
    controllerFocused = focused;
    if (!visible)
        return;
    refreshThumbnailImage();
    Rect container;
    // The fractions carry over to the new size unchanged: 0.25 is pixel 80 of a container 321 wide
    // and pixel 160 of one 641 wide.
    if (hadPlace && containerRect(container)) {
        cursorX = std::clamp(savedX, 0.0f, 1.0f);
        cursorY = std::clamp(savedY, 0.0f, 1.0f);
        cursorPlaced = true;
        return;
    }
    placeCursorAtPlayer();
}

// Goes through the menu controller when there is one, and hides the window directly otherwise.
void MapThumbnailMenu::closeWindow()
{
    const LiveWorld* game = LiveWorld::current();
    const std::shared_ptr<MenuController> menus = game ? game->menuController() : nullptr;
    if (menus)
        menus->showMapThumbnail(false);
    else
        setShown(false);
}

void MapThumbnailMenu::onEventsDone()
{
    // Testing also clears the flag, so one click closes the window once.
    if (closeButton && closeButton->testAndClearFlags(ElementFlags::kClicked))
        closeWindow();
}

bool MapThumbnailMenu::onEvent(AEvent& event)
{
    const LiveWorld* game = LiveWorld::current();
    if (!visible || !game || !game->player() || !game->global() || !game->global()->canInput)
        return false;
    const bool leftPress = event.type == AEventType::MouseButtonDown && event.id == kLeftButton;
    if (!leftPress && event.type != AEventType::FingerDown)
        return false;
    // Pointer orders always run.
    if (!orderMoveAtScreenPoint(event.x, event.y, true))
        return false;
    // A successful pointer order also moves the controller focus to the picture.
    if (const std::shared_ptr<MenuController> menus = game->menuController())
        menus->focusMenuElement(sharedFromThis(), thumbnailContainer);
    return true;
}

// Called by init and the destructor. Clearing markersLoaded together with the sprites lets the
// next drawMarkers read them again; the base class releases its part last.
void MapThumbnailMenu::freeResource()
{
    hintLabelCache.clear();
    resetCursor();
    thumbnailContainer.reset();
    mapNameLabel.reset();
    closeButton.reset();
    for (IMPImagePtr& marker : markerImages)
        marker.reset();
    markersLoaded = false;
    ConfigDrivenPanel::freeResource();
}
