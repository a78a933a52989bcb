#pragma once

// The texts of controller hints: which button or button combination an
// action slot of ControllerInput names, and the finished hint items
// ("[A] 交谈/互动") the hint bars and the help overlay show. Texts only;
// every caller draws them itself.

#include "menus/control/hints/ControllerButtonNames.h"
#include "menus/control/hints/ControllerHintEntry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What a hint names for one action slot: a button (ControllerButton codes),
// the button held with it (0 none), the direction (1 up, 2 down, 3 left,
// 4 right, 0 none) and whether the name carries that direction.
struct ControllerActionBinding {
    std::uint8_t button = ControllerButton::None;
    std::uint8_t modifier = ControllerButton::None;
    std::uint8_t direction = 0;
    bool directional = false;
};

// The binding of an action slot, read from the engine's binding table; all
// zero for slots above 38.
ControllerActionBinding controllerActionBinding(std::uint8_t slot);

// The text of a binding for the family of `faceLabels`: the button's name,
// or the modifier's name, "+" and the button's name. Empty when either name
// is empty.
std::string controllerBindingText(const ControllerActionBinding& binding, const ControllerFaceLabels& faceLabels);

// The text of an action slot's binding ("A", "RB+LT", "Back+Start");
// empty for a slot above 38 or one that names no button.
std::string controllerActionLabel(std::uint8_t slot, const ControllerFaceLabels& faceLabels);

// One text per entry that names at least one button, in entry order: "[",
// the distinct non-empty texts of `input` and then of each alternative
// (first seen first) joined by "/", "] " and the entry's text. Entries with
// an empty text are left out, and so are entries none of whose slots names
// a button.
std::vector<std::string> formatControllerHintLabels(std::span<const ControllerHintEntry> entries,
                                                    const ControllerFaceLabels& faceLabels);
