// Moving the controller focus between windows: the elements it may land
// on, the first direction pressed while nothing has it, a direction the
// focused window did not use, and pointer presses that take it along.
#include "menus/control/MenuController.h"

#include "engine/input/AEvent.h"
#include "menus/control/focus/FocusCandidateScore.h"
#include "menus/control/focus/Focusability.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "menus/inventory/equip/PartnerEquipMenu.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <unordered_set>

namespace {

// Edges in 64 bits: a rectangle near the 32-bit limits must not wrap.
WideRect navigationRectOf(const Element& element)
{
    return {element.x, element.y, element.w, element.h};
}

// Strict overlap on both axes; rectangles that only touch do not overlap.
bool navigationRectsOverlap(const WideRect& a, const WideRect& b)
{
    // Spans 0 to 10 and 10 to 15 give 10 < 10, which is false, so neighbours that share an edge
    // stay apart.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The candidate that scores best from the origin in the direction, skipping
// `skip`; on equal scores the earlier one stays.
std::optional<std::size_t> bestNavigationCandidate(const std::vector<NavigationCandidate>& candidates,
                                                   const WideRect& origin, UIFocusDirection direction,
                                                   const Element* skip)
{
    std::optional<std::size_t> best;
    FocusCandidateScore bestScore;
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        const Element* target = candidates[index].target.get();
        // A null skip leaves nothing out, as when entering from the edge, where no element is the
        // origin yet.
        if (target == skip)
            continue;
        // No score means the candidate is out of the running for this direction. The list index
        // goes in as its order number.
        const std::optional<FocusCandidateScore> score = scoreDirectionalCandidate(
            origin, navigationRectOf(*target), direction, static_cast<std::int64_t>(index));
        // Testing for an empty best first matters: bestScore holds nothing meaningful until one
        // candidate was taken.
        if (score && (!best || isCloserCandidate(*score, bestScore))) {
            best = index;
            bestScore = *score;
        }
    }
    return best;
}

// Whether `ancestor` is the element or one of its parents.
bool isNavigationTargetOrAncestor(const Element* ancestor, const Element* element)
{
    // Starts at the element itself, so an element counts as its own ancestor; a null element gives
    // false.
    for (const Element* node = element; node; node = node->parent)
        if (node == ancestor)
            return true;
    return false;
}

}  // namespace

// Built anew on each call, in the order of the owners and then of their elements. That order
// matters: it settles equal scores, and the pointer search takes the first match.
std::vector<NavigationCandidate> MenuController::collectNavigationCandidates()
{
    // The shown map window covers what lies under its map area.
    const std::shared_ptr<Element> thumbnail = mapThumbnailMenu;
    // Stays empty when the map is hidden or its first element cannot take the focus; then nothing
    // is left out.
    std::optional<WideRect> excluded;
    if (isShownAndInteractive(thumbnail.get())) {
        const std::vector<std::shared_ptr<Element>> mapElements = mapThumbnailMenu->focusableElements();
        if (!mapElements.empty() && isElementFocusable(mapElements.front()))
            excluded = navigationRectOf(*mapElements.front());
    }

    std::vector<NavigationCandidate> candidates;
    std::unordered_set<const Element*> taken;
    for (const ControllerMenuOwner& owner : collectMenuOwners()) {
        if (!owner.focus || !isShownAndInteractive(owner.element.get()))
            continue;
        for (const std::shared_ptr<Element>& element : owner.focus->focusableElements()) {
            if (!isElementFocusable(element))
                continue;
            // The map's own elements are exempt, since the map area overlaps itself and would be
            // thrown out.
            if (excluded && owner.element != thumbnail && navigationRectsOverlap(navigationRectOf(*element), *excluded))
                continue;
            // An element offered by two owners is kept once, under the owner that came first.
            if (!taken.insert(element.get()).second)
                continue;
            candidates.push_back({owner, descriptorIdForTarget(owner, element), element});
        }
    }
    return candidates;
}

// Checks owner and target again, because the candidate is only a snapshot. The owner is recorded
// after focusElement accepts, so a refusal leaves the recorded owner unchanged.
bool MenuController::focusNavigationCandidate(const NavigationCandidate& candidate)
{
    const ControllerMenuOwner& owner = candidate.owner;
    if (!owner.element || !owner.focus || !isShownAndInteractive(owner.element.get()))
        return false;
    if (!isElementFocusable(candidate.target) || !owner.focus->focusElement(candidate.target))
        return false;
    setControllerFocusOwner(owner, candidate.descriptorId);
    // Id 0 means the target has no descriptor, so there is no menu to mark as open.
    if (candidate.descriptorId != 0)
        markDescriptorOpen(candidate.descriptorId, true);
    return true;
}

