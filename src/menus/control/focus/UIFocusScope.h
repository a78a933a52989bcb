#pragma once

#include "menus/control/focus/InputMode.h"
#include "menus/control/focus/UIFocusDirection.h"
#include "menus/control/focus/UIFocusEntrySpec.h"
#include "ui/element/UIAction.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ConfigDrivenPanel;
class Element;
class Engine;

// Where an entry sits among the entries of its group: list ordinals or
// pixel offsets, filled by whoever registers it. Only entries of one group
// are compared; -1 means no position.
struct UIFocusEntryLayout {
    std::string group;
    std::int32_t row = -1;
    std::int32_t column = -1;
};

// One focusable element of a scope, known by a short name ("yes", "new-game").
struct UIFocusEntry {
    std::string name;
    std::weak_ptr<Element> element;  // the scope never keeps an element alive
    UIFocusEntryLayout layout;
    std::function<void()> confirm;    // UIAction Confirm
    std::function<void()> secondary;  // UIAction Secondary
    std::function<void()> tertiary;   // UIAction Tertiary
    // Asked first when focus moves from this entry; true takes the move.
    std::function<bool(UIFocusDirection)> directionHook;
    // Explicit neighbour names, indexed by UIFocusDirection; empty for none.
    std::array<std::string, kFocusDirectionCount> neighbours;
};

// The controller focus of one window, dialog, scene or slot grid. The owner
// keeps it as a member, registers its focusable elements under short names,
// and forwards the UIActions it receives to handleUIAction. The scope moves
// focus by the entries' direction hooks, their explicit neighbours or a
// spatial search over the elements' rectangles, runs the focused entry's
// confirm, secondary and tertiary callbacks and its own cancel, tab and page
// callbacks, and marks the focused element with its focusHighlight byte.
//
// A scope that follows the input mode (every window's does) shows its
// highlight only in gamepad mode, and only while it is the top of the
// process-wide active-scope stack; when it leaves the stack, the scope below
// takes the highlight back. A scope that does not follow it always shows
// its highlight.
//
// Both process-wide lists (live scopes, active stack) hold its address, so a
// scope is neither copied nor moved; its destructor clears it (leaving the
// stack) before it leaves the live list. Callbacks and direction hooks are
// copied before they run, so one may clear or rebuild the scope that called
// it. Main thread only. Nothing is logged: unknown names, dead elements and
// empty callbacks end in false, -1 or an empty result.
//
// UIFocusScope.cpp          life, setup and queries
// UIFocusScopeRegister.cpp  registering lists, grids and panel neighbours
// UIFocusScopeFocus.cpp     focusing, the highlight and the active-scope stack
// UIFocusScopeMove.cpp      moving focus and handling actions
class UIFocusScope {
public:
    using Callback = std::function<void()>;
    using DirectionHook = std::function<bool(UIFocusDirection)>;

    UIFocusScope();
    ~UIFocusScope();
    UIFocusScope(const UIFocusScope&) = delete;
    UIFocusScope& operator=(const UIFocusScope&) = delete;
    UIFocusScope(UIFocusScope&&) = delete;
    UIFocusScope& operator=(UIFocusScope&&) = delete;

    // ---- Setup ----

    // Leaves the active stack, hides the highlight and drops the entries,
    // the focus, the preferred name and the five scope callbacks. Whether
    // the scope follows the input mode, and its input state, stay.
    void clear();
    // Every window turns it on; see the class comment.
    void setFollowsInputMode(bool follow);
    bool followsInputMode() const { return followsInputMode_; }
    // The entry restoreFocus tries first.
    void setPreferredFocus(const std::string& name);
    // Scope callbacks; an empty one leaves the action to the owner.
    void setOnCancel(Callback callback);
    void setOnPreviousTab(Callback callback);
    void setOnNextTab(Callback callback);
    void setOnPageUp(Callback callback);
    void setOnPageDown(Callback callback);
    // The entry's explicit neighbour in the direction; nothing for an
    // unknown entry. The neighbour name is not checked here.
    void setNeighbour(const std::string& name, UIFocusDirection direction, const std::string& neighbour);
    void setTertiaryAction(const std::string& name, Callback callback);
    void touch() {}

