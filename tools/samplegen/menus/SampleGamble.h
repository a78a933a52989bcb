#pragma once

#include "SampleSprites.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace SampleGen {

// The sample pack's skins of the gamble menu:
// - the big-or-small image layout under "ini/ui/littlegame/": the window
//   file, eleven pictures, four buttons, the two bet areas (with a click
//   sound) and four labels, the pictures and buttons as MPC sprites of
//   solid colours;
// - the dice duel's profile "ini/ui/dicegame/window.ini" (549 x 300) with
//   its 17 PNG pictures, each a solid colour of its own;
// - the fishing profile "ini/ui/fishgame/window.ini" (796 x 569) with ten
//   PNG pictures, nine PNG sprite sheets and six WAV sounds.
std::vector<SampleFile> sampleGambleFiles();

// A rectangle of a sample layout, in its window's or design's pixels.
struct SampleArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

inline constexpr const char* kSampleLittleGameWindow = "ini/ui/littlegame/window.ini";
inline constexpr int kSampleLittleGameWidth = 420;
inline constexpr int kSampleLittleGameHeight = 320;
// Opaque RGB of the window picture.
inline constexpr std::uint32_t kSampleLittleGameWindowColour = 0x1F4A2Cu;
// Relative to the window; nothing else lies over them.
inline constexpr SampleArea kSampleBetSmallArea{96, 206, 96, 52};
inline constexpr SampleArea kSampleBetBigArea{228, 206, 96, 52};
inline constexpr SampleArea kSampleMessagePicture{60, 166, 300, 30};
// The message label's place within the message picture.
inline constexpr SampleArea kSampleMessageText{8, 4, 284, 22};
// The dice pictures' frames, one colour a face (1 to 6).
inline constexpr std::array<std::uint32_t, 6> kSampleLittleGameDieColours = {
    0xE04040u, 0x40E040u, 0x4040E0u, 0xE0E040u, 0xE040E0u, 0x40E0E0u,
};
// The component files of the layout, as the menu reads them.
inline constexpr std::array<std::string_view, 22> kSampleLittleGameFiles = {
    "window.ini",      "openbg.ini",     "gambling.ini",  "opening.ini",      "dice1.ini",
    "dice2.ini",       "dice3.ini",      "gold.ini",      "message.ini",      "playerface.ini",
    "bossface.ini",    "luface.ini",     "chipin.ini",    "quit.ini",         "arrowup.ini",
    "arrowdn.ini",     "gamblebig.ini",  "gamblesmall.ini", "labplayer.ini",  "labcomputer.ini",
    "labchipin.ini",   "labmessage.ini",
};

inline constexpr const char* kSampleDiceProfile = "ini/ui/dicegame/window.ini";
// Opaque RGB of each picture field, in the profile's picture order (Frame,
// PlayerPortrait, NpcPortrait, PlayerTalk, NpcTalk, Nameplate, Silver,
// Versus, ResultWin, ResultLose, ResultTie, Face1 to Face6).
inline constexpr std::array<std::uint32_t, 17> kSampleDicePictureColours = {
    0x2A1E14u, 0x6E4B8Cu, 0x8C4B6Eu, 0xD9CBA3u, 0xA3CBD9u, 0x5A3A1Au, 0xC0C0C8u, 0xB02828u, 0x28B048u,
    0x2848B0u, 0x909090u, 0xF01010u, 0x10F010u, 0x1010F0u, 0xF0F010u, 0xF010F0u, 0x10F0F0u,
};

inline constexpr const char* kSampleFishProfile = "ini/ui/fishgame/window.ini";
// The sounds' files, by the profile's sound order (Cast, Wait, Bite, Pull,
// Reel, Struggle).
inline constexpr std::array<std::string_view, 6> kSampleFishSounds = {
    "sound/fishgame/cast.wav", "sound/fishgame/wait.wav", "sound/fishgame/bite.wav",
    "sound/fishgame/pull.wav", "sound/fishgame/reel.wav", "sound/fishgame/struggle.wav",
};

}  // namespace SampleGen