// With no focused element to start from, a thin strip outside the bounding box of the candidates
// serves as the origin. Pressing down therefore enters from the top, pressing left from the right
// side.
bool MenuController::enterNavigationFromEdge(UIFocusDirection direction)
{
    const std::vector<NavigationCandidate> candidates = collectNavigationCandidates();
    if (candidates.empty())
        return false;
    // The first candidate seeds the box, so the empty check above has to come first.
    const WideRect first = navigationRectOf(*candidates.front().target);
    std::int64_t left = first.x;
    std::int64_t top = first.y;
    std::int64_t right = first.x + first.w;
    std::int64_t bottom = first.y + first.h;
    for (const NavigationCandidate& candidate : candidates) {
        const WideRect rect = navigationRectOf(*candidate.target);
        left = std::min(left, rect.x);
        top = std::min(top, rect.y);
        right = std::max(right, rect.x + rect.w);
        bottom = std::max(bottom, rect.y + rect.h);
    }
    if (left >= right || top >= bottom)
        return false;

    // A one-pixel strip beyond the side the player pushes away from.
    WideRect origin;
    // With a box from x 100 to 500 and y 50 to 300, down gives the strip {100, 48, 400, 1} and up
    // gives {100, 301, 400, 1}. The offsets are 2 and 1 because the strip is itself one pixel
    // thick; both leave a one-pixel gap to the box.
    switch (direction) {
    case UIFocusDirection::Up:
        origin = {left, bottom + 1, right - left, 1};
        break;
    case UIFocusDirection::Down:
        origin = {left, top - 2, right - left, 1};
        break;
    case UIFocusDirection::Left:
        origin = {right + 1, top, 1, bottom - top};
        break;
    case UIFocusDirection::Right:
        origin = {left - 2, top, 1, bottom - top};
        break;
    default:
        return false;
    }
    const std::optional<std::size_t> best = bestNavigationCandidate(candidates, origin, direction, nullptr);
    return best && focusNavigationCandidate(candidates[*best]);
}

bool MenuController::moveFocusAcrossWindows(const std::shared_ptr<Element>& target, UIFocusDirection direction)
{
    // A transfer has its own areas to move between, and a modal window must not lose the focus to
    // what lies behind it.
    if (!target || slotTransfer_.isActive() || isModalMenuActive())
        return false;
    const ControllerMenuOwner owner = menuOwnerOf(target);
    // The move starts from the focused element inside the window, which is closer to what the
    // player sees than the window's middle. The window itself is the fallback when that element is
    // missing or cannot take the focus.
    std::shared_ptr<Element> origin = owner.focus ? owner.focus->focusedElement() : nullptr;
    if (!isElementFocusable(origin))
        origin = target;
    // A rectangle without area gives no usable starting point for the directions.
    if (origin->w <= 0 || origin->h <= 0)
        return false;
    const std::vector<NavigationCandidate> candidates = collectNavigationCandidates();
    // Only the origin is skipped, so another element of the same window can still win.
    const std::optional<std::size_t> best =
        bestNavigationCandidate(candidates, navigationRectOf(*origin), direction, origin.get());
    return best && focusNavigationCandidate(candidates[*best]);
}

// Left presses and fingers are matched through the pressId of the elements, so this has to run
// after the press has reached them. The right button is matched by position instead.
void MenuController::followPointerFocus(const AEvent& event)
{
    constexpr std::uint64_t kLeftButton = 1;
    constexpr std::uint64_t kRightButton = 3;
    std::int64_t pointerId = kNoPointer;
    const Element* hit = nullptr;
    if (event.type == AEventType::MouseButtonDown && event.id == kLeftButton) {
        pointerId = kMousePointer;
    } else if (event.type == AEventType::MouseButtonDown && event.id == kRightButton) {
        // A right press presses nothing: the element under it counts.
        hit = hitTestTree(event.x, event.y);
        if (!hit)
            return;
    } else if (event.type == AEventType::FingerDown) {
        pointerId = static_cast<std::int64_t>(event.id);
        // -2 is "no pointer": every unpressed element would match it.
        if (pointerId == kNoPointer)
            return;
    } else {
        return;
    }

    // While a modal window is active, only elements of the partner equipment window may take the
    // focus. With a dialog open and no such window, no candidate passes.
    const bool partnerEquipOnly = isModalMenuActive();
    const std::shared_ptr<Element> partnerEquip = partnerEquipMenu;
    for (const NavigationCandidate& candidate : collectNavigationCandidates()) {
        if (partnerEquipOnly && (!partnerEquip || candidate.owner.element != partnerEquip))
            continue;
        // The hit may be a child deep inside a candidate, so the candidate also matches as one of
        // its parents.
        const bool pressed =
            hit ? isNavigationTargetOrAncestor(candidate.target.get(), hit) : candidate.target->pressId == pointerId;
        if (pressed) {
            // The search ends at the first match even when the focus is refused, so the press does
            // not move on to another element.
            focusNavigationCandidate(candidate);
            return;
        }
    }
}

// Goes through the candidate list, so an element that is hidden, covered by the map or listed
// under another owner is refused like one that does not exist. While a modal window is active,
// only the partner equipment window is accepted.
bool MenuController::focusMenuElement(const std::shared_ptr<Element>& window, const std::shared_ptr<Element>& element)
{
    if (!window || !element)
        return false;
    if (isModalMenuActive() && window != std::static_pointer_cast<Element>(partnerEquipMenu))
        return false;
    for (const NavigationCandidate& candidate : collectNavigationCandidates())
        if (candidate.owner.element == window && candidate.target == element)
            return focusNavigationCandidate(candidate);
    return false;
}
