// The combat moves of a partner without a character record: no slots to
// show, so the window draws the names of the partner's usable magics as
// text rows over the area of its cells, scrolled by the scroll bar.
#include "menus/inventory/magic/MagicMenu.h"

#include "engine/Engine.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Lays a text list over the area of the cells in steps that feed each other: the rectangle around
// the cells gives the rows that fit, that number against the partner's attackOptions gives the
// scroll bar's range, and drawing starts at the bar's position. Only the text caches are kept
// between draws; moves and position are read anew. Without a partner from combatMovePartner,
// neither the bar nor the overlay is touched.
constexpr std::int32_t kCombatMoveFontSize = 16;
constexpr std::int32_t kCombatMoveRowHeight = 26;
constexpr std::int32_t kCombatMoveRowsTop = 36;
constexpr std::int32_t kCombatMoveMinimumHeight = 88;

struct CombatMoveColours {
    std::uint8_t ground[4];
    std::uint32_t text;  // 0xAARRGGBB
};

CombatMoveColours combatMoveColours()
{
    const LiveWorld* game = LiveWorld::current();
    if (game && game->global() && game->global()->varneoThemeActive)
        return {{237, 235, 216, 255}, 0xFF453A29u};
    return {{28, 43, 36, 250}, 0xFFEAE5CCu};
}

}  // namespace

// Grows one rectangle around the non-null cells, counting a negative width or height as zero.
// Cells at x 10 and x 60, each 40 wide, give left 10 and width 90. The 64-bit sums keep a far edge
// from wrapping before the final cut.
Rect MagicMenu::cellsBounds() const
{
    bool any = false;
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    for (const std::shared_ptr<Item>& cell : cells) {
        if (!cell)
            continue;
        const std::int64_t cellRight = std::int64_t{cell->x} + std::max(cell->w, 0);
        const std::int64_t cellBottom = std::int64_t{cell->y} + std::max(cell->h, 0);
        if (!any) {
            left = cell->x;
            top = cell->y;
            right = cellRight;
            bottom = cellBottom;
            any = true;
            continue;
        }
        left = std::min<std::int64_t>(left, cell->x);
        top = std::min<std::int64_t>(top, cell->y);
        right = std::max(right, cellRight);
        bottom = std::max(bottom, cellBottom);
    }
    if (!any)
        return {};
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::min(right - left, kMax)),
            static_cast<int>(std::min(bottom - top, kMax))};
}

std::int32_t MagicMenu::combatMoveRows() const
{
    const Rect area = cellsBounds();
    // At 88 high the area holds (88 - 36) / 26 = 2 rows; anything lower counts as one row, so
    // callers never get zero or a negative number.
    return area.h >= kCombatMoveMinimumHeight ? (area.h - kCombatMoveRowsTop) / kCombatMoveRowHeight : 1;
}

void MagicMenu::updateCombatMoveScrollbar()
{
    const std::shared_ptr<NPC> partner = combatMovePartner();
    if (!scrollbar || !partner)
        return;
    // 9 moves over 6 rows leave an excess of 3, the highest useful first row; a list that fits
    // gives 0 or less, which hides the bar and stops its input.
    const std::int64_t excess = static_cast<std::int64_t>(partner->attackOptions.size()) - combatMoveRows();
    const auto newMax = static_cast<std::int32_t>(std::clamp<std::int64_t>(excess, 0, std::numeric_limits<std::int32_t>::max()));
    if (newMax != scrollbar->max) {
        scrollbar->max = newMax;
        scrollbar->setPosition(std::min(newMax, scrollbar->position));
    }
    scrollbar->visible = excess > 0 ? 1 : 0;
    scrollbar->inputEnabled = excess > 0 ? 1 : 0;
}

void MagicMenu::drawOverlay()
{
    ConfigDrivenPanel::drawOverlay();
    const std::shared_ptr<NPC> partner = combatMovePartner();
    if (!partner || !engine)
        return;
    const Rect area = cellsBounds();
    if (area.w < 13 || area.h <= 0)
        return;
    const CombatMoveColours colours = combatMoveColours();
    engine->fillRect(area.x, area.y, area.w, area.h, colours.ground[0], colours.ground[1], colours.ground[2],
                     colours.ground[3]);
    combatMoveTitle.draw(engine, kCombatMovesTitle, area.x + 10, area.y + 5, kCombatMoveFontSize, colours.text);
    engine->fillRect(area.x + 10, area.y + 29, area.w - 20, 1, 150, 141, 107, 255);
    const auto& moves = partner->attackOptions;
    const std::int64_t first = scrollbar ? std::max(scrollbar->position, 0) : 0;
    const std::int64_t entries = static_cast<std::int64_t>(moves.size());
    // An empty list still gets one row, for the notice. Otherwise rows stop at the end of the
    // list: first 7 of 9 moves gives 2 rows, and a position past the end gives 0, which keeps
    // first + r inside moves.
    const std::int64_t rows =
        moves.empty() ? 1 : std::clamp<std::int64_t>(std::min<std::int64_t>(combatMoveRows(), entries - first), 0, entries);
    combatMoveRowTexts.resize(static_cast<std::size_t>(rows));
    for (std::int64_t r = 0; r < rows; ++r) {
        std::string text = kNoCombatMoves;
        if (!moves.empty()) {
            const auto& option = moves[static_cast<std::size_t>(first + r)];
            text = option.magic ? option.magic->Name.str() : std::string();
        }
        CachedText& row = combatMoveRowTexts[static_cast<std::size_t>(r)];
        row.update(engine, text, kCombatMoveFontSize, colours.text);
        int textWidth = 0;
        int textHeight = 0;
        // A row without a usable texture is skipped but keeps its place, since the y position
        // comes from r; the width test also guards the division below.
        if (!row.texture || !engine->getImageSize(row.texture, textWidth, textHeight) || textWidth <= 0)
            continue;
        // Long names shrink in proportion: 300 by 20 in a 220 wide area becomes 200 by 13.
        const int width = std::min(textWidth, area.w - 20);
        const int height = static_cast<int>(static_cast<std::int64_t>(textHeight) * width / textWidth);
        const Rect target{area.x + 10, static_cast<int>(area.y + kCombatMoveRowsTop + kCombatMoveRowHeight * r), width, height};
        engine->renderCopyRect(row.texture, nullptr, &target);
    }
}
