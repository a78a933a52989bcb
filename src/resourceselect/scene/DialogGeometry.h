#pragma once

#include "engine/core/Rect.h"

// Where the selection scene's modal dialog and its buttons sit, from the
// scene width and the height left above the controller hint bar. Every
// size is at least 1, so a tiny window still yields usable rectangles.
struct DialogGeometry {
    Rect panel;
    Rect primary;
    Rect secondary;
    Rect back;
    Rect previous;
    Rect next;
    Rect saveExport;
    Rect saveImport;
};

// The panel: at most 660 x 440, centred in (sceneWidth, areaHeight).
Rect dialogPanelRect(int sceneWidth, int areaHeight);

// The buttons in `panel`. With backShown the primary row holds three
// buttons (primary, secondary, back), else two; without secondaryShown the
// primary button is centred alone.
DialogGeometry dialogGeometry(const Rect& panel, bool backShown, bool secondaryShown);
