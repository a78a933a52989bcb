// The gamble menu on screen: the veil over the world, the image layout's
// window and chosen side or the built-in panel behind its labels and
// buttons, and the controller hint bar.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "engine/Engine.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/TextButton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct GambleColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Black at 120 of 255 dims the world but leaves it visible. The panel's 230 lets only a little
// through, and fillGambleButton uses the same 230 for the button fills.
constexpr std::uint8_t kVeilAlpha = 120;
constexpr std::uint8_t kPanelAlpha = 230;
constexpr GambleColour kPanelColour{28, 20, 12};
constexpr GambleColour kTopRuleColour{215, 166, 78};
constexpr GambleColour kBottomRuleColour{92, 58, 20};
constexpr GambleColour kLowerBetColour{72, 52, 34};
// The bright brown marks the active buttons and the chosen side.
constexpr GambleColour kActiveColour{92, 58, 20};
constexpr GambleColour kQuietColour{62, 46, 32};
// The image layout marks the chosen side's bet area with a light glaze.
constexpr GambleColour kChosenSideColour{255, 220, 80};
constexpr std::uint8_t kChosenSideAlpha = 50;

// The hint bar: its gap to the panel, and its height and text size at scale 1.
constexpr std::int64_t kHintMargin = 4;
constexpr double kHintHeight = 36.0;
constexpr double kHintTextSize = 14.0;

// A null or hidden button gets no fill, so draw can pass its buttons unchecked and a hidden one
// leaves no coloured patch on the panel.
void fillGambleButton(Engine& engine, const std::shared_ptr<TextButton>& button, const GambleColour& colour)
{
    if (button && button->visible)
        engine.fillRect(button->x, button->y, button->w, button->h, colour.red, colour.green, colour.blue,
                        kPanelAlpha);
}

// Saturates at the 32-bit limits before the cast, so a position or size computed in 64 bits cannot
// wrap to the other sign: 3000000000 becomes 2147483647.
std::int32_t gambleInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// The veil goes first because what follows is painted over it. Then one look is chosen. The games'
// own screens are tested before the image layout, which would otherwise hide them whenever it is
// loaded; a duel or fishing game without its display profile falls through to the image layout or
// the built-in panel.
void GambleMenu::draw()
{
    if (!engine)
        return;
    int screenWidth = 0;
    int screenHeight = 0;
    engine->getLogicalSize(screenWidth, screenHeight);
    engine->fillRect(0, 0, screenWidth, screenHeight, 0, 0, 0, kVeilAlpha);
    if (mode == kFishingMode && fishProfileLoaded) {
        drawFishing();
        return;
    }
    if (mode == kDiceDuelMode && diceProfileLoaded) {
        drawDiceDuel();
        return;
    }
    if (littleGameLayoutLoaded) {
        drawImageLayout();
        return;
    }

    engine->fillRect(x, y, w, h, kPanelColour.red, kPanelColour.green, kPanelColour.blue, kPanelAlpha);
    engine->fillRect(x + 2, y + 2, w - 4, 2, kTopRuleColour.red, kTopRuleColour.green, kTopRuleColour.blue, 255);
    // Both rules are 2 pixels high and inset by 2: with h = 200 this one covers rows y + 196 and y
    // + 197, leaving 2 rows of panel below it.
    engine->fillRect(x + 2, y + h - 4, w - 4, 2, kBottomRuleColour.red, kBottomRuleColour.green,
                     kBottomRuleColour.blue, 255);
    fillGambleButton(*engine, lowerBetButton, kLowerBetColour);
    fillGambleButton(*engine, raiseBetButton, kActiveColour);
    // betOnBig alone decides which side is bright, so of the two sides one is marked and the other
    // is quiet.
    fillGambleButton(*engine, betSmallButton, betOnBig ? kQuietColour : kActiveColour);
    fillGambleButton(*engine, betBigButton, betOnBig ? kActiveColour : kQuietColour);
    fillGambleButton(*engine, mainButton, kActiveColour);
    fillGambleButton(*engine, leaveButton, kQuietColour);
}

// The glaze is painted after the window picture, which would cover it otherwise, and only while
// big-or-small is unfinished, the same state in which showImageLayout lets the bet areas show.
void GambleMenu::drawImageLayout()
{
    // The window file's picture; the parts are children, drawn after it.
    Panel::draw();
    const std::shared_ptr<Button>& chosen = betOnBig ? imageLayout.betBig : imageLayout.betSmall;
    if (mode == kBigSmallMode && !finished && chosen && chosen->visible)
        engine->fillRect(chosen->x, chosen->y, chosen->w, chosen->h, kChosenSideColour.red, kChosenSideColour.green,
                         kChosenSideColour.blue, kChosenSideAlpha);
}

// ---- Hints ----

std::vector<ControllerHintEntry> GambleMenu::controllerHintItems() const
{
    constexpr std::uint8_t kUp = 20;
    constexpr std::uint8_t kConfirm = 24;
    constexpr std::uint8_t kCancel = 25;
    constexpr std::uint8_t kPageDown = 31;
    const ControllerHintEntry leave{kCancel, "离开", {}};
    // What is listed follows the mode and the game's current state, so the list is built anew on
    // each call instead of being kept.
    switch (mode) {
    case kBigSmallMode:
        if (finished)
            return {leave};
        return {{kUp, "选择", {}}, {kConfirm, "执行", {}}, leave};
    case kDiceDuelMode:
        switch (duel.state()) {
        case DiceDuel::Betting:
            return {{kConfirm, "开始", {}}, {kPageDown, "下注" + std::to_string(duel.stakeStep()), {}}, leave};
        case DiceDuel::Shaking:
            return {{kConfirm, "开盅", {}}, leave};
        default:
            return {leave};
        }
    case kFishingMode: {
        std::vector<ControllerHintEntry> items;
        // These tests do not exclude one another, so pulling and lifting may be offered together;
        // leaving is appended last whatever the state.
        if (fishing.state() == FishingState::Idle)
            items.push_back({kConfirm, "抛竿", {}});
        if (fishing.state() == FishingState::Hooked)
            items.push_back({kConfirm, "拉线", {}});
        if (fishing.isHooked() && fishing.canLift())
            items.push_back({kPageDown, "提竿", {}});
        items.push_back(leave);
        return items;
    }
    default:
        return {};
    }
}

