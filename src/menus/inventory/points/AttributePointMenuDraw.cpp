// The point window on screen: veil, panel, title, points and page lines,
// the rows of the page shown, the status line and the hint line.
#include "menus/inventory/points/AttributePointMenu.h"

#include "engine/Engine.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "menus/control/hints/ControllerHintEntry.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::uint32_t kPointTextColour = 0xFFF5E8CBu;
constexpr std::uint32_t kPointCountColour = 0xFFFFD783u;
constexpr std::uint32_t kPointValueColour = 0xFFCACEC7u;
constexpr const char* kPointTitle = "属性分配";
constexpr const char* kPointKeyHint = "加减调整 · Enter确认 · Esc撤回并返回";

struct PointFill {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
};

constexpr PointFill kPointVeil{8, 10, 12, 200};
constexpr PointFill kPointPanel{21, 27, 29, 255};
constexpr PointFill kPointSelectedRow{71, 59, 35, 255};
constexpr PointFill kPointRow{12, 18, 20, 255};

// A panel squeezed below its margins leaves nothing to fill.
void fillPointRect(Engine& engine, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                   const PointFill& fill)
{
    if (width > 0 && height > 0)
        engine.fillRect(left, top, width, height, fill.red, fill.green, fill.blue, fill.alpha);
}

}  // namespace

void AttributePointMenu::drawCachedText(CachedText& cache, const std::string& text, std::int32_t textX,
                                        std::int32_t textY, std::int32_t maxWidth, std::int32_t fontSize,
                                        std::uint32_t colour)
{
    cache.drawClipped(engine, text, textX, textY, maxWidth, fontSize, colour);
}

void AttributePointMenu::draw()
{
    const LiveWorld* game = LiveWorld::current();
    if (!engine || !game || !visible)
        return;
    const std::int32_t px = panelX;
    const std::int32_t py = panelY;
    const std::int32_t pw = panelWidth;
    const std::int32_t ph = panelHeight;
    fillPointRect(*engine, x, y, w, h, kPointVeil);
    fillPointRect(*engine, px, py, pw, ph, kPointPanel);
    drawCachedText(titleText, kPointTitle, px + 12, py + 12, pw - 24, 22, kPointTextColour);

    const std::int32_t total = pendingTotal();
    const std::int64_t left = std::int64_t{availablePoints()} - total;
    drawCachedText(pointsText, "可用：" + std::to_string(left) + "  待用：" + std::to_string(total), px + 12, py + 42,
                   pw - 24, 17, kPointCountColour);
    const std::int32_t page = firstRow / rowsPerPage + 1;
    const std::int32_t pages = (kAttributePointRowCount + rowsPerPage - 1) / rowsPerPage;
    drawCachedText(pageText, "第 " + std::to_string(page) + " / " + std::to_string(pages) + " 页 · 基础属性",
                   px + 120, py + 79, pw - 132, 14, kPointTextColour);

    if (game->player()) {
        const std::int32_t lastRow = std::min(firstRow + rowsPerPage, kAttributePointRowCount);
        for (std::int32_t row = firstRow; row < lastRow; ++row)
            drawRow(row, py + (row - firstRow) * kRowPitch + 116);
    }
    drawCachedText(statusCache, statusText, px + 12, py + ph - 102, pw - 24, 14, kPointTextColour);
}

void AttributePointMenu::drawRow(std::int32_t row, std::int32_t rowTop)
{
    const LiveWorld* game = LiveWorld::current();
    const Player& player = *game->player();
    const auto index = static_cast<std::size_t>(row);
    fillPointRect(*engine, panelX + 12, rowTop, panelWidth - 24, 52,
                  row == selected ? kPointSelectedRow : kPointRow);
    const std::int32_t rowPending = pending[index];
    drawCachedText(labelTexts[index],
                   attributePointLabelLine(row, attributePointRowInvested(player.attributePoints, row), rowPending),
                   panelX + 16, rowTop + 5, panelWidth - 136, 16, kPointTextColour);
    const double current = attributePointRowValue(player, row);
    const double ratio = game->global() ? attributePointRowRatio(game->global()->attributePointRules, row) : 0.0;
    drawCachedText(valueTexts[index],
                   attributePointValueLine(row, current, attributePointPreview(current, rowPending, ratio, row)),
                   panelX + 16, rowTop + 29, panelWidth - 136, 14, kPointValueColour);
}

void AttributePointMenu::drawOverlay()
{
    if (!engine || !visible || Element::isModalChildOnTop())
        return;
    if (isGamepadNavigationActive(engine)) {
        const std::array<ControllerHintEntry, 3> hints{{
            {24, "确认分配", {}},
            {25, "返回", {}},
            {26, "撤销", {}},
        }};
        ControllerHintBarLayout bar;
        bar.x = panelX + 12;
        bar.y = panelY + panelHeight - 26;
        bar.width = panelWidth - 24;
        bar.height = 24;
        bar.fontSize = 12;
        drawControllerHints(engine, engine->getControllerInput(), hints, bar, hintTexts);
        return;
    }
    hintTexts.resize(1);
    drawCachedText(hintTexts[0], kPointKeyHint, panelX + 12, panelY + panelHeight - 24, panelWidth - 24, 12,
                   kPointTextColour);
}
