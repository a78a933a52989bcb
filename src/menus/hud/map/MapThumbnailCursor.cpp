// The map window under the pad: the cursor moves by 1/32 of the picture per
// action, Confirm walks and Secondary runs to the tile under it, Cancel
// closes; the crosshair and the hint bar show while the window holds the
// controller focus in gamepad mode.
#include "menus/hud/map/MapThumbnailMenu.h"

#include "engine/Engine.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "ui/components/containers/ImageContainer.h"

#include <algorithm>
#include <cmath>

namespace {

struct CrosshairBar {
    int left;
    int top;
    int right;  // exclusive
    int bottom;  // exclusive
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
};

const std::vector<ControllerHintEntry>& mapHints()
{
    // The pad's slots: 20 the D-pad with 34 the right stick, 24 Confirm,
    // 26 Secondary, 25 Cancel, 13 the left-stick press (the map action).
    static const std::vector<ControllerHintEntry> hints{
        {20, "移动准星", {34}}, {24, "行走", {}}, {26, "跑步", {}}, {25, "关闭", {}}, {13, "关闭", {}},
    };
    return hints;
}

}  // namespace

bool MapThumbnailMenu::moveCursor(float dx, float dy)
{
    const float newX = std::clamp(cursorX + dx, 0.0f, 1.0f);
    const float newY = std::clamp(cursorY + dy, 0.0f, 1.0f);
    const bool moved = newX != cursorX || newY != cursorY;
    cursorX = newX;
    cursorY = newY;
    return moved;
}

bool MapThumbnailMenu::onHandleUIAction(UIAction action)
{
    if (!visible || !controllerFocused)
        return false;
    float dx = 0.0f;
    float dy = 0.0f;
    switch (action) {
    case UIAction::Up:
    case UIAction::ScrollUp:
        dy = -kCursorStep;
        break;
    case UIAction::Down:
    case UIAction::ScrollDown:
        dy = kCursorStep;
        break;
    case UIAction::Left:
    case UIAction::ScrollLeft:
        dx = -kCursorStep;
        break;
    case UIAction::Right:
    case UIAction::ScrollRight:
        dx = kCursorStep;
        break;
    case UIAction::Confirm:
    case UIAction::Secondary: {
        if (!cursorPlaced)
            placeCursorAtPlayer();
        // Handled also when no order could go out.
        const PointI point = cursorScreenPoint();
        orderMoveAtScreenPoint(point.x, point.y, action == UIAction::Secondary);
        return true;
    }
    case UIAction::Cancel:
        closeWindow();
        return true;
    case UIAction::Tertiary:
        return true;
    case UIAction::PreviousTab:
    case UIAction::NextTab:
    case UIAction::PageUp:
    case UIAction::PageDown:
        return false;
    }
    if (!cursorPlaced)
        placeCursorAtPlayer();
    // At an edge the move is left to the menu controller.
    return cursorPlaced && moveCursor(dx, dy);
}

void MapThumbnailMenu::crosshairSize(int smallerSide, int& arm, int& length)
{
    if (smallerSide <= 159) {
        arm = 5;
        length = 11;
    } else if (smallerSide > 351) {
        arm = 10;
        length = 21;
    } else {
        arm = smallerSide / 32;
        length = 2 * arm + 1;
    }
}

void MapThumbnailMenu::drawCrosshair()
{
    Rect container;
    if (!cursorPlaced || !containerRect(container))
        return;
    const PointI centre = cursorScreenPoint();
    int arm = 0;
    int length = 0;
    crosshairSize(std::min(container.w, container.h), arm, length);
    const int px = centre.x;
    const int py = centre.y;
    const CrosshairBar bars[] = {
        {px - arm, py - 1, px - arm + length, py + 2, 0, 0, 0, 220},
        {px - 1, py - arm, px + 2, py - arm + length, 0, 0, 0, 220},
        {px - arm, py, px - arm + length, py + 1, 255, 220, 92, 255},
        {px, py - arm, px + 1, py - arm + length, 255, 220, 92, 255},
    };
    for (const CrosshairBar& bar : bars) {
        const int left = std::max(bar.left, container.x);
        const int top = std::max(bar.top, container.y);
        const int right = std::min(bar.right, container.x + container.w);
        const int bottom = std::min(bar.bottom, container.y + container.h);
        if (right > left && bottom > top)
            engine->fillRect(left, top, right - left, bottom - top, bar.red, bar.green, bar.blue, bar.alpha);
    }
}

ControllerHintBarLayout MapThumbnailMenu::hintBarLayout()
{
    ControllerHintBarLayout layout;
    Rect container;
    if (!containerRect(container)) {
        layout.width = 0;
        layout.height = 0;
        return layout;
    }
    float sx = 1.0f;
    float sy = 1.0f;
    childScale(sx, sy);
    const int band = std::max(42, static_cast<int>(std::lround(50.0 * sy)));
    layout.x = container.x + 4;
    layout.y = container.y + std::max(0, container.h - band);
    layout.width = std::max(1, container.w - 8);
    layout.height = std::min(band, container.h);
    layout.fontSize = std::clamp(static_cast<int>(std::lround(14.0 * std::min(sx, sy))), 11, 17);
    layout.insetX = 8;
    layout.insetY = 4;
    layout.itemGap = std::max(8, static_cast<int>(std::lround(12.0 * sx)));
    layout.textColor = 0xFFFFFFFFu;
    layout.bandColor = {0, 0, 0, 150};
    return layout;
}

void MapThumbnailMenu::drawHints()
{
    // Not over a modal window that is on top while this one is not.
    if (Element::isModalChildOnTop() && !Element::isTopOfRunStack(this))
        return;
    const ControllerHintBarLayout layout = hintBarLayout();
    if (layout.width <= 0 || layout.height <= 0)
        return;
    drawControllerHints(engine, engine->getControllerInput(), mapHints(), layout, hintLabelCache);
}
