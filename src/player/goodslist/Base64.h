#pragma once

#include <string>
#include <string_view>

// Base64 with the standard alphabet and "=" fill (RFC 4648), as shop lists
// travel inside a character's INI section. Bytes are held in std::string.

// Four characters per three bytes, the last group filled with "="; no line
// breaks. An empty input gives an empty text.
std::string base64Encode(std::string_view bytes);

// Strict decoding: white space (space, tab, LF, VT, FF, CR) is skipped
// anywhere; "=" may only end a group, at most two per group, and only white
// space may follow; a character outside the alphabet or an incomplete last
// group fails. False leaves `bytes` empty; an empty text succeeds with none.
bool base64Decode(std::string_view text, std::string& bytes);
