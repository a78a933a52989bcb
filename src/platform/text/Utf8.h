#pragma once

#include <string>
#include <string_view>
#include <vector>

// Character counting and splitting for UTF-8 text. Lengths are taken from
// lead bytes alone; the text is never validated.

// Bytes before the NUL that start a character (below 0x80 or from 0xC0 up);
// continuation bytes 0x80-0xBF are not counted. Null gives 0.
int utf8Length(const char* text);

// Length of the sequence a lead byte announces: 1 for 0x00-0x7F, 0 for a
// continuation byte 0x80-0xBF, then 2 to 6 for 0xC0, 0xE0, 0xF0, 0xF8, 0xFC.
int utf8SequenceLength(unsigned char leadByte);

// Consecutive pieces of `count` characters each (a count below 1 acts as 1);
// the last piece holds what is left. A stray continuation byte counts as one
// character, and a sequence cut short by the end of the text ends there.
std::vector<std::string> splitUtf8ByCharacterCount(std::string_view text, int count);
