/*
 * Looks up a touch control's name by its number in a fixed table.
 */
#include "TouchControlNames.h"

#include <array>

namespace {

// The position is the control number: "fastInteractions" must stay at 13, and reordering would
// give saved placements to other controls.
constexpr std::array<std::string_view, touchControlCount> names = {
    "joystick",     "attackBtn",    "skillBtn1",    "skillBtn2",    "skillBtn3",
    "skillBtn4",    "skillBtn5",    "rightJumpBtn", "sitBtn",       "medicineBtn1",
    "medicineBtn2", "medicineBtn3", "minimapBtn",   "fastInteractions",
};

}  // namespace

std::string_view touchControlName(std::int32_t control)
{
    if (control < 0 || control >= touchControlCount)
        return {};
    return names[static_cast<std::size_t>(control)];
}