    // Appends an entry. Nothing for an empty name, a null element or a name
    // already registered (the old entry stays as it is). Focus and highlight
    // are not touched.
    void addEntry(const std::string& name, const std::shared_ptr<Element>& element, const UIFocusEntryLayout& layout,
                  Callback confirm, Callback secondary, DirectionHook directionHook);

    // ---- Registration ----
    // A window rebuilding its controls calls clear first, registers them
    // here, then sets its callbacks and preferred focus and calls
    // restoreFocus (or ensureFocus). Registration never touches the focus,
    // the preferred name or the highlight. Specs without a name or element
    // and names already registered (also earlier in the same call) are
    // skipped; the returned names show what was registered.

    // addEntry without a position: the entry takes part in no group search.
    void add(const std::string& name, const std::shared_ptr<Element>& element, Callback confirm, Callback secondary,
             DirectionHook directionHook);
    // Registers the specs in order as rows 0, 1, ... of a vertical list (or
    // columns of a horizontal one) of the group, and links each to the one
    // before and after it (up/down, or left/right). With wrap the ends link
    // to each other; without, focus leaves the list at its ends by the
    // spatial search. A single entry gets no links.
    std::vector<std::string> addList(const std::string& group, bool vertical,
                                     const std::vector<UIFocusEntrySpec>& specs, bool wrap);
    // addList in screen order: by centre y (vertical) or centre x, the specs
    // without an element last, equal keys in the given order.
    std::vector<std::string> addSortedList(const std::string& group, bool vertical,
                                           const std::vector<UIFocusEntrySpec>& specs, bool wrap);
    // Registers the specs column by column (by centre x, ties in the given
    // order) with their pixel offsets from the top-left centre as row and
    // column. No links: focus moves by the spatial search, and the group
    // search measures in these offsets.
    std::vector<std::string> addGrid(const std::string& group, const std::vector<UIFocusEntrySpec>& specs);
    // Links each registered, live top-row entry down to the bottom-row entry
    // whose centre x is nearest, and each bottom one up to the nearest top
    // one (the earlier on a tie). The links need not be symmetric.
    void linkRowsVertically(const std::vector<std::string>& topNames, const std::vector<std::string>& bottomNames);
    // Copies the neighbours that the panel's menu file gives its components
    // ("controllerup" ... "controllerright") onto the entries that
    // `entryOfComponent` maps the component names to. A component named
    // twice in the file neither gives nor takes links; a neighbour that is
    // unmapped, unregistered or the entry itself is ignored.
    void applyPanelNeighbours(const ConfigDrivenPanel& panel,
                              const std::map<std::string, std::string>& entryOfComponent);

    // ---- Queries ----

    const std::vector<UIFocusEntry>& entries() const { return entries_; }
    // The focused entry's index; -1 for none.
    int currentIndex() const { return isValidIndex(current_) ? current_ : -1; }
    // The entry with exactly this name; -1 for none.
    int find(const std::string& name) const;
    bool isEntryFocusable(int entry) const;
    // The focused element while its entry is focusable; null otherwise.
    std::shared_ptr<Element> focusedElement() const;
    // The focused entry's name, focusable or not; empty for none.
    std::string focusedName() const;
    // The elements of every focusable entry, in entry order, each once.
    std::vector<std::shared_ptr<Element>> focusableElements() const;
    // The focused entry has a focusable explicit neighbour in the direction.
    bool hasNeighbour(UIFocusDirection direction) const;
    // Whether the focused element shows its highlight now (dialogs ask it
    // before drawing their controller hints).
    bool isHighlightVisible() const;
    InputMode inputState() const { return inputState_; }

    // ---- Focusing ----
    // On false focusByName, focusByElement, focusElement and restoreFocus
    // leave the focus as it was; focusNearestInGroup and ensureFocus leave
    // none.

