#pragma once

#include "engine/input/AEvent.h"
#include "menus/control/focus/InputMode.h"

class Engine;

// The process-wide input mode: which kind of input the user touched last.
// Keys and gamepad buttons set it as they become UI actions, the event
// observer sets it from every polled event, and it falls back from Gamepad
// when no gamepad is open. Leaving Gamepad mode hides the highlight of every
// focus scope that follows the mode. Main thread only.

InputMode globalInputMode();
// Where the UIAction being delivered right now comes from: Keyboard inside
// dispatchKeyAsUIAction, Gamepad inside pollGamepadUIActions, None otherwise.
InputMode uiActionSource();

// Stores the mode. Any mode but Gamepad also hides the highlight of every
// live scope that follows the input mode and gives it that mode as its
// input state; Gamepad touches no scope (a scope shows again only when it
// next receives a gamepad action or is told its input state).
void setGlobalInputMode(InputMode mode);

// Without an open gamepad: Gamepad mode becomes None and every scope that
// follows the mode and is in Gamepad state loses its highlight.
void dropGamepadModeWithoutPad(Engine* engine);

// The state of a fresh game: no action source, mode None (hiding every
// following highlight) and an empty active-scope stack. The scopes that
// were on the stack are not touched otherwise.
void resetControllerInput();

// A gamepad is open and the input mode is Gamepad: controller highlights
// and hints may show.
bool isGamepadNavigationActive(Engine* engine);
bool isGamepadNavigationActiveNow();

// A real mouse or finger event. The engine's end-of-poll pointer record
// (synthetic) is not one: a resting mouse is no sign of use.
bool isPointerEvent(const AEvent& event);

// The event-observer hook: sees every polled event before it is dispatched.
// Real pointer events switch to Pointer, key-downs to Keyboard; then the
// mode falls back from Gamepad when no gamepad is open.
void observeInputEvent(const AEvent& event, Engine* engine);
