#pragma once

#include "engine/core/Rect.h"
#include "engine/sprites/IMPImage.h"
#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/text/CachedText.h"
#include "ui/components/panels/ConfigDrivenPanel.h"
#include "world/geometry/WorldCoords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Button;
struct ControllerHintBarLayout;
class ImageContainer;
class Label;

// The kinds of marker on the map picture, with a sprite and a flat colour each.
enum class MapMarkerKind : std::int32_t { Player = 0, Friendly = 1, Hostile = 2, Neutral = 3, Other = 4 };

// The map window of the HUD: the whole current map shrunk into the map's
// thumbnail picture, a marker for the player and for every character of
// the live list, and walk or run orders to the tile under a click, a tap
// or the controller's cursor. Packs of the tolm and lorun layout profiles
// get the little map layout "ini\ui\littlemap\littlemap.menu.ini" when
// they have it; every other pack the thumbnail layout
// "ini\ui\mapthumbnail\mapthumbnail.menu.ini". The picture never scrolls
// or zooms: only the markers move.
//
// The menu controller makes the window hidden and alone shows and hides it
// (setShown). The layout's components: "thumbnailContainer" (an
// ImageContainer: the picture and the window's only focus target),
// "mapNameLabel" (a Label, kept empty and hidden) and "closeButton" (a
// Button). A missing one leaves what needs it undone.
//
// The cursor is kept as fractions of the container, each in [0, 1].
//
// Main thread only.
//
// MapThumbnailMenu.cpp         construction, the layout and its container frame,
//                              the picture, showing, input and release
// MapThumbnailGeometry.cpp     world and picture points, move orders, the cursor
// MapThumbnailMarkers.cpp      the markers and the overlay
// MapThumbnailFocus.cpp        the participant operations
// MapThumbnailCursor.cpp       the pad's actions, the crosshair and the hint bar
class MapThumbnailMenu : public ConfigDrivenPanel, public ControllerFocusParticipant {
public:
    static constexpr const char* kLittleMapMenu = "ini\\ui\\littlemap\\littlemap.menu.ini";
    static constexpr const char* kThumbnailMenu = "ini\\ui\\mapthumbnail\\mapthumbnail.menu.ini";
    static constexpr const char* kElementName = "MapThumbnailMenu";
    static constexpr std::size_t kMarkerKinds = 5;
    // The marker sprite files, by MapMarkerKind.
    static const std::array<const char*, kMarkerKinds>& markerFiles();
    // The flat colour (red, green, blue in [0, 1]) of a kind without sprite.
    static std::array<float, 3> markerColour(MapMarkerKind kind);
    static constexpr int kPlayerMarkerHalf = 4;
    static constexpr int kMarkerHalf = 3;

    static std::shared_ptr<MapThumbnailMenu> createDefault();

    // Hidden, built from the pack's layout.
    MapThumbnailMenu();
    ~MapThumbnailMenu() override;

    // Shows (the picture refreshed, the cursor on the player) or hides the
    // window (the focus given up, the cursor reset).
    virtual void setShown(bool shown);
    void toggleShown();
    // The container shows the map's thumbnail (none without a map).
    void refreshThumbnailImage();
    // Asks the map for a new thumbnail, then shows it.
    void rebuildThumbnail();

    // The screen point on the picture of a world position; (0, 0) without
    // map data.
    PointI worldToThumbnailPoint(TileCoord tile, PointF offset) const;
    // The tile under a screen point of the picture; false off the picture
    // or without map data.
    bool screenPointToTile(int px, int py, TileCoord& tile) const;
    // Whether the player may be ordered now: shown, no script, not paused,
    // input on, no modal input, and the commanded character alive and shown.
    bool canOrderMove() const;
    // A run (or walk) of the player to the tile; canOrderMove's answer, also
    // when the player refuses the order.
    bool orderMoveToTile(TileCoord tile, bool run);
    bool orderMoveAtScreenPoint(int px, int py, bool run);

    // The cursor record.
    void placeCursorAtPlayer();
    void setCursorFromScreenPoint(int px, int py);
    PointI cursorScreenPoint() const;
    void resetCursor();
    // Moves the cursor by fractions of the picture, clamped; true when it moved.
    bool moveCursor(float dx, float dy);
    // The crosshair's arm and length for the container's smaller side.
    static void crosshairSize(int smallerSide, int& arm, int& length);
    static constexpr float kCursorStep = 0.03125f;  // 1/32 of the picture per action
    // Where the hint bar goes: the band at the picture's foot, sized and
    // lettered by the panel's scale; no size without a container.
    ControllerHintBarLayout hintBarLayout();

    void init() override;
    void freeResource() override;
    void update() override;
    void relayout(int width, int height) override;
    // The close button's click; no data binding is refreshed.
    void onEventsDone() override;
    // A left press or a finger press on the picture orders a run there.
    bool onEvent(AEvent& event) override;
    // The pad moves the cursor, walks, runs and closes the window.
    bool onHandleUIAction(UIAction action) override;
    // The markers over the picture; with the controller focus in gamepad
    // mode also the crosshair and the hint bar.
    void drawOverlay() override;

    // ---- Controller focus: on the container alone ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;

    std::shared_ptr<ImageContainer> thumbnailContainer;
    std::shared_ptr<Label> mapNameLabel;
    std::shared_ptr<Button> closeButton;
    std::array<IMPImagePtr, kMarkerKinds> markerImages;
    bool markersLoaded = false;
    float cursorX = 0.5f;
    float cursorY = 0.5f;
    bool cursorPlaced = false;
    bool controllerFocused = false;
    std::vector<CachedText> hintLabelCache;

private:
    // The container's rectangle for the layout profile (see the .cpp).
    void layoutThumbnailContainer();
    // The container's rectangle when it has a positive size.
    bool containerRect(Rect& rect) const;
    // Map thumbnail rectangle: the map's, or one from the map's size.
    bool effectiveThumbnailRect(Rect& rect, std::int32_t& columns, std::int32_t& rows) const;
    void loadMarkers();
    void drawMarkers();
    // The player marker's fade near the picture's edge, in [0, 1].
    float markerEdgeFade(int px, int py) const;
    void closeWindow();
    void drawCrosshair();
    void drawHints();
};
