#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One controller hint as a screen writes it: the action slot of
// ControllerInput whose button (or button combination) performs the action,
// the action's text ("确认", "交谈/互动"), and further slots that do the same
// thing. The hint bars and the help overlay turn entries into texts such as
// "[A] 确认" with formatControllerHintLabels.
struct ControllerHintEntry {
    std::uint8_t input = 0;  // action slot 0 to 38; a slot above 38 names no button
    std::string text;        // an entry with an empty text is not shown
    std::vector<std::uint8_t> alternatives;  // shown after `input`'s name, separated by "/"
};
