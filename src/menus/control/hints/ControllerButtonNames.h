#pragma once

// How the connected gamepad prints its buttons. The same physical button is
// "A" on one controller, "×" on another and "B" on a third, so a hint names
// it the way the player's controller family does, and a face button takes
// the label the controller itself reports when it reports one.

#include <array>
#include <cstdint>
#include <string>

// The label codes that ControllerInput::getButtonLabel reports for the four
// face buttons, in the order south, east, west, north (SDL gamepad buttons 0
// to 3). Codes: 0 no label, 1 "A", 2 "B", 3 "X", 4 "Y", 5 cross, 6 circle,
// 7 square, 8 triangle; any other value counts as no label.
using ControllerFaceLabels = std::array<std::int32_t, 4>;

enum class ControllerFamily : std::uint8_t {
    Letters = 0,  // A/B/X/Y with A at the bottom; also when nothing is reported
    Symbols = 1,  // cross, circle, square, triangle
    Swapped = 2,  // letters with A on the right and B at the bottom
};

// Buttons as the hints name them; the same codes as the engine's binding
// table (ControllerBindings::ButtonCode).
namespace ControllerButton {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t South = 1;
inline constexpr std::uint8_t East = 2;
inline constexpr std::uint8_t West = 3;
inline constexpr std::uint8_t North = 4;
inline constexpr std::uint8_t Back = 5;
inline constexpr std::uint8_t Start = 6;
inline constexpr std::uint8_t LeftShoulder = 7;
inline constexpr std::uint8_t RightShoulder = 8;
inline constexpr std::uint8_t LeftStickPress = 9;
inline constexpr std::uint8_t RightStickPress = 10;
inline constexpr std::uint8_t DirectionPad = 11;
inline constexpr std::uint8_t LeftTrigger = 12;
inline constexpr std::uint8_t RightTrigger = 13;
inline constexpr std::uint8_t LeftStick = 14;
inline constexpr std::uint8_t RightStick = 15;
}  // namespace ControllerButton

// Symbols when any face button reports cross, circle, square or triangle
// (even beside letters); otherwise Swapped when east reports "A" and south
// "B"; otherwise Letters.
ControllerFamily controllerFamilyFromLabels(const ControllerFaceLabels& faceLabels);

// The text of a label code 1 to 8 ("A" ... "△"); any other code gives
// `defaultText`.
std::string gamepadLabelText(std::int32_t labelCode, const std::string& defaultText);

// The name of a button in the family; empty for button 0 and for codes above
// 15. A face button shows the label its position reports, else the family's
// name. The start button of a Swapped pad is "+" alone but "Plus" inside a
// combination (`inCombination`). The direction pad of a Symbols pad is "方向键"
// unless the binding is directional; a directional "十字键" carries its
// direction ("上", "下", "左", "右" for 1 to 4; other directions add nothing).
std::string controllerButtonName(std::uint8_t button, std::uint8_t direction, bool directional, bool inCombination,
                                 const ControllerFaceLabels& faceLabels, ControllerFamily family);
