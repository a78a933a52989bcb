#pragma once

#include "engine/core/Rect.h"
#include "menus/control/hints/ControllerHintBarLayout.h"

#include <cstdint>
#include <span>
#include <string>

// Where the settings panel's hint bar goes. The bar keeps its place unless
// the band that the items fill (their rows plus the vertical insets, at most
// the bar's height, centred in it) would overlap one of the buttons (inside
// on both axes, touching edges do not count); it then shrinks to the band
// and moves above the panel with an 8-pixel gap, but never above y = 8.
ControllerHintBarLayout placeOptionHintBar(ControllerHintBarLayout bar, std::span<const std::string> items,
                                           std::int32_t panelY, std::span<const Rect> buttons);
