#pragma once

#include <string>

// The key that groups sound objects playing one file: the "sound" folder
// path of the WAV name with ASCII letters lowered (empty for an invalid name).
std::string objectSoundKey(const std::string& wavFile);
