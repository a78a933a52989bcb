/*
 * Ends pointer interactions that will not finish with an ordinary release. One path cancels a
 * single pointer id throughout a tree, another resets every pointer in a subtree, and both then
 * drop the shared drag in globals() if it belongs to what was cancelled. leaveTree is the milder
 * form: it takes hover and press away but leaves the drag and the flags word alone.
 */
#include "ui/element/ElementFlags.h"
#include "ui/element/ElementState.h"

using ElementState::globals;

void Element::clearPointerEventFlags()
{
    // Modal results outside the mask survive: a word of 0x2009 (kSave, kClicked, kYes) becomes
    // 0x2001.
    flags &= ~ElementFlags::kPointerEventMask;
}

void Element::leaveTree()
{
    if (shouldAbort())
        return;
    // The copy keeps the loop valid when an onPointerLeave handler adds or removes children.
    const auto walked = children;
    for (const auto& child : walked)
        child->leaveTree();
    if (hitTestable && hoverId != kNoPointer) {
        if (enabled && inputEnabled)
            onPointerLeave();
        hoverId = kNoPointer;
        pressId = kNoPointer;
    }
}

void Element::cancelPointer(std::int64_t pointerId)
{
    for (const auto& child : children)
        child->cancelPointer(pointerId);
    const auto& drag = globals().drag;
    // One branch runs per element. The first three clear the event flags whatever the handler
    // answers; an element with no tie to the pointer loses them only if its onPointerCancel
    // returns true.
    if (hoverId == pointerId) {
        onPointerCancel(pointerId);
        if (enabled && inputEnabled)
            onPointerLeave();
        hoverId = kNoPointer;
        if (pressId == pointerId)
            pressId = kNoPointer;
        clearPointerEventFlags();
    } else if (pressId == pointerId) {
        onPointerCancel(pointerId);
        pressId = kNoPointer;
        clearPointerEventFlags();
    } else if (drag.element.get() == this && drag.belongsTo(pointerId)) {
        onPointerCancel(pointerId);
        clearPointerEventFlags();
    } else if (onPointerCancel(pointerId)) {
        clearPointerEventFlags();
    }
}

void Element::cancelPointerAndCapture(std::int64_t pointerId)
{
    // Idle elements hold kNoPointer in hoverId and pressId, so this id would match all of them.
    if (pointerId == kNoPointer)
        return;
    cancelPointer(pointerId);
    auto& drag = globals().drag;
    if (drag.belongsTo(pointerId))
        drag.drop();
}

void Element::resetPointersTree()
{
    for (const auto& child : children)
        child->resetPointersTree();
    onPointersReset();
    if (hoverId != kNoPointer && enabled && inputEnabled)
        onPointerLeave();
    clearPointerEventFlags();
    hoverId = kNoPointer;
    pressId = kNoPointer;
}

void Element::cancelPointers()
{
    resetPointersTree();
    auto& drag = globals().drag;
    if (!drag.exists())
        return;
    // A drag that exists without an element is dropped whoever asks. Otherwise the climb from the
    // dragged element must meet this one.
    bool heldBelow = drag.element == nullptr;
    for (const Element* holder = drag.element.get(); holder && !heldBelow; holder = holder->parent)
        heldBelow = holder == this;
    if (heldBelow)
        drag.drop();
}

void Element::cancelPointersOfCoveredModal()
{
    // Resets from the nearest ancestor that is the running modal; if none is on top, the whole
    // tree is reset.
    for (Element* element = this; element; element = element->parent) {
        if (isTopOfRunStack(element)) {
            element->cancelPointers();
            return;
        }
    }
    root()->cancelPointers();
}

void Element::setInputLocked(bool locked)
{
    auto& state = globals();
    if (state.inputLocked == locked)
        return;
    // pumpEvents drops pointer events while locked, so a release would never arrive: holds are
    // cancelled before the lock changes. The copy tolerates handlers that start or end runs.
    const auto stack = state.runStack;
    for (const auto& element : stack)
        if (element)
            element->cancelPointers();
    state.inputLocked = locked;
}

bool Element::isInputLocked()
{
    return globals().inputLocked;
}
