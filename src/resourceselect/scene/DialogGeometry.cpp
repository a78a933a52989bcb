/*
 * Computes the dialog's rectangles by plain arithmetic, without any state. The panel comes first,
 * then the bottom button row, and the page and transfer buttons are stacked upwards from that row.
 */
#include "resourceselect/scene/DialogGeometry.h"

#include <algorithm>

Rect dialogPanelRect(int sceneWidth, int areaHeight)
{
    // At least 12 pixels stay free on either side while the scene allows it: a width of 640 gives
    // a 616 panel at x 12.
    const int width = std::clamp(sceneWidth - 24, 1, 660);
    const int height = std::clamp(areaHeight - 24, 1, 440);
    return Rect{(sceneWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

DialogGeometry dialogGeometry(const Rect& panel, bool backShown, bool secondaryShown)
{
    DialogGeometry g;
    g.panel = panel;
    const int count = backShown ? 3 : 2;
    // The gap is negative: it takes the 12 pixel spaces between buttons off the usable width. With
    // three buttons in a 660 panel, (660 - 24 - 48) / 3 is capped at 160, so they start at 78, 250
    // and 422.
    const int gap = backShown ? -24 : -12;
    const int buttonHeight = std::clamp(panel.h - 16, 1, 42);
    const int buttonY = panel.y + panel.h - buttonHeight - 14;

    const int primaryWidth = std::clamp((panel.w + gap - 48) / count, 1, 160);
    const int primaryX = secondaryShown ? panel.x + (panel.w - count * primaryWidth + gap) / 2
                                        : panel.x + (panel.w - primaryWidth) / 2;
    g.primary = Rect{primaryX, buttonY, primaryWidth, buttonHeight};

    if (backShown) {
        g.secondary = Rect{primaryX + primaryWidth + 12, buttonY, primaryWidth, buttonHeight};
    } else {
        // Gives the same width as the two-button primary: 380 yields 160 and 300 yields 120.
        const int width = panel.w > 379 ? 160 : panel.w <= 63 ? 1 : (panel.w - 60) / 2;
        g.secondary = Rect{panel.x + panel.w / 2 + 6, buttonY, width, buttonHeight};
    }
    g.back = Rect{g.secondary.x + g.secondary.w + 12, g.secondary.y, g.secondary.w, g.secondary.h};

    const int pageWidth = panel.w > 239 ? 96 : panel.w <= 51 ? 1 : (panel.w - 48) / 2;
    g.previous = Rect{panel.x + panel.w / 2 - pageWidth - 6, g.primary.y - 38, pageWidth, 30};
    g.next = Rect{panel.x + panel.w / 2 + 6, g.secondary.y - 38, pageWidth, 30};

    const int centre = panel.x + panel.w / 2;
    const int transferY = g.previous.y - 48;
    g.saveExport = Rect{centre - 6 - primaryWidth, transferY, primaryWidth, 36};
    g.saveImport = Rect{centre + 6, transferY, primaryWidth, 36};
    return g;
}
