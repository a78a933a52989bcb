#pragma once

#include <cstddef>
#include <string_view>

// The one INI dialect of the program, read line by line.
//
// Lines end at a single LF or a single CR (so CR LF yields an extra blank
// line, and bad-line numbers count it). A UTF-8 byte-order mark is skipped on
// line 1 only. Blank lines and lines starting with ";", "#" or "//" are
// comments. "[name]" opens a section (not trimmed, cut to 499 bytes). Other
// lines split into key and value at the first "=" or ":". A ";" preceded by
// whitespace starts a trailing comment. Keys and values are trimmed. No
// quoting, no continuation lines. Bytes are never validated or converted.
//
// The parser builds nothing itself: it hands every key/value line to a
// handler. The result is 0 when every line was good, the number of the first
// bad line otherwise, or iniOutOfMemory when a line buffer could not be had.

class IniSectionBuilder;

// Receives one key/value line. The strings are borrowed from the parser and
// valid only during the call. Returning 0 marks the line as bad.
using IniHandler = int (*)(void* user, const char* section, const char* key, const char* value);
// The same, with the lengths the parser knows already; every view ends
// before a NUL the parser wrote.
using IniSizedHandler = int (*)(void* user, std::string_view section, std::string_view key, std::string_view value);

// Copies the next line (line end included) into `buffer`, at most
// `capacity` - 1 bytes plus a terminating NUL, and returns `buffer`; returns
// null when nothing is left.
using IniLineReader = char* (*)(char* buffer, int capacity, void* stream);

inline constexpr int iniOutOfMemory = -2;
// Longest line the parser holds is this minus one; the rest of a longer line
// is read as further lines.
inline constexpr int iniMaxLineBuffer = 1 << 20;
// Longest section name kept; longer names are cut.
inline constexpr int iniMaxSectionName = 499;

// Text held in memory for iniReadStringLine.
struct IniStringStream {
    const char* next = nullptr;
    std::size_t left = 0;
};

int iniParseStream(IniLineReader reader, void* stream, IniHandler handler, void* user);

// Parses `text` up to its first NUL.
int iniParseString(const char* text, IniHandler handler, void* user);

// Parses `length` bytes of text that the caller has checked to hold no NUL
// (a NUL would end keys and values early).
int iniParseBytes(const char* text, std::size_t length, IniHandler handler, void* user);

// As above, handing lengths along.
int iniParseString(const char* text, IniSizedHandler handler, void* user);
int iniParseBytes(const char* text, std::size_t length, IniSizedHandler handler, void* user);

// As iniParseBytes with lengths, parsing a copy of the bytes made into
// `copy` (room for `length` bytes) as the parse goes, so the views handed
// over lie in the copy. A NUL in the bytes ends the parse there with
// `holdsNul` set: the caller refuses what was read.
int iniParseCopy(const char* bytes, std::size_t length, char* copy, IniSizedHandler handler, void* user,
                 bool& holdsNul);

// The same, storing each pair into `builder` directly (as its onSizedPair
// would): the documents' parses, which a call through a pointer per pair
// would slow down.
int iniParseString(const char* text, IniSectionBuilder& builder);
int iniParseCopy(const char* bytes, std::size_t length, char* copy, IniSectionBuilder& builder, bool& holdsNul);

// Line reader over an IniStringStream.
char* iniReadStringLine(char* buffer, int capacity, void* stream);
