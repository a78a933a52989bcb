#pragma once

#include <cstdint>
#include <string>

class LiveWorld;

// The scripts' countdown timer, snow and rain, the HUD, input, the mouse
// cursor and messages.
namespace InterfaceOperations {

// ---- The countdown timer ----

// OpenTimer: the countdown runs from `seconds`; its window shows them.
// Whether the window is hidden stays as it was.
void openTimer(LiveWorld& world, std::int32_t seconds);

// CloseTimer: the countdown stops and forgets its script; the window closes.
void closeTimer(LiveWorld& world);

// HideTimer: the window hides while the countdown goes on.
void hideTimer(LiveWorld& world);

// ---- Snow, rain, the HUD, input and messages ----

// Snow, rain and the input switch live in the world state, which a save
// keeps; the weather, the menu controller and the engine show them.
// Each part that is missing is skipped.

// ShowSnow: the world state's snow switch and the falling snow.
void showSnow(LiveWorld& world, bool on);

// ShowRandomSnow: snow with two chances in three.
void showRandomSnow(LiveWorld& world);

// BeginRain: the custom weather "ini\map\" + name, whose name the world
// state keeps. The weather refuses a name that leaves its folder.
void beginRain(LiveWorld& world, const std::string& name);

// ShowRain: the built-in rain, or none; the custom name is forgotten.
void showRain(LiveWorld& world, bool on);

// HideInterface (`closeMenus`) and HideBottomWnd: the bars go; the
// character and item windows close only with `closeMenus`.
void hideInterface(LiveWorld& world, bool closeMenus);

// ShowInterface; also run after every outermost script run.
void showInterface(LiveWorld& world);

// EnableInput / DisableInput: switching off first lets go of what the
// game controller holds, so a walk by a held button stops.
void setInputEnabled(LiveWorld& world, bool on);
void hideMouseCursor(LiveWorld& world);
void showMouseCursor(LiveWorld& world);

// ShowSystemMsg: a line of the script messages for that many
// milliseconds (below 0: none), "#name" replaced.
void showSystemMessage(LiveWorld& world, const std::string& text, std::int32_t milliseconds);

// TalkSelfTip: "name: " (none for an empty name), the text and the
// suffix as a script message for 3000 ms.
void talkSelfTip(LiveWorld& world, const std::string& name, const std::string& text, const std::string& suffix);

// ReturnToTitle: the queued parallel scripts go and the game's loop
// ends with result 1; the running script goes on to its end.
void returnToTitle(LiveWorld& world);

}  // namespace InterfaceOperations
