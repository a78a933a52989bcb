#pragma once

// The controller hint bar: while the player drives the program with a
// gamepad, the screen that has the input shows a dark band listing the
// buttons it answers to and what each does ("[A] 确认"). The module keeps no
// state. Every surface that shows hints calls drawControllerHints once per
// frame from its own drawing (usually drawOverlay), with its own list of
// entries and its own text cache, a member kept from frame to frame: cache
// entry n draws the n-th item in reading order, so an unchanged hint set
// reuses its textures. Main thread only.

#include "menus/control/hints/ControllerHintBarLayout.h"
#include "menus/control/hints/ControllerHintEntry.h"
#include "menus/control/hints/ControllerHintRows.h"
#include "ui/components/text/CachedText.h"

#include <span>
#include <string>
#include <vector>

class ControllerInput;
class Engine;

// Draws the entries' hint band while gamepad navigation is active (a pad
// open and the input mode Gamepad): the entries become items named the way
// the connected pad labels its face buttons, and drawControllerHintItems
// draws them. Otherwise nothing is drawn and the cache is left as it is.
void drawControllerHints(Engine* engine, const ControllerInput& input, std::span<const ControllerHintEntry> entries,
                         const ControllerHintBarLayout& layout, std::vector<CachedText>& cache);

// Draws finished item texts: fits them into rows (fitControllerHintRows),
// fills the band behind them with the layout's band colour and draws each
// item through its cache entry; the cache is then cut to the items drawn.
// Nothing happens for a null engine or a layout whose width, height or font
// size is 0 or less; when no row results the cache is emptied. For callers
// that format their own items and apply the gamepad test themselves.
void drawControllerHintItems(Engine* engine, std::span<const std::string> items, const ControllerHintBarLayout& layout,
                             std::vector<CachedText>& cache);
