/*
 * Shows the world's memo lines through a small set of row labels that slide over the list. The
 * scroll bar's position is the index of the line in the first row, and lastScrollPosition records
 * which position the rows were last written for. Wheel, keys and pad go through scrollBy, which
 * writes the rows at once, while a dragged slider is noticed in onEventsDone by comparing the two
 * positions. Controller focus exists only while there is a range to scroll, so a change in the
 * line count can also take the focus away.
 */
#include "menus/inventory/character/MemoMenu.h"

#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"
#include "ui/components/lists/MemoText.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <limits>

namespace {

// The world's memo lines; null without a world or a memo.
const std::deque<std::string>* memoLines()
{
    const LiveWorld* game = LiveWorld::current();
    const Memo* memo = game ? game->memo() : nullptr;
    return memo ? &memo->getLines() : nullptr;
}

// The highest scroll position the memo asks for.
std::int32_t memoLastLine()
{
    // Twelve lines give 11, so the last line can still be scrolled up to the first row. An empty
    // memo gives 0 instead of wrapping below zero.
    const std::deque<std::string>* lines = memoLines();
    if (!lines || lines->empty())
        return 0;
    return static_cast<std::int32_t>(
        std::min<std::size_t>(lines->size() - 1, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

std::shared_ptr<MemoMenu> MemoMenu::createDefault()
{
    return std::make_shared<MemoMenu>();
}

MemoMenu::MemoMenu()
{
    name = "MemoMenu";
    visible = 0;
    // Named with its class because virtual calls in a constructor do not reach a derived class; a
    // derived window has to run its own setup.
    MemoMenu::init();
}

MemoMenu::~MemoMenu()
{
    MemoMenu::freeResource();
}

void MemoMenu::freeResource()
{
    // The focus scope goes first, since its entry refers to the scroll bar that is released below.
    focusScope.clear();
    controllerFocused = false;
    memoText.reset();
    title.reset();
    image.reset();
    scrollbar.reset();
    ConfigDrivenPanel::freeResource();
}

void MemoMenu::init()
{
    // Lets init run again on a live window: the old components and focus entries are dropped
    // before the layout is loaded.
    MemoMenu::freeResource();
    loadMenu(kMenuPath);
    // A component that is missing or of another type gives null, which the other methods check
    // for.
    title = std::dynamic_pointer_cast<ImageContainer>(getComponent("title"));
    image = std::dynamic_pointer_cast<ImageContainer>(getComponent("image"));
    scrollbar = std::dynamic_pointer_cast<Scrollbar>(getComponent("scrollbar"));
    memoText = std::dynamic_pointer_cast<MemoText>(getComponent("memoText"));
    applyChildLayout(-1);
    configureControllerFocus();
    // A rebuild (a new screen size) shows the range and rows it showed.
    setLineCount(memoLastLine());
}

void MemoMenu::relayoutLines()
{
    if (!scrollbar || !memoText)
        return;
    const std::deque<std::string>* lines = memoLines();
    const std::size_t count = lines ? lines->size() : 0;
    for (std::size_t row = 0; row < memoText->lineLabels.size(); ++row) {
        const std::int64_t line = std::int64_t{lastScrollPosition} + static_cast<std::int64_t>(row);
        const bool inside = line >= 0 && static_cast<std::uint64_t>(line) < count;
        memoText->lineLabels[row]->setText(inside ? (*lines)[static_cast<std::size_t>(line)] : std::string());
    }
}

// The sum is formed in 64 bits so that a large delta cannot overflow. The position is read back
// from the scroll bar, and false means it stayed where it was, as at either end of the range.
bool MemoMenu::scrollBy(std::int32_t delta)
{
    if (delta == 0 || !scrollbar)
        return false;
    const std::int32_t old = scrollbar->position;
    const std::int64_t target = std::int64_t{old} + delta;
    scrollbar->setPosition(static_cast<std::int32_t>(std::clamp<std::int64_t>(
        target, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
    lastScrollPosition = scrollbar->position;
    if (lastScrollPosition == old)
        return false;
    relayoutLines();
    return true;
}

// Two notches move 6 lines. The product is limited to 32 bits before it is handed on.
bool MemoMenu::scrollByWheel(std::int32_t steps)
{
    const std::int64_t lines = std::int64_t{steps} * kWheelLines;
    return scrollBy(static_cast<std::int32_t>(std::clamp<std::int64_t>(
        lines, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
}

void MemoMenu::scrollToTop()
{
    if (!scrollbar)
        return;
    scrollbar->setPosition(0);
    lastScrollPosition = scrollbar->position;
    relayoutLines();
}

void MemoMenu::setLineCount(std::int32_t lastLine)
{
    if (!scrollbar)
        return;
    scrollbar->max = lastLine;
    // Setting the same position again makes the scroll bar apply the new maximum, so a shortened
    // memo does not leave it past the end.
    scrollbar->setPosition(scrollbar->position);
    lastScrollPosition = scrollbar->position;
    // Runs even if the position did not move, because the lines themselves may have changed.
    relayoutLines();
    if (!hasScrollRange())
        leaveControllerFocus();
}

// Moves made by scrollBy have already updated lastScrollPosition, so only a change made directly
// on the scroll bar causes a layout here.
void MemoMenu::onEventsDone()
{
    if (!isReachable() || !scrollbar || !memoText)
        return;
    if (scrollbar->position == lastScrollPosition)
        return;
    lastScrollPosition = scrollbar->position;
    relayoutLines();
}

// The focus scope gets the action first, but only while it holds the focus. Otherwise the result
// of scrollBy is returned, so a step that moves nothing is reported as not handled.
bool MemoMenu::onHandleUIAction(UIAction action)
{
    if (controllerFocused && focusScope.handleUIAction(action))
        return true;
    switch (action) {
    case UIAction::Up:
    case UIAction::ScrollUp:
        return scrollBy(-1);
    case UIAction::Down:
    case UIAction::ScrollDown:
        return scrollBy(1);
    case UIAction::PageUp:
        return scrollBy(-kPageLines);
    case UIAction::PageDown:
        return scrollBy(kPageLines);
    default:
        return false;
    }
}

// Clears the old entries first, so a rebuild does not add a second one. Without a scroll bar the
// scope stays empty and focus cannot be entered.
void MemoMenu::configureControllerFocus()
{
    focusScope.clear();
    focusScope.setFollowsInputMode(true);
    if (!scrollbar)
        return;
    // The callback captures this window, which is sound because the scope is a member and is
    // cleared with it. Left and right are not consumed.
    focusScope.add(kScrollbarEntry, scrollbar, {}, {}, [this](UIFocusDirection direction) {
        if (direction == UIFocusDirection::Up)
            return scrollBy(-1);
        if (direction == UIFocusDirection::Down)
            return scrollBy(1);
        return false;
    });
    focusScope.setPreferredFocus(kScrollbarEntry);
    focusScope.setOnPageUp([this] { scrollBy(-kPageLines); });
    focusScope.setOnPageDown([this] { scrollBy(kPageLines); });
}

// A memo of one line has a maximum of 0 and, with a minimum of 0, nothing to scroll; two lines are
// enough for a range.
bool MemoMenu::hasScrollRange() const
{
    return scrollbar && scrollbar->min < scrollbar->max;
}

// The entry and focus checks all ask here, so an empty result is what keeps controller focus off a
// memo that cannot scroll.
std::vector<std::shared_ptr<Element>> MemoMenu::focusableElements()
{
    if (!hasScrollRange())
        return {};
    return focusScope.focusableElements();
}

bool MemoMenu::enterControllerFocus(std::int32_t section)
{
    if (section != 0 || focusableElements().empty())
        return false;
    controllerFocused = true;
    focusScope.touch();
    // The flag ends up with the scope's answer, so a failed attempt does not leave the window
    // marked as focused.
    controllerFocused = focusScope.ensureFocus();
    return controllerFocused;
}

bool MemoMenu::focusElement(const std::shared_ptr<Element>& element)
{
    if (focusableElements().empty())
        return false;
    controllerFocused = true;
    focusScope.touch();
    controllerFocused = focusScope.focusElement(element);
    return controllerFocused;
}

// The flag alone is not enough: the range may have vanished or the scope may have lost its element
// since it was set.
bool MemoMenu::hasControllerFocus()
{
    return controllerFocused && !focusableElements().empty() && focusScope.focusedElement() != nullptr;
}

void MemoMenu::leaveControllerFocus()
{
    controllerFocused = false;
    focusScope.deactivate();
}

std::shared_ptr<Element> MemoMenu::focusedElement()
{
    return controllerFocused ? focusScope.focusedElement() : nullptr;
}
