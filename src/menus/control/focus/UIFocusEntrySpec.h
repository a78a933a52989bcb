#pragma once

#include "menus/control/focus/UIFocusDirection.h"

#include <functional>
#include <memory>
#include <string>

class Element;

// One entry as a window describes it when it registers a list or a grid of
// controls with UIFocusScope::addList, addSortedList or addGrid. The scope
// copies what it needs; the caller keeps and destroys its vector of specs.
// A spec without a name or element is skipped.
struct UIFocusEntrySpec {
    std::string name;
    std::shared_ptr<Element> element;
    std::function<void()> confirm;    // UIAction Confirm; may be empty
    std::function<void()> secondary;  // UIAction Secondary; may be empty
    std::function<void()> tertiary;   // UIAction Tertiary; may be empty
    // Asked first when focus moves from the entry; true takes the move.
    std::function<bool(UIFocusDirection)> directionHook;
};
