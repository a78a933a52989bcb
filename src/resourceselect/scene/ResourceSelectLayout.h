#pragma once

#include "engine/core/Rect.h"

#include <cstdint>

// Where everything of the selection scene's main page goes for one logical
// screen size. Recomputed from scratch every frame, so a resize needs no
// state of its own; rectangles are in logical pixels.
struct ResourceSelectLayout {
    Rect panelRect;
    std::int32_t innerMargin = 0;  // 20 or 32
    std::int32_t innerX = 0;       // panel x + innerMargin
    std::int32_t innerWidth = 0;
    std::int32_t contentTop = 0;   // where the list and the detail panel begin
    std::int32_t listHeight = 0;
    std::int32_t rowHeight = 104;  // nominal card height
    std::int32_t listColumnWidth = 0;
    std::int32_t detailHeaderHeight = 0;  // the detail band of the one-column layout
    std::int32_t columnGap = 0;
    Rect listRect;
    Rect detailRect;
    Rect titleRect;
    Rect descriptionRect;
    Rect coverRect;
    bool twoColumn = false;
    bool compactLayout = false;  // the height given is below 520

    std::int32_t panelBottom() const { return panelRect.y + panelRect.h; }
    std::int32_t panelCentreX() const { return panelRect.x + panelRect.w / 2; }
};

// The top button row. The exit button's rectangle is the reference the
// others are placed from.
struct ResourceSelectTopRow {
    Rect exit;
    Rect cheatHelp;
    Rect saveManagement;
    Rect checkUpdates;
    Rect displaySettings;
    Rect programAction;
};

// The top row for a layout, with or without the program action button.
ResourceSelectTopRow resourceSelectTopRow(const ResourceSelectLayout& layout, bool programActionShown);

// The width of the panel a logical screen width gives.
std::int32_t resourceSelectPanelWidth(int screenWidth);
