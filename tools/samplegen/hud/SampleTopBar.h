#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's top bar: its menu "ini/ui/top/top.menu.ini" (named
// "top"), the window file (a bar centred at the top of the screen with its
// picture) and one CheckBox per button, left to right "stateBtn",
// "equipBtn", "xiulianBtn", "goodsBtn", "magicBtn", "notesBtn" and
// "optionBtn", each with its own two-frame picture (frame 0 off, frame 1
// on). The option button's right neighbour is the state button and the
// state button's left one the option button, so that the pad wraps along
// the bar.
std::vector<SampleFile> sampleTopBarFiles();

inline constexpr const char* kSampleTopBarMenu = "ini/ui/top/top.menu.ini";
inline constexpr int kSampleTopBarWidth = 264;
inline constexpr int kSampleTopBarHeight = 40;
// The boxes inside the bar: the first one's place and the step to the next.
inline constexpr int kSampleTopButtonLeft = 8;
inline constexpr int kSampleTopButtonTop = 4;
inline constexpr int kSampleTopButtonSize = 32;
inline constexpr int kSampleTopButtonStep = 36;
inline constexpr int kSampleTopButtonCount = 7;
// The colours (opaque RGB) of the bar and of a box off and on, for the
// drawing tests.
inline constexpr std::uint32_t kSampleTopBarFill = 0x1C2430u;
inline constexpr std::uint32_t kSampleTopButtonOffFill = 0x303848u;
inline constexpr std::uint32_t kSampleTopButtonOnFill = 0xD0A040u;

}  // namespace SampleGen
