// Where a panel stands on the logical screen: the alignment kinds, their
// names in INI files, and placing again after a logical-size change.
#include "ui/components/containers/Panel.h"

#include "engine/Engine.h"
#include "platform/ini/IniValueParsing.h"
#include "platform/text/StringUtils.h"
#include "ui/components/core/ComponentIni.h"

#include <array>
#include <cstdint>

namespace {

// How one axis of an alignment kind places the panel.
enum class Anchor : std::uint8_t {
    Keep,    // the base coordinate
    Start,   // the left edge (with the side margin) or the top edge
    Centre,  // the middle of the screen
    End,     // the right edge (with the side margin) or the bottom edge
};

struct AlignmentKind {
    const char* name;  // as INI files write it; compared ignoring case
    Anchor horizontal;
    Anchor vertical;
};

// Indexed by Panel::Alignment. alClient is handled on its own: it fills the screen.
constexpr std::array<AlignmentKind, Panel::kAlignmentCount> kAlignmentKinds{{
    {"alNone", Anchor::Keep, Anchor::Keep},
    {"alClient", Anchor::Keep, Anchor::Keep},
    {"alLeft", Anchor::Start, Anchor::Keep},
    {"alRight", Anchor::End, Anchor::Keep},
    {"alTop", Anchor::Keep, Anchor::Start},
    {"alBottom", Anchor::Keep, Anchor::End},
    {"alLTCorner", Anchor::Start, Anchor::Start},
    {"alRTCorner", Anchor::End, Anchor::Start},
    {"alLBCorner", Anchor::Start, Anchor::End},
    {"alRBCorner", Anchor::End, Anchor::End},
    {"alCenter", Anchor::Centre, Anchor::Centre},
    {"alLeftCenter", Anchor::Start, Anchor::Centre},
    {"alRightCenter", Anchor::End, Anchor::Centre},
    {"alTopCenter", Anchor::Centre, Anchor::Start},
    {"alBottomCenter", Anchor::Centre, Anchor::End},
}};

// One coordinate: the halves are each rounded toward zero, as the menus were
// laid out with; the margin keeps side-aligned panels off the screen edge.
std::int64_t anchoredCoordinate(Anchor anchor, std::int64_t base, std::int64_t screen, std::int64_t size,
                                std::int64_t margin)
{
    switch (anchor) {
    case Anchor::Start:
        return margin;
    case Anchor::Centre:
        return screen / 2 - size / 2;
    case Anchor::End:
        return screen - size - margin;
    case Anchor::Keep:
        break;
    }
    return base;
}

}  // namespace

std::int32_t Panel::parseAlignment(std::string_view text)
{
    const std::string lowered = toLowerCopy(text);
    std::int64_t number = 0;
    if (parseIntegerPrefix(lowered, number))
        return ComponentIni::clampToInt32(number);
    for (std::size_t kind = 0; kind < kAlignmentKinds.size(); ++kind) {
        if (lowered == toLowerCopy(kAlignmentKinds[kind].name))
            return static_cast<std::int32_t>(kind);
    }
    return alNone;
}

void Panel::applyAlignment()
{
    int screenWidth = 0;
    int screenHeight = 0;
    engine->getLogicalSize(screenWidth, screenHeight);
    placeOnScreen(screenWidth, screenHeight);
}

void Panel::placeOnScreen(int screenWidth, int screenHeight)
{
    if (!hasBase) {
        // A panel placed by code starts from where the code put it.
        baseX = x;
        baseY = y;
        hasBase = true;
    }
    std::int64_t newX = baseX;
    std::int64_t newY = baseY;
    if (align == alClient) {
        newX = 0;
        newY = 0;
        w = screenWidth;
        h = screenHeight;
        stretch = true;
        coversScreen = 1;
    } else if (align >= 0 && align < kAlignmentCount) {
        const AlignmentKind& kind = kAlignmentKinds[static_cast<std::size_t>(align)];
        newX = anchoredCoordinate(kind.horizontal, baseX, screenWidth, w, kSideMargin);
        newY = anchoredCoordinate(kind.vertical, baseY, screenHeight, h, 0);
    }
    x = ComponentIni::clampToInt32(newX + alignX);
    y = ComponentIni::clampToInt32(newY + alignY);
}

void Panel::relayout(int width, int height)
{
    relayoutToScreen(width, height);
}

bool Panel::relayoutToScreen(int screenWidth, int screenHeight)
{
    const std::int32_t oldX = x;
    const std::int32_t oldY = y;
    placeOnScreen(screenWidth, screenHeight);
    const std::int32_t newX = x;
    const std::int32_t newY = y;
    if (newX == oldX && newY == oldY)
        return false;
    // The children keep their place relative to the panel.
    x = oldX;
    y = oldY;
    offsetTree(ComponentIni::clampToInt32(std::int64_t{newX} - oldX),
               ComponentIni::clampToInt32(std::int64_t{newY} - oldY));
    // Exact even when the distance exceeded the int range.
    x = newX;
    y = newY;
    return true;
}
