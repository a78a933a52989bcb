#pragma once

#include "platform/text/Utf8.h"

#include <cstddef>
#include <string_view>

// Character-level helpers for UI texts. Texts are UTF-8 from packs and
// saves and are never trusted to be well formed: a broken sequence counts as
// one one-byte character, so no input makes a caller read past the end.

// The length of the character at `position`: 2, 3 or 4 for a lead byte
// 110xxxxx, 1110xxxx or 11110xxx whose whole sequence lies inside the text
// and whose following bytes are all 10xxxxxx; 1 otherwise (also at or past
// the end, so a loop that steps by it always advances). The one-byte
// overload beside it reads only the lead byte.
int utf8SequenceLength(std::string_view text, std::size_t position);

// Equal lengths and equal bytes after folding A-Z to a-z; nothing else is folded.
bool textEqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

// The view without leading and trailing blanks and tabs (other white space stays).
std::string_view trimSpacesAndTabs(std::string_view text);

// The number of utf8SequenceLength steps to the end.
int countUtf8Characters(std::string_view text);

// Characters of `characterWidth` pixels that fit in `width`: at least 1.
int textColumns(int width, int characterWidth);
