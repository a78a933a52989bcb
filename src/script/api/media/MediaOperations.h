#pragma once

#include <cstdint>
#include <string>

class LiveWorld;

// The scripts' music, sounds and videos. Music lies under "music\", sounds
// under "sound\" (".wav"), videos under "video\". A missing file is no
// script error: it stays silent (or ends the video at once) with only the
// file layer's line.
namespace MediaOperations {

// Above this size a music or sound file counts as missing.
inline constexpr std::int32_t kMaxMediaFileBytes = 128 * 1024 * 1024;

// PlayMusic and StopMusic are the live world's playMusic and stopMusic.
// PlayRandomMusic: one of the non-empty names, drawn only among two or
// three.
void playRandomMusic(LiveWorld& world, const std::string& first, const std::string& second,
                     const std::string& third);
// PlaySound: plays "sound\" + name + ".wav" once at the sound volume and
// records where it came from (the world's last script sound).
void playSound(LiveWorld& world, const std::string& name);
// StopSound: every sound effect stops; the music plays on.
void stopSounds(LiveWorld& world);
// PlayMovie: the music pauses for the video, which covers the screen and
// holds the script until it ends; the music then starts again from its
// beginning.
void playMovie(LiveWorld& world, const std::string& name);
// StopMovie: ends the video of a running PlayMovie; nothing otherwise.
void stopMovie(LiveWorld& world);

}  // namespace MediaOperations
