// The tooltip as a window: shown for an owner and a slot, placed beside the
// slot, hidden when the owner goes, paged, and run as the pinned detail
// view with its buttons, keys, pad and wheel.
#include "menus/hud/tooltip/ToolTip.h"

#include "engine/Engine.h"
#include "menus/control/focus/KeyActions.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/labels/Label.h"
#include "ui/components/lists/MemoText.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

// Ground and bevel of a tooltip whose layout gives no picture.
constexpr FilledRect kLorunGround{{}, 0, 0, 0, 160};
constexpr FilledRect kToolTipGround{{}, 28, 20, 12, 220};
constexpr FilledRect kBevelLight{{}, 132, 102, 62, 255};
constexpr FilledRect kBevelDark{{}, 60, 42, 24, 255};
constexpr int kBevelWidth = 2;

void fillToolTipRect(Engine* engine, FilledRect colour, int x, int y, int w, int h)
{
    if (engine && w > 0 && h > 0)
        engine->fillRect(x, y, w, h, colour.red, colour.green, colour.blue, colour.alpha);
}

// Whether the point lies in the element or in a visible part below it.
bool visibleSubtreeContains(const Element& element, int px, int py)
{
    // Child positions are compared with the same point as the parent's, without adding an offset.
    // A hidden child takes its whole subtree out of the test.
    for (const std::shared_ptr<Element>& child : element.children) {
        if (!child || !child->visible)
            continue;
        const bool inside = px >= child->x && py >= child->y && px < std::int64_t{child->x} + child->w &&
                            py < std::int64_t{child->y} + child->h;
        // The search goes on below a child the point misses, because parts may stick out of their
        // parent's rectangle.
        if (inside || visibleSubtreeContains(*child, px, py))
            return true;
    }
    return false;
}

}  // namespace

// Owner and source are held weakly, so the tooltip does not keep either alive; update() notices
// when the owner is gone.
void ToolTip::setSource(const std::shared_ptr<Element>& owner, const std::shared_ptr<Element>& source)
{
    owner_ = owner;
    source_ = source;
    visible = 1;
}

std::shared_ptr<Element> ToolTip::ownerMenu()
{
    return owner_.lock();
}

std::shared_ptr<Element> ToolTip::sourceElement()
{
    return source_.lock();
}

bool ToolTip::isPinned()
{
    return pinned;
}

bool ToolTip::hasDetailPages()
{
    return body && !body->lineLabels.empty();
}

void ToolTip::hide()
{
    visible = 0;
    owner_.reset();
    source_.reset();
}

void ToolTip::hideUnlessPinned()
{
    if (!pinned)
        hide();
}

// Tries the right side of the anchor, then the left, then clamps to the screen. With an anchor at
// x 700, 40 wide, a tooltip 200 wide and a screen of 800, the right side would end past 940, so
// left becomes 500 less the gap.
void ToolTip::placeBeside(const std::shared_ptr<Element>& anchor)
{
    // The universal and tolm looks stay where their layout put them.
    if ((style != ToolTipStyle::Lorun && style != ToolTipStyle::Varneo) || !anchor)
        return;
    int screenWidth = 0;
    int screenHeight = 0;
    if (engine)
        engine->getLogicalSize(screenWidth, screenHeight);
    std::int64_t left = std::int64_t{anchor->x} + anchor->w + kAnchorGap;
    if (left + w > screenWidth)
        left = std::int64_t{anchor->x} - w - kAnchorGap;
    // The lower limit is applied last, so a tooltip wider than the screen starts at 0 and keeps
    // its left edge visible.
    left = std::max<std::int64_t>(std::min<std::int64_t>(left, std::int64_t{screenWidth} - w), 0);
    const std::int64_t top = std::max<std::int64_t>(std::min<std::int64_t>(anchor->y, std::int64_t{screenHeight} - h), 0);
    moveTo(static_cast<std::int32_t>(std::min<std::int64_t>(left, INT32_MAX)),
           keepBodyOnScreen(static_cast<std::int32_t>(std::min<std::int64_t>(top, INT32_MAX)), screenHeight));
}

// False means the action was not used, which lets onHandleUIAction offer it to the focus scope of
// a pinned tooltip.
bool ToolTip::handleUIAction(UIAction action)
{
    if (!visible || !hasDetailPages() || (action != UIAction::PageUp && action != UIAction::PageDown))
        return false;
    // The number of line labels is the page size: with 10 labels, 10 lines are one page and 11
    // lines are two.
    if (pageLines.size() <= body->lineLabels.size())
        return false;  // one page: nothing to turn
    page += action == UIAction::PageUp ? -1 : 1;
    refreshDetailPage();
    return true;
}

bool ToolTip::openDetailPages()
{
    if (!hasDetailPages())
        return false;
    // The view is a loop inside a window's frame: whatever it closes or
    // rebuilds meanwhile, this tooltip lives until the loop is over.
    const std::shared_ptr<Element> keep = sharedFromThis();
    // Set before the loop starts, because the buttons, the wheel and the keys are handled only
    // while pinned, and update() would otherwise hide the view once its owner is hidden or gone.
    pinned = true;
    refreshDetailPage();
    centreOnScreen();
    focusScope.restoreFocus();
    run();
    pinned = false;
    focusScope.deactivate();
    refreshDetailPage();
    hide();
    return true;
}