// Places the hint bar below the given panel when there is room and inside it otherwise. Positions
// are computed in 64 bits, so that sums of large panel coordinates do not overflow, and are
// narrowed by gambleInt32 at the end.
ControllerHintBarLayout GambleMenu::hintBarLayout(const Rect& panel, int screenWidth, int screenHeight) const
{
    // The dice duel and fishing scale their hints with their screens.
    double height = kHintHeight;
    double textSize = kHintTextSize;
    if (mode == kDiceDuelMode || mode == kFishingMode) {
        const double screenScale = mode == kDiceDuelMode ? diceScale : fishScale;
        // The height stays within 30 to 44: scale 1.5 gives 54, cut to 44, and scale 0.5 gives 18,
        // raised to 30. The text size is not bounded here but when the layout is filled in below.
        height = std::clamp(std::round(kHintHeight * screenScale), 30.0, 44.0);
        textSize = std::round(kHintTextSize * screenScale);
    }
    const auto barHeight = static_cast<std::int64_t>(height);

    // Without a usable panel the bar is placed within the screen.
    const bool usable = panel.w > 0 && panel.h > 0;
    const Rect area = usable ? panel : Rect{0, 0, screenWidth, screenHeight};
    std::int64_t left = kHintMargin;
    std::int64_t width = std::int64_t{screenWidth} - 2 * kHintMargin;
    bool fitsBelow = false;
    if (usable) {
        // A panel partly off the left edge still gets a bar starting at 0, and the width is cut at
        // the screen's right edge. A panel at x = 100, 400 wide, on a 1280 wide screen gives left
        // 104 and width min(1176, 392) = 392.
        left = std::max<std::int64_t>(std::int64_t{panel.x} + kHintMargin, 0);
        width = std::min<std::int64_t>(screenWidth - left, std::int64_t{panel.w} - 2 * kHintMargin);
        // The gap between panel and bar counts as used space: on a 720 high screen a panel ending
        // at 660 leaves 56, enough for a 36 high bar, which then starts at 664.
        const std::int64_t spaceBelow = std::int64_t{screenHeight} - (std::int64_t{panel.y} + panel.h) - kHintMargin;
        fitsBelow = barHeight <= spaceBelow;
    }
    // A panel 8 pixels wide or less, or one beyond the right edge, would otherwise give a zero or
    // negative width.
    width = std::max<std::int64_t>(width, 1);

    const std::int64_t areaBottom = std::int64_t{area.y} + area.h;
    // With no room below, the bar goes to the top of the area for the big-or-small image layout
    // and to its bottom otherwise. A 720 high area starting at 0 and a 36 high bar give 720 - 36 -
    // 4 = 680; an area too low for the bar keeps it at the area's top edge.
    std::int64_t top = 0;
    if (fitsBelow)
        top = areaBottom + kHintMargin;
    else if (mode == kBigSmallMode && littleGameLayoutLoaded)
        top = std::int64_t{area.y} + kHintMargin;
    else
        top = std::max<std::int64_t>(areaBottom - barHeight - kHintMargin, area.y);

    ControllerHintBarLayout layout;
    layout.x = gambleInt32(left);
    layout.y = gambleInt32(top);
    layout.width = gambleInt32(width);
    layout.height = gambleInt32(barHeight);
    // The font and the gap have separate bounds: at scale 1 both are 14, while scale 1.5 gives a
    // text size of 21, so the font becomes 17 and the gap 18.
    layout.fontSize = static_cast<std::int32_t>(std::clamp(textSize, 11.0, 17.0));
    layout.itemGap = static_cast<std::int32_t>(std::clamp(textSize, 9.0, 18.0));
    return layout;
}

void GambleMenu::drawControllerHintBar(const Rect& panel)
{
    if (!engine)
        return;
    int screenWidth = 0;
    int screenHeight = 0;
    engine->getLogicalSize(screenWidth, screenHeight);
    const std::vector<ControllerHintEntry> items = controllerHintItems();
    drawControllerHints(engine, engine->getControllerInput(), items, hintBarLayout(panel, screenWidth, screenHeight),
                        hintTexts);
}

// A menu that is hidden or not on top of the run stack draws no hints, so they do not describe
// controls that another running element has taken over.
void GambleMenu::drawOverlay()
{
    if (!visible || !Element::isTopOfRunStack(this))
        return;
    drawControllerHintBar(hintBarArea());
}

// These tests match the ones in draw, so the hints are set against the screen that is shown; the
// panel's own rectangle serves in the remaining cases.
Rect GambleMenu::hintBarArea() const
{
    if (mode == kDiceDuelMode && diceProfileLoaded)
        return {diceFit.originX, diceFit.originY, diceFit.width, diceFit.height};
    if (mode == kFishingMode && fishProfileLoaded)
        return {fishFit.originX, fishFit.originY, fishFit.width, fishFit.height};
    return {x, y, w, h};
}
