#pragma once

#include "engine/input/AEvent.h"
#include "ui/element/UIAction.h"

class Element;

// The keyboard road to a UIAction. W/A/S/D and the arrows give the four
// directions on every key repeat; Return and Space give Confirm and Escape
// Cancel on the first key-down only. The menu controller switches the
// letters off (the world uses them), which leaves the arrows working.

// Maps the event's scancode; true and `action` written when the key maps.
// The event type is not looked at.
bool keyToUIAction(const AEvent& event, UIAction& action, bool lettersDisabled);
// keyToUIAction for key-down events only.
bool keyDownToUIAction(const AEvent& event, UIAction& action, bool lettersDisabled);
// Turns a key-down into a UIAction for `target`: switches the input mode to
// Keyboard and calls the target's onHandleUIAction with the Keyboard action
// source. Windows call it from their raw-event handler. Returns whether the
// target took the action; false, changing nothing, for any other event.
bool dispatchKeyAsUIAction(const AEvent& event, Element& target, bool lettersDisabled);
// A full-screen window's key-down: Page Up and Page Down give PageUp and
// PageDown, every other key goes through dispatchKeyAsUIAction with the
// letters on. While the target is shown it takes the key even when no
// action came of it, so nothing reaches the world behind it. False for any
// other event.
bool dispatchWindowKey(const AEvent& event, Element& target);
