#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// The sample pack's sounds, made here as 22050 Hz 16-bit stereo WAV files:
// a short looping theme that the new-game script plays, the sound of
// using goods and the click of the gamble menu's buttons.
inline constexpr const char* kSampleThemeMusic = "music/sample-theme.wav";
// How the new-game script names the theme.
inline constexpr const char* kSampleThemeName = "sample-theme.wav";
inline constexpr const char* kSampleUseSound = "sound/界-使用物品.wav";
inline constexpr const char* kSampleGambleClickSound = "sound/界-大按钮.wav";
// The title music: a few seconds of a quiet chord tone. The profile names it
// "title.ogg", which the title's search finds as this file.
inline constexpr const char* kSampleTitleMusic = "music/title.wav";

std::vector<SampleFile> sampleAudioFiles();

// A WAV file of these notes, `noteMs` each, as the pack's sounds are made.
std::vector<std::uint8_t> sampleToneWav(const std::vector<double>& frequencies, int noteMs, double amplitude);

}  // namespace SampleGen
