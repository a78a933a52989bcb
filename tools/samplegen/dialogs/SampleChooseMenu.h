#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's choice menu: the menu "ini/ui/choose/choose.menu.ini"
// (a 440 x 120 window at the bottom centre with its picture, the Label
// "messageLabel" and the ChooseTextButtons "selectA" and "selectB"), the
// option-button style "ini/ui/choose/btnA.ini" that selectA uses and the
// menu styles its further buttons with, and a speaker portrait for
// questions asked with a face, "asf/portrait/asker.asf".
std::vector<SampleFile> sampleChooseMenuFiles();

inline constexpr const char* kSampleChooseMenu = "ini/ui/choose/choose.menu.ini";
inline constexpr const char* kSampleChooseButtonStyle = "ini/ui/choose/btnA.ini";
// The portrait's file name below "asf\portrait\".
inline constexpr const char* kSampleChoosePortrait = "asker.asf";

// Colours (opaque 0xRRGGBB) for tests that look for them on the screen: the
// window's ground, the portrait's face, and the option captions in their
// normal, highlighted and selected looks.
inline constexpr std::uint32_t kSampleChooseGround = 0x182838u;
inline constexpr std::uint32_t kSampleChoosePortraitColour = 0xC04890u;
inline constexpr std::uint32_t kSampleChooseNormalText = 0xF0F0F0u;
inline constexpr std::uint32_t kSampleChooseHoverText = 0xF0D020u;
inline constexpr std::uint32_t kSampleChooseSelectedText = 0x40E060u;

}  // namespace SampleGen
