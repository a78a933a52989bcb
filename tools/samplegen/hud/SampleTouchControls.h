#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// The sample pack's touch controls: the joystick panel's menu
// "ini/ui/mobile/joystick/joystick.menu.ini" (a window in the bottom-left
// corner holding one Joystick), the skills panel's menu
// "ini/ui/mobile/skills/skills.menu.ini" (a window in the bottom-right corner
// with attackBtn, sitBtn, skillBtn1 to skillBtn5, rightJumpBtn and fastBtn1
// to fastBtn4, and the aim indicator named by "indicate" in its window file),
// the minimap button's "ini/ui/mobile/skills/minimap.ini", and their sprites:
// the two-frame button "mpc/ui/mobile/skill.mpc" (normal, pressed), the
// joystick's base and thumb and the indicator arrow. The jump preview uses
// the jump sprite of SampleSprites.h.
std::vector<SampleFile> sampleTouchControlFiles();

inline constexpr const char* kSampleJoystickMenu = "ini/ui/mobile/joystick/joystick.menu.ini";
inline constexpr const char* kSampleSkillsMenu = "ini/ui/mobile/skills/skills.menu.ini";
inline constexpr const char* kSampleSkillsWindow = "ini/ui/mobile/skills/window.ini";
inline constexpr const char* kSampleMinimapIni = "ini/ui/mobile/skills/minimap.ini";
inline constexpr const char* kSampleSkillButtonSprite = "mpc/ui/mobile/skill.mpc";
inline constexpr const char* kSampleIndicatorSprite = "mpc/ui/mobile/indicate.mpc";
// The indicator's colour (opaque), for tests that look for its pixels.
inline constexpr std::uint32_t kSampleIndicatorColour = 0x20D0F0u;

}  // namespace SampleGen