    // False for an unknown or unfocusable entry.
    bool focusByName(const std::string& name);
    // The first entry whose live element is this one.
    bool focusByElement(const std::shared_ptr<Element>& element);
    // focusByElement; false for a null element.
    bool focusElement(const std::shared_ptr<Element>& element);
    // The preferred entry when focusable, else the first focusable entry.
    bool restoreFocus();
    // The focusable entry of the same group nearest to this one by the
    // Manhattan distance of their positions (then the smaller row
    // difference, the smaller column difference, the lower index); -1 when
    // the entry has no group or position, or no entry qualifies.
    int nearestInGroup(int entry) const;
    // Refocuses after the focused element became unfocusable: the nearest
    // entry of its group, else restoreFocus.
    bool focusNearestInGroup();
    // Keeps a focusable focus (showing it again), else focusNearestInGroup.
    bool ensureFocus();

    // ---- Highlight and activation ----

    // Sets the focused element's highlight: always on for a scope that does
    // not follow the input mode, else on while shown in gamepad navigation.
    void applyHighlight();
    void clearHighlight();
    // For a scope that follows the input mode: not shown, highlight off.
    void hideHighlight();
    // For a scope that follows the input mode: sets the process-wide mode;
    // in gamepad navigation with a focused element under the top modal loop
    // the scope takes the top of the active stack (the previous top hides)
    // and shows its highlight, otherwise it hides it.
    void setInputState(InputMode mode);
    // For a window that loses controller focus or closes: leaves the active
    // stack (the scope below takes the highlight back) and hides the
    // highlight until a gamepad action arrives.
    void deactivate();
    void leaveActiveStack();

    // ---- Moving and actions ----

    // True when focus moved or was re-established.
    bool moveFocus(UIFocusDirection direction);
    // The best focusable entry in the direction by the spatial search; -1 for none.
    int findNeighbour(UIFocusDirection direction) const;
    // Directions move focus; Confirm, Secondary and Tertiary run the focused
    // entry's callback, Cancel, the tabs and the pages the scope's. True
    // when the action was taken; false for an empty callback, so the owner
    // may handle it, and for the scroll actions.
    bool handleUIAction(UIAction action);

private:
    friend void setGlobalInputMode(InputMode mode);
    friend void dropGamepadModeWithoutPad(Engine* engine);
    friend void activatePreviousScope();

    bool isValidIndex(int index) const { return index >= 0 && static_cast<std::size_t>(index) < entries_.size(); }
    std::shared_ptr<Element> elementAt(int index) const;
    bool isCurrentFocusable() const { return isValidIndex(current_) && isEntryFocusable(current_); }
    // Focus moves to the entry: the old highlight goes, the new one shows.
    void focusIndex(int index);
    // What a newly focused entry shows: the input state's rule for a scope
    // that follows the input mode, else the highlight at once.
    void showFocused();
    // Runs a copy of the callback; false when it is empty.
    static bool runCallback(Callback callback);
    // Registers one spec of a list or grid with the layout; false when skipped.
    bool registerSpec(const UIFocusEntrySpec& spec, const UIFocusEntryLayout& layout);

    std::vector<UIFocusEntry> entries_;
    std::int32_t current_ = -1;
    std::string preferredFocus_;
    Callback onCancel_;
    Callback onPreviousTab_;
    Callback onNextTab_;
    Callback onPageUp_;
    Callback onPageDown_;
    bool followsInputMode_ = false;
    bool shown_ = true;  // following the mode: whether the highlight may show now
    InputMode inputState_ = InputMode::None;  // the input kind this scope last applied
};

// After the top of the active-scope stack left it, in gamepad navigation:
// gives the highlight to the nearest scope below that can still take
// focus, dropping dead, non-following and empty scopes on the way.
void activatePreviousScope();

// For a pointer press (the mouse's id 0xFFFFFFFF or a finger's): switches
// to Pointer mode and silently focuses, newest scope first, the focusable
// entry whose element that pointer presses. Windows call it from their
// raw-event handler before dispatchKeyAsUIAction.
bool focusPressedElement(std::int64_t pointerId);
