#pragma once

// The lines of the controller help page: per line, the controller action
// slot whose button it names and what that button does. The button is named
// the way the hint bar names it for the connected pad's family, so the page
// and the hints always agree.

#include "menus/control/hints/ControllerButtonNames.h"

#include <cstdint>
#include <string>
#include <vector>

struct ControllerHelpEntry {
    std::uint8_t slot = 0;  // ControllerInput action slot 0 to 38; above names no button
    std::string text;       // UTF-8
};

inline constexpr const char* kControllerHelpWorldTitle = "世界场景";
inline constexpr const char* kControllerHelpMenuTitle = "菜单与剧情";

// The two sections, built on first use and kept for the process: playing
// on the map (18 lines), and menus and story (12 lines).
const std::vector<ControllerHelpEntry>& controllerHelpWorldEntries();
const std::vector<ControllerHelpEntry>& controllerHelpMenuEntries();

// "[" + the slot's button label + "]  " + the text; the text alone for a
// slot above 38 or one whose label is empty for this family.
std::string formatControllerHelpLine(const ControllerHelpEntry& entry, const ControllerFaceLabels& faceLabels);
