#pragma once

// The comma lists of the mirror source list, the catalogs and the installed
// artifact records: items between commas, each without surrounding blanks.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace OnlineUpdate {

// A copy without leading and trailing space, tab, CR and LF. Other control
// bytes (VT, FF) and non-ASCII spaces stay: they are part of the value.
std::string trimAsciiWhitespace(std::string_view text);
// The same as a view into `text`.
std::string_view trimAsciiWhitespaceView(std::string_view text);

// The trimmed pieces between commas, empty ones included: "" gives one
// empty item, "a,,b" three items and "a," two.
std::vector<std::string> splitCommaList(std::string_view text);

// How many items splitCommaList would give, counted without making them,
// so that a list can be refused for its length before it is split.
std::size_t countCommaListItems(std::string_view text);

}  // namespace OnlineUpdate