void ToolTip::centreOnScreen()
{
    int screenWidth = 0;
    int screenHeight = 0;
    if (engine)
        engine->getLogicalSize(screenWidth, screenHeight);
    // Unlike the top, the left edge may go negative: a tooltip 1000 wide on a screen of 800 starts
    // at -100 and overhangs both sides equally.
    const std::int64_t left = (std::int64_t{screenWidth} - w) / 2;
    const std::int64_t top = std::max<std::int64_t>((std::int64_t{screenHeight} - h) / 2 - kPinnedRaise, 0);
    moveTo(static_cast<std::int32_t>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX)),
           static_cast<std::int32_t>(std::min<std::int64_t>(top, INT32_MAX)));
}

void ToolTip::endDetailView()
{
    running = 0;
}

// Parts that reach beyond the tooltip's own rectangle count too, so the wheel also works over
// them.
bool ToolTip::containsPoint(int px, int py) const
{
    const bool inside = px >= x && py >= y && px < std::int64_t{x} + w && py < std::int64_t{y} + h;
    return inside || visibleSubtreeContains(*this, px, py);
}

void ToolTip::onEventsDone()
{
    // The panel's binding refresh is not wanted: the tooltip binds nothing.
    if (!pinned)
        return;
    const auto clicked = [this](const char* buttonName) {
        const auto button = std::dynamic_pointer_cast<FlatTextButton>(getComponent(buttonName));
        // Testing clears the flag, so one click turns one page. A button the layout lacks, or one
        // of another type, counts as not clicked.
        return button && button->testAndClearFlags(ElementFlags::kClicked);
    };
    if (clicked("previous"))
        handleUIAction(UIAction::PageUp);
    if (clicked("next"))
        handleUIAction(UIAction::PageDown);
    if (clicked("back"))
        endDetailView();
}

bool ToolTip::onHandleMouseWheel(AEvent& event)
{
    if (!visible || !pinned)
        return false;
    // The wheel is used up during a drag or outside the tooltip as well, but the page stays.
    if (dragCapture().exists || !hasDetailPages() || !containsPoint(event.x, event.y))
        return true;  // a pinned tooltip takes the wheel wherever it turns
    // The cast to 32 bits signed comes before the widening, so that a step held as 0xFFFFFFFF
    // counts as -1 and not as a huge positive number.
    const auto step = static_cast<std::int64_t>(static_cast<std::int32_t>(event.id));
    // Turning past either end stays there: with 3 pages, page 2 and a step of 1 give 2. The clamp
    // needs a page count of at least 1, since its upper limit must not lie below 0.
    page = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{page} + step, 0, shownPageCount() - 1));
    refreshDetailPage();
    return true;
}

bool ToolTip::onEvent(AEvent& event)
{
    return pinned && dispatchKeyAsUIAction(event, *this, false);
}

bool ToolTip::onHandleUIAction(UIAction action)
{
    // Page turning comes first; the focus scope sees only what it did not use, and only while
    // pinned.
    if (handleUIAction(action))
        return true;
    return pinned && focusScope.handleUIAction(action);
}

void ToolTip::draw()
{
    // A picture drawn from the layout replaces ground and bevel; the rest is the fallback.
    if (drawImage(Rect{x, y, w, h}, true))
        return;
    if (style == ToolTipStyle::Lorun) {
        fillToolTipRect(engine, kLorunGround, x, y, w, h);
        return;
    }
    fillToolTipRect(engine, kToolTipGround, x, y, w, h);
    // The bevel is never thicker than the tooltip: at a height of 1 the edge is 1, not 2.
    const int edge = std::min({kBevelWidth, w, h});
    fillToolTipRect(engine, kBevelLight, x, y, w, edge);
    fillToolTipRect(engine, kBevelLight, x, y, edge, h);
    // Drawn after the light edges, so the dark colour, being opaque, wins in the two corners they
    // share.
    fillToolTipRect(engine, kBevelDark, x, y + h - edge, w, edge);
    fillToolTipRect(engine, kBevelDark, x + w - edge, y, edge, h);
}

void ToolTip::enter()
{
    if (!pinned)
        return;
    visible = 1;
    focusScope.restoreFocus();
}

void ToolTip::update()
{
    // A pinned tooltip outlasts its owner; openDetailPages hides it when the loop ends.
    if (!visible || pinned)
        return;
    const std::shared_ptr<Element> owner = owner_.lock();
    if (!owner || !owner->visible)
        hide();
}

void ToolTip::relayout(int width, int height)
{
    // The rebuild makes every part anew: what the player reads is carried over.
    const std::weak_ptr<Element> owner = owner_;
    const std::weak_ptr<Element> source = source_;
    const auto textOf = [](const std::shared_ptr<Label>& label) { return label ? label->text : std::string(); };
    // The strings are copied rather than the labels, because after the rebuild the members may
    // point to new labels.
    const std::string texts[] = {textOf(nameLabel), textOf(costLabel), textOf(intro1Label), textOf(intro2Label)};
    const std::int32_t shownPage = page;
    ConfigDrivenPanel::relayout(width, height);
    owner_ = owner;
    source_ = source;
    const std::shared_ptr<Label> labels[] = {nameLabel, costLabel, intro1Label, intro2Label};
    // The new layout may lack a label; its text is then dropped.
    for (std::size_t i = 0; i < std::size(labels); ++i)
        if (labels[i])
            labels[i]->setText(texts[i]);
    finishContentLayout();
    // The page is put back after the content layout and before the refresh, so that the refresh
    // works from the page the player was reading.
    page = shownPage;
    refreshDetailPage();
    if (pinned) {
        centreOnScreen();
        focusScope.restoreFocus();
    }
}
