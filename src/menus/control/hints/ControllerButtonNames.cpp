/*
 * Turns button codes into the text a hint shows for them. The four reported face labels settle the
 * pad's family, which picks a row of sixteen names indexed by button code. controllerButtonName
 * then departs from that row where a reported label, a combination or a direction calls for it.
 * The functions keep no state, so the caller passes the labels, and the family derived from them,
 * on each call.
 */
#include "menus/control/hints/ControllerButtonNames.h"

#include <cstddef>

namespace {

constexpr std::int32_t kLabelCross = 5;
constexpr std::int32_t kLabelTriangle = 8;
constexpr std::int32_t kLabelA = 1;
constexpr std::int32_t kLabelB = 2;

constexpr std::size_t kSouthIndex = 0;
constexpr std::size_t kEastIndex = 1;

// Texts of the label codes 1 to 8; index 0 stands for "no label".
constexpr std::array<const char*, 9> kLabelTexts{"", "A", "B", "X", "Y", "×", "○", "□", "△"};

constexpr const char* kSymbolsDirectionPad = "方向键";
constexpr const char* kSwappedStartInCombination = "Plus";

// Names of buttons 0 to 15 per family. The few names that depend on how the
// button is used (Swapped start, Symbols direction pad) are settled in
// controllerButtonName.
using ButtonNameRow = std::array<const char*, 16>;
constexpr ButtonNameRow kLettersNames{"",   "A",  "B",  "X",  "Y",      "Back",  "Start",  "LB",
                                      "RB", "L3", "R3", "十字键", "LT", "RT", "左摇杆", "右摇杆"};
constexpr ButtonNameRow kSymbolsNames{"",   "×",  "○",  "□",  "△",      "Create", "Options", "L1",
                                      "R1", "L3", "R3", "十字键", "L2", "R2",  "左摇杆", "右摇杆"};
constexpr ButtonNameRow kSwappedNames{"",  "B",  "A",  "Y",  "X",      "Minus", "+",      "L",
                                      "R", "LS", "RS", "十字键", "ZL", "ZR", "左摇杆", "右摇杆"};

const ButtonNameRow& namesOf(ControllerFamily family)
{
    // Letters, like a value outside the enum, leaves the switch and gets the letter names.
    switch (family) {
    case ControllerFamily::Symbols: return kSymbolsNames;
    case ControllerFamily::Swapped: return kSwappedNames;
    case ControllerFamily::Letters: break;
    }
    return kLettersNames;
}

// Where a face button's reported label sits in the face labels: buttons 1
// to 4 are south, east, west, north, the order getButtonLabel is asked in.
std::size_t faceIndexOf(std::uint8_t button)
{
    // Valid only for buttons 1 to 4, which the caller checks first: 3 (west) gives index 2, while
    // 0 would wrap to a huge index.
    return static_cast<std::size_t>(button - ControllerButton::South);
}

const char* directionSuffix(std::uint8_t direction)
{
    switch (direction) {
    case 1: return "上";
    case 2: return "下";
    case 3: return "左";
    case 4: return "右";
    default: return "";
    }
}

}  // namespace

ControllerFamily controllerFamilyFromLabels(const ControllerFaceLabels& faceLabels)
{
    for (const std::int32_t code : faceLabels) {
        if (code >= kLabelCross && code <= kLabelTriangle)
            return ControllerFamily::Symbols;
    }
    // Both positions must match: labels {2, 1, 4, 3} give Swapped, but {2, 0, 0, 0} gives Letters.
    if (faceLabels[kEastIndex] == kLabelA && faceLabels[kSouthIndex] == kLabelB)
        return ControllerFamily::Swapped;
    return ControllerFamily::Letters;
}

std::string gamepadLabelText(std::int32_t labelCode, const std::string& defaultText)
{
    // Tested before the cast to an index, so 0, negative codes and codes from 9 up take the
    // default instead of reading outside the table.
    if (labelCode < 1 || labelCode >= static_cast<std::int32_t>(kLabelTexts.size()))
        return defaultText;
    return kLabelTexts[static_cast<std::size_t>(labelCode)];
}

std::string controllerButtonName(std::uint8_t button, std::uint8_t direction, bool directional, bool inCombination,
                                 const ControllerFaceLabels& faceLabels, ControllerFamily family)
{
    const ButtonNameRow& names = namesOf(family);
    if (button >= names.size())
        return {};
    std::string name = names[button];

    // The family's name is only the fallback here: on a Symbols pad whose south label is 0, south
    // still reads "×".
    if (button >= ControllerButton::South && button <= ControllerButton::North)
        return gamepadLabelText(faceLabels[faceIndexOf(button)], name);
    // controllerBindingText joins the two names with "+", so the bare name would read "Minus++";
    // this makes it "Minus+Plus".
    if (button == ControllerButton::Start && family == ControllerFamily::Swapped && inCombination)
        return kSwappedStartInCombination;
    if (button == ControllerButton::DirectionPad) {
        if (family == ControllerFamily::Symbols && !directional)
            return kSymbolsDirectionPad;
        // A directional binding on a Symbols pad gets here too and builds on the row's name, so
        // direction 1 gives "十字键上" in each family.
        if (directional)
            name += directionSuffix(direction);
        return name;
    }
    return name;
}
