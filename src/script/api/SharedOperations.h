#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class NPC;

// Small operations that several command families share. Lower-casing a
// name in place is the file layer's toLowerAscii
// (platform/files/paths/PathResolution.h).
// The text after the last "/", or the whole text when there is none.
std::string fileNameAfterLastSlash(std::string_view path);
// A string from a C string; a null pointer throws std::logic_error, which
// the command adapter turns into a script error.
std::string makeString(const char* text);
// Plays the character's special action from the sprite file; with `wait`
// the script waits until it has played (NPC::playSpecialActionAndWait).
// Returns whether the animation started (without waiting) or the flags
// word of the wait (with waiting).
std::uint32_t playCharacterSpecialAction(NPC& character, const std::string& spriteFile, bool wait);
