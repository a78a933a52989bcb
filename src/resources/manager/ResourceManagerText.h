#pragma once

// How the resource manager folds, trims and orders ids, keys and folder
// paths. ASCII only: A to Z fold to a to z, every other byte (each byte of a
// UTF-8 character included) compares as it is.

#include <string>
#include <string_view>

std::string asciiLowerCopy(std::string_view text);
// Without leading and trailing space, tab, LF, VT, FF and CR.
std::string trimWhitespace(std::string_view text);
// By the folded bytes; a proper prefix sorts first.
bool lessCaseInsensitive(std::string_view a, std::string_view b);
// lessCaseInsensitive, ties broken by the exact bytes, so the order is total
// ("B" sorts before "b").
bool lessCaseInsensitiveThenExact(std::string_view a, std::string_view b);
